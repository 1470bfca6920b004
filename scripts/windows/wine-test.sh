#!/usr/bin/env bash
# Runs a Windows test program under Wine, in a Wine prefix of its own made from TEMPLATE (hard
# links, so it costs neither time nor space; the registry files are copied, since Wine rewrites
# them), so that suites running side by side never share a settings file, a profile folder or a
# Wine server. The prefix is removed afterwards. The program's DLLs are found through DLL_DIRS
# (':'-separated).
#   wine-test.sh TEMPLATE DLL_DIRS PROGRAM [ARGUMENT...]   offscreen, no display
#   wine-test.sh --display TEMPLATE DLL_DIRS PROGRAM ...   Qt's windows platform on $DISPLAY
#   wine-test.sh --make-template TEMPLATE                  once, by the test wine_prefix
# A prefix first used without a display hangs when used with one, so the two kinds have
# templates of their own; the one with a display is made at its first use.
set -euo pipefail

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
wine_program=/usr/lib/wine/wine64
[ -x "$wine_program" ] || wine_program=wine64

# make_template TEMPLATE SETTING...: a fresh prefix whose user environment holds the settings
# (Wine passes no QT_* variable of the Linux side on to its programs), and where a crash prints
# its backtrace and ends the program instead of waiting on a dialog no one answers. Made again
# when Wine or this recipe changes.
make_template() {
  local template="$1" stamp="$1.ready" version setting
  shift
  version="$("$wine_program" --version); no crash dialog"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && [ -d "$template" ]; then
    return
  fi
  rm -rf "$template" "$stamp"
  mkdir -p "$(dirname "$template")"
  WINEPREFIX="$template" wineboot -i >/dev/null 2>&1
  WINEPREFIX="$template" "$wine_program" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
    /t REG_DWORD /d 0 /f >/dev/null 2>&1
  for setting in "$@"; do
    WINEPREFIX="$template" "$wine_program" reg add 'HKCU\Environment' /v "${setting%%=*}" \
      /d "${setting#*=}" /f >/dev/null 2>&1
  done
  WINEPREFIX="$template" wineserver -w
  echo "$version" >"$stamp"
}

if [ "$1" = --make-template ]; then
  # Offscreen, fonts from the system's folder, test output on stderr.
  env -u DISPLAY -u WAYLAND_DISPLAY bash "$0" --make-template-now "$2"
  exit
fi
if [ "$1" = --make-template-now ]; then
  make_template "$2" "QT_QPA_PLATFORM=offscreen" "QT_FORCE_STDERR_LOGGING=1" \
    "QT_QPA_FONTDIR=Z:\\usr\\share\\fonts\\truetype"
  exit
fi

with_display=0
if [ "$1" = --display ]; then
  with_display=1
  shift
fi
template="$1"
dll_dirs="$2"
program="$3"
shift 3
if ((with_display)); then
  [ -n "${DISPLAY:-}" ] || { echo "wine-test: --display needs an X display" >&2; exit 2; }
  # The program's own mutex: two first uses must not make the template at once.
  exec 9>"$template.lock"
  flock 9
  make_template "$template" "QT_FORCE_STDERR_LOGGING=1"
  flock -u 9
else
  unset DISPLAY WAYLAND_DISPLAY
fi

prefix="$(dirname "$program")/$(basename "$program" .exe).wine"
rm -rf "$prefix"
cp -al "$template" "$prefix"
for reg in "$prefix"/*.reg; do
  cp --remove-destination "$template/$(basename "$reg")" "$reg"
done
export WINEPREFIX="$prefix"
# Windows paths of the DLL folders, ';'-separated.
WINEPATH="$(tr ':' '\n' <<<"$dll_dirs" | sed 's|/|\\|g; s|^|Z:|' | paste -sd ';')"
export WINEPATH
status=0
if ((with_display)); then
  # With a display, Wine gives a console program a console window of its own, where its output
  # would stay: the test's results go to a file as well, shown here.
  results="$prefix/drive_c/results.txt"
  "$wine_program" "$program" "$@" -o 'C:\results.txt,txt' || status=$?
  cat "$results" 2>/dev/null || true
else
  "$wine_program" "$program" "$@" || status=$?
fi
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
rm -rf "$prefix"
exit "$status"
