// Writes the interop draw table with another Parquet writer.
// node write_peer.mjs --tool polars|duckdb --rows N --out FILE [--compression zstd|snappy|gzip|uncompressed]
//                     [--nulls] [--row-group-size N] [--v2] [--no-dictionary]
// DuckDB with --v2 --no-dictionary writes every integer and list column with DELTA_BINARY_PACKED and
// every string column with DELTA_LENGTH_BYTE_ARRAY.
import { createRequire } from 'node:module';
import { COLUMNS, drawRow, num, BALL_TEXT, parseArgs } from './draws.mjs';

const require = createRequire(import.meta.url);
const args = parseArgs(process.argv.slice(2));
const rows = Number(args.rows);
const nulls = Boolean(args.nulls);
const compression = args.compression || 'zstd';

async function writePolars() {
  const pl = require('nodejs-polars');
  const data = COLUMNS.map(() => []);
  for (let i = 0; i < rows; ++i) drawRow(i, nulls).forEach((v, c) => data[c].push(v));
  // Strict casts: a value that does not fit fails instead of turning into a null.
  const types = [pl.UInt32, ...Array(7).fill(pl.UInt8), pl.Utf8, pl.List(pl.UInt8), pl.List(pl.UInt8)];
  const series = COLUMNS.map((name, c) => {
    if (c === 8) return pl.Series(name, data[c], pl.Utf8);
    return pl.Series(name, data[c]).cast(types[c], true);
  });
  const t0 = process.hrtime.bigint();
  pl.DataFrame(series).writeParquet(args.out, { compression });
  return Number(process.hrtime.bigint() - t0) / 1e6;
}

async function writeDuckdb() {
  const { DuckDBInstance } = require('@duckdb/node-api');
  const db = await DuckDBInstance.create(':memory:');
  const con = await db.connect();
  const n = (k) => `(CASE WHEN i = 2 THEN 0 WHEN i = 3 THEN 255 ELSE (i * 7 + ${k * 11}) % 43 + 1 END)::UTINYINT`;
  const nullRow = (expr) => (nulls ? `CASE WHEN i = 7 THEN NULL ELSE ${expr} END` : expr);
  const ball = `CASE ${Object.entries(BALL_TEXT).map(([i, s]) => `WHEN i = ${i} THEN '${s}'`).join(' ')} ` +
    `ELSE chr(65 + (i % 10)::INTEGER) END`;
  const nums = [0, 1, 2, 3, 4, 5].map(n);
  let numbers = `[${nums.join(', ')}]::UTINYINT[]`;
  let withBonus = `[${[...nums, n(6)].join(', ')}]::UTINYINT[]`;
  if (nulls) {
    numbers = `CASE WHEN i = 8 THEN []::UTINYINT[] ELSE ${numbers} END`;
    withBonus = `CASE WHEN i = 8 THEN [NULL, ${num(8, 0)}]::UTINYINT[] ELSE ${withBonus} END`;
  }
  const cols = [
    `(CASE WHEN i = 1 THEN 4294967295 ELSE i END)::UINTEGER`, ...nums, n(6), ball, numbers, withBonus,
  ].map((e, c) => `${nullRow(e)} AS ${COLUMNS[c]}`);
  await con.run(`CREATE TABLE draws AS SELECT ${cols.join(', ')} FROM range(${rows}) t(i) ORDER BY i`);
  const options = [`FORMAT parquet`, `COMPRESSION ${compression}`];
  if (args['row-group-size']) options.push(`ROW_GROUP_SIZE ${Number(args['row-group-size'])}`);
  if (args.v2) options.push(`PARQUET_VERSION v2`);
  // A dictionary limit of zero bytes leaves no column dictionary-encoded.
  if (args['no-dictionary']) options.push(`DICTIONARY_SIZE_LIMIT 0`);
  const t0 = process.hrtime.bigint();
  await con.run(`COPY draws TO '${args.out.replaceAll("'", "''")}' (${options.join(', ')})`);
  return Number(process.hrtime.bigint() - t0) / 1e6;
}

const ms = args.tool === 'polars' ? await writePolars() : args.tool === 'duckdb' ? await writeDuckdb() : null;
if (ms === null) {
  console.error(`unknown tool ${args.tool}`);
  process.exit(2);
}
console.log(JSON.stringify({ write_ms: ms }));
