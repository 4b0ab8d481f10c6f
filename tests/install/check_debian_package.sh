#!/usr/bin/env bash
# Builds the Debian package with scripts/build-deb.sh (which fails on lintian errors,
# warnings and hardening notes) and checks what lintian does not: the packages velmora
# recommends, a changelog dated from the release date, and programs without a RUNPATH.
# Usage: check_debian_package.sh BUILD_DIR RELEASE_DATE
set -euo pipefail
build=$1 release_date=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$source_dir/scripts/build-deb.sh" "$build" "$out" | tee "$out/log"
deb=$(sed -n 's/^Package: //p' "$out/log")
[ -f "$deb" ] || fail "build-deb.sh named no package it kept in $out"

# The window is drawn in Arial's metrics and opens folders and web pages with xdg-open;
# without them it still works (another font, a message), so they are recommended.
[ "$(dpkg-deb -f "$deb" Recommends)" = "fonts-liberation, xdg-utils" ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"

dpkg-deb -x "$deb" "$out/root"
changelog_date=$(zcat "$out/root/usr/share/doc/velmora/changelog.gz" | sed -n 's/^ -- .*>  //p')
[ "$(date -u -d "$changelog_date" +%F)" = "$release_date" ] || fail "changelog dated $changelog_date, not $release_date"

for program in velmora png2swf; do
  dynamic=$(readelf -d "$out/root/usr/lib/velmora/$program")
  ! grep -qE 'RUNPATH|RPATH' <<<"$dynamic" || fail "$program has a run path: $(grep -E 'RUNPATH|RPATH' <<<"$dynamic")"
  grep -q 'BIND_NOW' <<<"$dynamic" || fail "$program is not bound at start (-z now)"
done
echo "PASS: $(basename "$deb"): recommends, changelog date and run paths check out"
