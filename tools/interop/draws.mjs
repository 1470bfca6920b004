// The draw table that the interop tests pass between tools. The C++ tests compute the same rows
// (tests/parquet/draw_fixture.h); keep the two in step.
export const BALL_TEXT = { 4: '', 5: '日本語のボールセット', 6: 'Ä€😀' };

export function num(i, k) {
  if (i === 2) return 0;
  if (i === 3) return 255;
  return ((i * 7 + k * 11) % 43) + 1;
}

export function drawRow(i, withNulls) {
  if (withNulls && i === 7) return [null, null, null, null, null, null, null, null, null, null, null];
  const nums = [0, 1, 2, 3, 4, 5].map((k) => num(i, k));
  const bonus = num(i, 6);
  const ball = i in BALL_TEXT ? BALL_TEXT[i] : String.fromCharCode(65 + (i % 10));
  let numbers = nums;
  let withBonus = [...nums, bonus];
  if (withNulls && i === 8) {
    numbers = [];
    withBonus = [null, num(8, 0)];
  }
  return [i === 1 ? 4294967295 : i, ...nums, bonus, ball, numbers, withBonus];
}

export const COLUMNS = ['times', 'first_num', 'second_num', 'third_num', 'fourth_num', 'fifth_num', 'sixth_num',
  'bonus_num', 'ball_set', 'numbers', 'numbers_with_bonus'];

// Arguments as --name value pairs; flags without a value are true.
export function parseArgs(argv) {
  const out = {};
  for (let i = 0; i < argv.length; ++i) {
    const key = argv[i].replace(/^--/, '');
    if (i + 1 < argv.length && !argv[i + 1].startsWith('--')) out[key] = argv[++i];
    else out[key] = true;
  }
  return out;
}
