// Writes a CSV file with polars from a JSON description of its columns, for the import tests.
// node write_csv.mjs --json IN --out FILE
// IN holds { "names": [...], "rows": [[...], ...] } with every value a string.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { parseArgs } from './draws.mjs';

const require = createRequire(import.meta.url);
const args = parseArgs(process.argv.slice(2));
const pl = require('nodejs-polars');

const { names, rows } = JSON.parse(readFileSync(args.json, 'utf8'));
const columns = {};
names.forEach((name, c) => {
  columns[name] = pl.Series(name, rows.map((r) => r[c]), pl.Utf8);
});
pl.DataFrame(Object.values(columns)).writeCSV(args.out);
