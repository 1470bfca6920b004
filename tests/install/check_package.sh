#!/usr/bin/env bash
# Builds the Debian package and checks its control fields and contents: the dependencies read off
# the executable and the fetch module must name every shared library the program needs (Qt
# Network and libxml2 only the module needs).
# Usage: check_package.sh <build_dir> <app_id> <work_dir> <module path under the prefix>
set -euo pipefail
build="$1"; id="$2"; work="$3"; module="$4"
out="$work/packages"
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
shopt -s nullglob
debs=("$out"/orvinda_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one package, found: ${debs[*]:-none}"; exit 1; }
deb="${debs[0]}"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6network6 libqt6gui6 libqt6core6 libxml2 libzstd1 libsnappy1v5 \
           zlib1g libstdc++6 qt6-qpa-plugins; do
  grep -q "\b$lib\b" <<<"$depends" || { echo "Depends lacks $lib: $depends"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Package)" = orvinda ]
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/orvinda "./usr/$module" ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/icons/hicolor/256x256/apps/$id.png; do
  grep -q " $f\$" <<<"$contents" || { echo "package lacks $f"; exit 1; }
done
echo "package ok: $(basename "$deb")"
