#!/usr/bin/env bash
# Grid figures: setting 1,000,000 rows and painting the first screen, wheel and page scroll steps,
# row widget count and memory growth with 1,000 and 1,000,000 rows. $1 is the build directory.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
cmake --build "$build" --target bench_datagrid >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/datagrid/bench_datagrid"
