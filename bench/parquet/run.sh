#!/usr/bin/env bash
# Parquet read/write of 1,000,000 draws against polars and DuckDB on the same file. $1: build directory.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$build/bench/parquet/bench_parquet" "$scratch" "$here/../../tools"
