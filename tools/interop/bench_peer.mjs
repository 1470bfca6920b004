// Times another tool reading and writing the benchmark's Parquet file, inside the process (no start-up).
// node bench_peer.mjs --tool polars|duckdb --file FILE --scratch DIR [--repeat N]
// Prints {"read_ms": best read, "write_ms": best Zstandard write of the same table}.
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { parseArgs } from './draws.mjs';

const require = createRequire(import.meta.url);
const args = parseArgs(process.argv.slice(2));
const repeat = Number(args.repeat || 5);
const out = join(args.scratch, `${args.tool}-bench-out.parquet`);

async function best(fn) {
  let min = Infinity;
  for (let i = 0; i < repeat; ++i) {
    const t0 = process.hrtime.bigint();
    await fn();
    min = Math.min(min, Number(process.hrtime.bigint() - t0) / 1e6);
  }
  return min;
}

let result;
if (args.tool === 'polars') {
  const pl = require('nodejs-polars');
  let df;
  const read_ms = await best(() => { df = pl.readParquet(args.file); });
  if (df.height === 0) throw new Error('polars read no rows');
  const write_ms = await best(() => df.writeParquet(out, { compression: 'zstd' }));
  result = { read_ms, write_ms, rows: df.height };
} else if (args.tool === 'duckdb') {
  const { DuckDBInstance } = require('@duckdb/node-api');
  const db = await DuckDBInstance.create(':memory:');
  const con = await db.connect();
  const file = args.file.replaceAll("'", "''");
  const read_ms = await best(async () => {
    await con.run('DROP TABLE IF EXISTS t');
    await con.run(`CREATE TABLE t AS SELECT * FROM read_parquet('${file}')`);
  });
  const write_ms = await best(() => con.run(`COPY t TO '${out.replaceAll("'", "''")}' (FORMAT parquet, COMPRESSION zstd)`));
  const rows = Number((await con.runAndReadAll('SELECT count(*) FROM t')).getRows()[0][0]);
  result = { read_ms, write_ms, rows };
} else {
  console.error(`unknown tool ${args.tool}`);
  process.exit(2);
}
console.log(JSON.stringify(result));
