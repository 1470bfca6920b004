// Times polars computing the ball-set statistics of a draw table already in memory: the usage
// table (count and share of each ball set, ordered by ball set) and the recent run (the shortest
// run of newest draws holding every ball set, oldest first, repeated ball sets marked).
// node bench_ball_sets.mjs --file FILE [--repeat N]
// Prints one line of JSON: "best_ms", "median_ms", "usage" ([[ball_set, count], ...]), "run"
// ([length, oldest times, newest times]) and "duplicated" (how many rows of the run are marked).
import { createRequire } from 'node:module';
import { parseArgs } from './draws.mjs';

const require = createRequire(import.meta.url);
const pl = require('nodejs-polars');
const args = parseArgs(process.argv.slice(2));
const repeat = Number(args.repeat || 5);
const df = pl.readParquet(args.file);

function statistics(table) {
  const usage = table
    .groupBy('ball_set')
    .agg(pl.col('times').count().alias('count'))
    .sort('ball_set')
    .withColumns(pl.col('count').div(table.height).alias('rate'));
  const newest = table.select('times', 'ball_set').sort({ by: 'times', descending: true, maintainOrder: true })
    .withRowIndex('position');
  const k = newest.groupBy('ball_set').agg(pl.col('position').min().alias('first'))
    .getColumn('first').max() + 1;
  const run = newest.head(k).reverse()
    .withColumns(pl.col('ball_set').isDuplicated().alias('is_duplicated'));
  return { usage, run };
}

const times_ms = [];
let result;
for (let i = 0; i < repeat; ++i) {
  const t0 = process.hrtime.bigint();
  result = statistics(df);
  times_ms.push(Number(process.hrtime.bigint() - t0) / 1e6);
}
times_ms.sort((a, b) => a - b);
const usage = result.usage.toRecords().map((r) => [r.ball_set, Number(r.count)]);
const times = result.run.getColumn('times');
const run = [times.length, Number(times.get(0)), Number(times.get(times.length - 1))];
const duplicated = result.run.getColumn('is_duplicated').toArray().filter((x) => x).length;
console.log(JSON.stringify({ best_ms: times_ms[0], median_ms: times_ms[times_ms.length >> 1], usage, run, duplicated }));
