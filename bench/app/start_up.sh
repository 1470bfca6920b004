#!/usr/bin/env bash
# Cold start of the application (2,000 draws stored) against a bare Qt window of 800 x 600, on a
# virtual X display with a window manager when no display is given. $1: build directory, $2: rounds.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
rounds="${2:-15}"
if [ -z "${DISPLAY:-}" ]; then
  if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends xvfb openbox
  fi
  display=":$((70 + RANDOM % 500))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY="$display"
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
  done
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
fi
data="$(mktemp -d)"
chmod 700 "$data"
trap 'rm -rf "$data"; kill ${wm:-} ${xvfb:-} 2>/dev/null || true' EXIT
# The real platform, whatever the caller's environment says; home and settings kept in the scratch.
export QT_QPA_PLATFORM=xcb HOME="$data" XDG_RUNTIME_DIR="$data"
"$build/bench/app/bench_start_up" "$data" 2000 "$rounds" \
  "$build/bench/app/bench_bare_window" "$build/bench/app/bench_text_window" "$build/src/app/orvinda" \
  "$build/bench/app/bench_start_up_app"
