// Writes, with polars, a draw table whose file holds columns of its own after the eleven: what a
// user who adds a note, a count, a prize or a date with another tool leaves behind.
// node write_extra.mjs --rows N --out FILE [--with-boolean]
// Draw i has the number 100 + i. Extra columns: note (String, null where i % 3 == 2), count (Int64,
// never null), prize (Float64, null where i % 4 == 1), day (Date, never null); with --with-boolean,
// also flag (Boolean).
import { createRequire } from 'node:module';
import { num, parseArgs } from './draws.mjs';

const require = createRequire(import.meta.url);
const pl = require('nodejs-polars');
const args = parseArgs(process.argv.slice(2));
const rows = Number(args.rows);
const range = Array.from({ length: rows }, (_, i) => i);
const numbers = (i) => [0, 1, 2, 3, 4, 5].map((k) => num(i + 10, k));

const series = [
  pl.Series('times', range.map((i) => 100 + i)).cast(pl.UInt32, true),
  ...[0, 1, 2, 3, 4, 5, 6].map((k) =>
    pl.Series(['first_num', 'second_num', 'third_num', 'fourth_num', 'fifth_num', 'sixth_num', 'bonus_num'][k],
      range.map((i) => num(i + 10, k))).cast(pl.UInt8, true)),
  pl.Series('ball_set', range.map((i) => String.fromCharCode(65 + (i % 10))), pl.Utf8),
  pl.Series('numbers', range.map(numbers)).cast(pl.List(pl.UInt8), true),
  pl.Series('numbers_with_bonus', range.map((i) => [...numbers(i), num(i + 10, 6)])).cast(pl.List(pl.UInt8), true),
  pl.Series('note', range.map((i) => (i % 3 === 2 ? null : `メモ ${i}`)), pl.Utf8),
  pl.Series('count', range.map((i) => i * 1000003 - 5), pl.Int64),
  pl.Series('prize', range.map((i) => (i % 4 === 1 ? null : i * 1.5 + 0.25)), pl.Float64),
  pl.Series('day', range.map((i) => new Date(Date.UTC(2020, 0, 1 + i))), pl.Date),
];
if (args['with-boolean']) series.push(pl.Series('flag', range.map((i) => i % 2 === 0), pl.Bool));
pl.DataFrame(series).writeParquet(args.out, { compression: 'zstd' });
