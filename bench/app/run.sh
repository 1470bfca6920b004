#!/usr/bin/env bash
set -euo pipefail
for n in 100000 1000000; do
  "$1/bench/app/screens/main/bench_main_screen" "$n"
done
here="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$1/bench/app/screens/ball_sets/bench_ball_sets" "$scratch" "$here/../../tools"
"$1/bench/app/screens/by_ball_set/bench_by_ball_set_screen" 2000
for n in 2000 1000000; do
  "$1/bench/app/bench_table_saver" "$n"
done
# Cold start against a bare Qt window (needs an X display; start_up.sh makes one when none is set).
bash "$here/start_up.sh" "$1"
