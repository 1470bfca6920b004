// Writes draws with polars in the order given, as another program might have written the data file.
// node write_draws.mjs --in JSON --out FILE
// JSON: an array of rows [times, first_num, ..., sixth_num, bonus_num, ball_set]; the two list
// columns are derived from the numbers, as the application stores them.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { COLUMNS, parseArgs } from './draws.mjs';

const require = createRequire(import.meta.url);
const args = parseArgs(process.argv.slice(2));
const pl = require('nodejs-polars');

const rows = JSON.parse(readFileSync(args.in, 'utf8'));
const data = COLUMNS.map(() => []);
for (const row of rows) {
  row.forEach((v, c) => data[c].push(v));
  data[9].push(row.slice(1, 7));
  data[10].push(row.slice(1, 8));
}
const types = [pl.UInt32, ...Array(7).fill(pl.UInt8), pl.Utf8, pl.List(pl.UInt8), pl.List(pl.UInt8)];
const series = COLUMNS.map((name, c) =>
  c === 8 ? pl.Series(name, data[c], pl.Utf8) : pl.Series(name, data[c]).cast(types[c], true));
pl.DataFrame(series).writeParquet(args.out, { compression: 'zstd' });
