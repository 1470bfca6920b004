#!/usr/bin/env bash
# The Windows installer end to end, in a fresh Wine prefix under its own X display: a silent
# install, the program, its shortcut and its entry in the installed programs list where they
# belong; the installed program started in a folder (named in Japanese) holding a data file, closed
# as a user closes it, the file read and written back; a silent uninstall that leaves nothing but
# the user's data.
#   check_msi.sh MSI VERSION PUBLISHER WORK
set -euo pipefail
msi="$1"; version="$2"; publisher="$3"; work="$4"

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
rm -rf "$WINEPREFIX"
mkdir -p "$work"
wineboot -i >/dev/null 2>&1
wineserver -w
# A crash prints its backtrace and ends the process instead of waiting on a dialog no one answers.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wine_c="$WINEPREFIX/drive_c"
user_dir="$(find "$wine_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)"
installed="$wine_c/Program Files/Orvinda"
fail() { echo "check_msi: $*" >&2; exit 1; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

wine msiexec /i "$(winepath -w "$msi")" /qn
[ -f "$installed/orvinda.exe" ] || fail "no orvinda.exe in Program Files\\Orvinda"
[ -f "$installed/platforms/qwindows.dll" ] || fail "no windows platform plugin"
# The installed program answers --version on the output it was given, without a window.
printed="$(wine "C:\\Program Files\\Orvinda\\orvinda.exe" --version | tr -d '\r')"
[ "$printed" = "orvinda $version" ] || fail "--version printed '$printed'"
shortcut="$(find "$wine_c" -name Orvinda.lnk | head -1)"
[ -n "$shortcut" ] || fail "no Start-menu shortcut"
entry="$(wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r')"
grep -q "DisplayName.*REG_SZ.*Orvinda" <<<"$entry" || fail "no entry in the installed programs"
grep -q "DisplayVersion.*REG_SZ.*$version" <<<"$entry" || fail "the entry has no version $version"
grep -q "Publisher.*REG_SZ.*$publisher" <<<"$entry" || fail "the entry has no publisher"

# A folder of the user's, named in Japanese, holding a data file written by another program
# (polars, through the test tools of the build machine).
tools="$(cd "$(dirname "$0")/../../tools/interop" && pwd)"
data="$user_dir/山田"
mkdir -p "$data"
printf '[[1,1,2,3,4,5,6,7,"A"],[2,10,20,30,40,41,42,43,"B"],[1900,43,21,3,17,8,30,12,"J"]]' \
  >"$work/rows.json"
node "$tools/write_draws.mjs" --in "$work/rows.json" --out "$data/loto6.parquet"
node "$tools/read_peer.mjs" --tool polars --file "$data/loto6.parquet" --out "$work/before.json"
inode_before="$(stat -c %i "$data/loto6.parquet")"
cp "$data/loto6.parquet" "$work/loto6.parquet.before"
(cd "$data" && wine "C:\\Program Files\\Orvinda\\orvinda.exe") &
app=$!
# The lock beside the data file says the program has read it and runs.
for _ in $(seq 600); do
  [ -f "$data/loto6.parquet.lock" ] && break
  kill -0 "$app" 2>/dev/null || fail "the installed program ended before opening its window"
  sleep 0.1
done
[ -f "$data/loto6.parquet.lock" ] || fail "the installed program never took its lock"
# Closing the window as Windows does when asked to end a program politely (WM_CLOSE), asked
# again while the window may not be there yet.
for _ in $(seq 120); do
  kill -0 "$app" 2>/dev/null || break
  wine taskkill /im orvinda.exe >/dev/null 2>&1 || true
  sleep 1
done
wait "$app" || fail "the installed program ended with an error"
[ ! -e "$data/loto6.parquet.lock" ] || fail "the lock was left behind"
# Nothing changed the table, so the file was not written: the same file, byte for byte, as another
# reader sees it.
[ "$(stat -c %i "$data/loto6.parquet")" = "$inode_before" ] || fail "the data file was replaced"
cmp -s "$work/loto6.parquet.before" "$data/loto6.parquet" || fail "the data file's bytes changed"
node "$tools/read_peer.mjs" --tool polars --file "$data/loto6.parquet" --out "$work/after.json"
cmp -s "$work/before.json" "$work/after.json" || fail "the data file read back differs"
# The first start left the settings file for the user, in the roaming profile.
[ -n "$(find "$wine_c/users" -path '*Orvinda/orvinda.ini' 2>/dev/null)" ] ||
  fail "no settings file was written"

wine msiexec /x "$(winepath -w "$msi")" /qn
[ ! -e "$installed" ] || fail "Program Files\\Orvinda is left after the uninstall"
[ -z "$(find "$wine_c" -name Orvinda.lnk)" ] || fail "the shortcut is left after the uninstall"
entry="$(wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r')"
! grep -q "DisplayName.*REG_SZ.*Orvinda" <<<"$entry" || fail "the installed programs still list it"
[ -f "$data/loto6.parquet" ] || fail "the uninstall took the user's data"
wineserver -k || true
echo "msi ok"
