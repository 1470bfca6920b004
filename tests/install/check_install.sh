#!/usr/bin/env bash
# Installs the build into a staging folder and checks what lands there: the exact file list, the
# fetch module where the executable looks for it, the desktop entry and the metainfo file
# (validated by the desktop's own tools when they are present).
# Usage: check_install.sh <build_dir> <app_id> <work_dir> <module path under the prefix>
#                         <module folder relative to the executable's>
set -euo pipefail
build="$1"; id="$2"; work="$3"; module="$4"; module_from_bin="$5"
stage="$work/stage"
rm -rf "$stage"
cmake --install "$build" --prefix "$stage/usr" >/dev/null

expected=(
  "usr/bin/orvinda"
  "usr/$module"
  "usr/share/applications/$id.desktop"
  "usr/share/doc/orvinda/copyright"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  "usr/share/metainfo/$id.metainfo.xml"
)
for side in 16 22 24 32 48 64 128 256 512; do
  expected+=("usr/share/icons/hicolor/${side}x${side}/apps/$id.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$stage" && find . -type f | sed 's|^\./||' | sort)

# The installed program embeds its resources and starts from any folder.
[ -x "$stage/usr/bin/orvinda" ]
# The folder the installed executable looks in for its fetch module holds it.
looked_at=$(realpath -e "$stage/usr/bin/$module_from_bin/$(basename "$module")")
[ "$looked_at" = "$(realpath -e "$stage/usr/$module")" ]
grep -qx "Icon=$id" "$stage/usr/share/applications/$id.desktop"
grep -qx "Exec=orvinda" "$stage/usr/share/applications/$id.desktop"
# It answers --version without a window, whatever folder it runs in.
version=$(cd "$work" && QT_QPA_PLATFORM=offscreen "$stage/usr/bin/orvinda" --version)
[[ "$version" =~ ^orvinda\ [0-9]+(\.[0-9]+)+$ ]] || { echo "--version printed: $version"; exit 1; }
file -b "$stage/usr/share/icons/hicolor/48x48/apps/$id.png" | grep -q '48 x 48'
grep -q '<svg' "$stage/usr/share/icons/hicolor/scalable/apps/$id.svg"

if command -v desktop-file-validate >/dev/null; then
  # Hints are advice; errors and warnings fail.
  out=$(desktop-file-validate "$stage/usr/share/applications/$id.desktop" 2>&1) || { echo "$out"; exit 1; }
  if grep -E ': (error|warning):' <<<"$out"; then exit 1; fi
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$stage/usr/share/metainfo/$id.metainfo.xml"
fi
echo "install ok"
