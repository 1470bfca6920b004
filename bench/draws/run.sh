#!/usr/bin/env bash
set -euo pipefail
"$1/bench/draws/bench_draw_table"
"$1/bench/draws/bench_csv_file"
