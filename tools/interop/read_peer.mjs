// Reads a Parquet file with another reader and writes what it saw as JSON: the column names, the
// reader's own type names and every row.
// node read_peer.mjs --tool polars|duckdb|hyparquet --file FILE --out JSON
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { parseArgs } from './draws.mjs';

const require = createRequire(import.meta.url);
const args = parseArgs(process.argv.slice(2));

function plain(v) {
  if (v === null || v === undefined) return null;
  if (typeof v === 'bigint') return Number(v);
  if (Array.isArray(v) || ArrayBuffer.isView(v)) return Array.from(v, plain);
  if (typeof v === 'object' && v.items) return v.items.map(plain);
  return v;
}

async function readPolars(file) {
  const pl = require('nodejs-polars');
  const df = pl.readParquet(file);
  const names = df.columns;
  // "DataType(List(DataType(UInt8)))" reads as "List(UInt8)".
  const unwrap = (s) => {
    for (let at = s.indexOf('DataType('); at >= 0; at = s.indexOf('DataType(')) {
      let depth = 0;
      let end = at + 8;
      for (; end < s.length; ++end) {
        if (s[end] === '(') ++depth;
        else if (s[end] === ')' && --depth === 0) break;
      }
      s = s.slice(0, at) + s.slice(at + 9, end) + s.slice(end + 1);
    }
    return s;
  };
  const types = df.dtypes.map((t) => unwrap(String(t)));
  const rows = df.rows().map((r) => r.map(plain));
  return { names, types, rows };
}

async function readDuckdb(file) {
  const { DuckDBInstance } = require('@duckdb/node-api');
  const db = await DuckDBInstance.create(':memory:');
  const con = await db.connect();
  const reader = await con.runAndReadAll(`SELECT * FROM read_parquet('${file.replaceAll("'", "''")}')`);
  const names = reader.columnNames();
  const types = reader.columnTypes().map((t) => t.toString());
  const rows = reader.getRowsJS().map((r) => r.map(plain));
  return { names, types, rows };
}

async function readHyparquet(file) {
  const { parquetReadObjects, asyncBufferFromFile, parquetMetadataAsync, parquetSchema } = await import('hyparquet');
  const { compressors } = await import('hyparquet-compressors');
  const buffer = await asyncBufferFromFile(file);
  const metadata = await parquetMetadataAsync(buffer);
  const schema = parquetSchema(metadata);
  const names = schema.children.map((c) => c.element.name);
  // Its type name: the leaf's physical type and annotation, with a list marker.
  const types = schema.children.map((c) => {
    let node = c;
    let prefix = '';
    while (node.children.length) {
      if (node.element.converted_type === 'LIST') prefix += 'LIST:';
      node = node.children[0];
    }
    const lt = node.element.logical_type;
    const annotation = lt ? (lt.type === 'INTEGER' ? `INT(${lt.bitWidth},${lt.isSigned})` : lt.type) : node.element.converted_type;
    return `${prefix}${node.element.type}/${annotation}`;
  });
  const objects = await parquetReadObjects({ file: buffer, compressors });
  const rows = objects.map((o) => names.map((n) => plain(o[n])));
  return { names, types, rows };
}

const readers = { polars: readPolars, duckdb: readDuckdb, hyparquet: readHyparquet };
if (!readers[args.tool]) {
  console.error(`unknown tool ${args.tool}`);
  process.exit(2);
}
const t0 = process.hrtime.bigint();
const result = await readers[args.tool](args.file);
const ms = Number(process.hrtime.bigint() - t0) / 1e6;
if (args.out) writeFileSync(args.out, JSON.stringify(result));
console.log(JSON.stringify({ read_ms: ms, rows: result.rows.length }));
