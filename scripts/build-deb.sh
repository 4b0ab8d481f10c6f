#!/usr/bin/env bash
# Builds a Debian package of `cmake --install` into a scratch folder, as a packager would
# (binaries stripped, manual pages and changelog compressed, copyright file, shared-library
# dependencies worked out), and checks it with lintian. Fails on any lintian error or
# warning, and on any hardening note. The programs are built with Debian's hardening flags
# (CMakeLists.txt takes them from dpkg-buildflags).
#   scripts/build-deb.sh [BUILD_DIR] [OUT_DIR]   (after make; the .deb is kept in OUT_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$(realpath "${2:-$work}")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "build-deb.sh: no configured build in $build" >&2; exit 2; }
arch=$(dpkg --print-architecture)
pkg=$work/velmora

DESTDIR=$pkg cmake --install "$build" --prefix /usr >/dev/null
doc=$pkg/usr/share/doc/velmora

# The programs: executable files that start with the ELF magic number.
binaries=()
while IFS= read -r -d '' f; do
  [ "$(head -c 4 "$f" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] && binaries+=("$f")
done < <(find "$pkg/usr" -type f -perm -u+x -print0)
[ ${#binaries[@]} -gt 0 ] || { echo "build-deb.sh: no programs installed" >&2; exit 1; }

# What dh_strip and dh_installman/dh_installchangelogs would do.
strip --strip-unneeded --remove-section=.comment --remove-section=.note "${binaries[@]}"
find "$pkg/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} \;
rm -f "$doc/LICENSE"
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: Velmora"
  echo
  echo "Files: *"
  echo "Copyright: $(sed -n 's/^Copyright (c) //p' "$root/LICENSE")"
  echo "License: Expat"
  sed -n '/^Permission/,$p' "$root/LICENSE" | sed 's/^$/./; s/^/ /'
} >"$doc/copyright"
# The changelog is dated from the release date the metainfo carries.
release_date=$(sed -n 's/.*<release version="[^"]*" date="\([0-9-]*\)".*/\1/p' "$pkg"/usr/share/metainfo/*.metainfo.xml)
date=$(LC_ALL=C date -R -u -d "$release_date")
printf 'velmora (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- The Velmora developers <developers@velmora.example>  %s\n' \
  "$version" "$version" "$date" | gzip -9n >"$doc/changelog.gz"

# Shared-library dependencies, as dpkg-shlibdeps reads them from the binaries, and the Qt
# platform plugins the window needs to open at all.
mkdir -p "$work/src/debian" "$pkg/DEBIAN"
printf 'Source: velmora\n\nPackage: velmora\nArchitecture: any\n' >"$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O "${binaries[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
size=$(du -sk --exclude=DEBIAN "$pkg" | cut -f1)
cat >"$pkg/DEBIAN/control" <<CONTROL
Package: velmora
Version: $version
Architecture: $arch
Maintainer: The Velmora developers <developers@velmora.example>
Installed-Size: $size
Depends: $depends, qt6-qpa-plugins
Recommends: fonts-liberation, xdg-utils
Section: graphics
Priority: optional
Homepage: https://www.velmora.example/
Description: turn PNG images into SWF movies
 Velmora builds an ordered list of PNG images in a window (files, whole
 folder trees, drops from a file manager) and turns them into one animated
 SWF movie or one movie per image. It comes with png2swf, the command-line
 converter it runs, for use in scripts.
CONTROL
(cd "$pkg" && find usr -type f -exec md5sum {} + | sort -k2 >DEBIAN/md5sums)
deb=$out/velmora_${version}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null

report=$(lintian --no-cfg --info --display-info "$deb" 2>&1 || true)
echo "$report"
if grep -qE '^[EW]: |^I: [^ ]+: hardening-' <<<"$report"; then
  echo "FAIL: lintian reports errors, warnings or hardening notes for $(basename "$deb")"
  exit 1
fi
echo "PASS: $(basename "$deb"): no lintian errors, warnings or hardening notes"
[ -z "${2:-}" ] || echo "Package: $deb"
