// Reads a CSV file with polars and writes what it saw as JSON: the column names and every row.
// node read_csv.mjs --file FILE --out JSON
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { parseArgs } from './draws.mjs';

const require = createRequire(import.meta.url);
const args = parseArgs(process.argv.slice(2));
const pl = require('nodejs-polars');

// Every column as text, so the comparison sees the file's values and not polars' type guesses.
const df = pl.readCSV(args.file, { inferSchemaLength: 0 });
const rows = df.rows().map((r) => r.map((v) => (v === null || v === undefined ? null : String(v))));
writeFileSync(args.out, JSON.stringify({ names: df.columns, rows }));
