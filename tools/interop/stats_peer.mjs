// Times polars computing, for one ball set, the frequency table of the numbers (count, rate, mean
// and sample deviation of the counts) and the co-occurrence table of the most frequent number,
// joined with the frequency table. The file is read once, outside the clock.
// node stats_peer.mjs --file FILE --ball-set A [--bonus] [--repeat N]
// Prints {"ms": best time, "draws": ..., "top": ..., "frequency": "n:count ...", "co": "n:co ..."}.
import { createRequire } from 'node:module';
import { parseArgs } from './draws.mjs';

const require = createRequire(import.meta.url);
const pl = require('nodejs-polars');
const args = parseArgs(process.argv.slice(2));
const repeat = Number(args.repeat || 5);
const list = args.bonus ? 'numbers_with_bonus' : 'numbers';
const df = pl.readParquet(args.file);

function compute() {
  const draws = df.filter(pl.col('ball_set').eq(pl.lit(String(args['ball-set']))));
  const drawCount = draws.height;
  const frequency = draws
    .select(pl.col(list).alias('number'))
    .explode('number')
    .groupBy('number')
    .agg(pl.len().alias('count'))
    .withColumns(pl.col('count').cast(pl.Float64).div(drawCount).alias('rate'))
    .sort(['count', 'number'], [true, true]);
  const summary = frequency.select(
    pl.col('count').cast(pl.Float64).mean().alias('mean'),
    pl.col('count').cast(pl.Float64).std().alias('std'),
  );
  const mean = summary.getColumn('mean').get(0);
  const std = summary.getColumn('std').get(0);
  const top = frequency.getColumn('number').get(0);
  const co = draws
    .filter(pl.col(list).lst.contains(top))
    .select(pl.col(list).alias('number'))
    .explode('number')
    .groupBy('number')
    .agg(pl.len().alias('co_occurrence'))
    .join(frequency, { on: 'number', how: 'inner' })
    .sort(['co_occurrence', 'count', 'number'], [true, true, true])
    .filter(pl.col('number').neq(pl.lit(top)));
  return { drawCount, frequency, mean, std, top, co };
}

let best = Infinity;
let result;
for (let i = 0; i < repeat; ++i) {
  const t0 = process.hrtime.bigint();
  result = compute();
  best = Math.min(best, Number(process.hrtime.bigint() - t0) / 1e6);
}
const pairs = (frame, value) => {
  const numbers = frame.getColumn('number').toArray();
  const values = frame.getColumn(value).toArray();
  return numbers.map((n, i) => `${Number(n)}:${Number(values[i])}`).join(' ');
};
console.log(JSON.stringify({
  ms: best,
  draws: result.drawCount,
  top: Number(result.top),
  mean: result.mean,
  std: result.std,
  frequency: pairs(result.frequency, 'count'),
  co: pairs(result.co, 'co_occurrence'),
}));
