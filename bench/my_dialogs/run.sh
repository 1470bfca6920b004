#!/usr/bin/env bash
set -euo pipefail
"$1/bench/my_dialogs/bench_file_dialog" 10000
