#!/usr/bin/env bash
# The style guide's rules that tools keep: the layout (.clang-format) over every C++ file git
# tracks, and the names and fault checks (.clang-tidy) over every translation unit of the project's
# own sources in the compile database, in parallel. Any finding fails the test.
# Usage: check_style.sh <source_dir> <build_dir>
set -euo pipefail
src="$(cd "$1" && pwd)"
build="$(cd "$2" && pwd)"
jobs="$(nproc)"

cd "$src"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: the files to check are the ones git tracks"
  exit 1
fi
echo "clang-format: $(git ls-files -- '*.cpp' '*.h' | wc -l) files"
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -n 40 -P "$jobs" clang-format --dry-run --Werror

# Sources that include their moc output need it generated, also those of targets the test run does
# not build (the benchmarks): run every target's moc step, which compiles nothing.
autogen=$(cmake --build "$build" --target help | grep -o '[A-Za-z0-9_]*_autogen\b' | sort -u)
# shellcheck disable=SC2086
cmake --build "$build" --target $autogen >/dev/null

# The project's own sources only: generated moc and resource files live in the build folder.
echo "clang-tidy: $(grep -c '"file":' "$build/compile_commands.json") entries in the compile database"
run-clang-tidy-19 -p "$build" -quiet -j "$jobs" -clang-tidy-binary "$(command -v clang-tidy-19)" \
  "^$src/(src|tests|bench|tools/icongen)/" > "$build/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error): " "$build/clang-tidy.log" | sort -u
  echo "clang-tidy found the above (whole log: $build/clang-tidy.log)"
  exit 1
}
echo "style ok"
