#!/usr/bin/env bash
# Fetcher figures: scraping a 50-draw page and a page at the 10 MiB body limit, UTF-8 decoding at
# the limit, a whole fetch over loopback, and peak memory. $1 is the build directory.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
cmake --build "$build" --target bench_fetch >/dev/null
"$build/bench/fetch/bench_fetch"
