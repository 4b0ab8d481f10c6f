#!/usr/bin/env bash
# Removes what `cmake --install BUILD_DIR --prefix PREFIX` puts under $DESTDIR$PREFIX: every
# file and link an install of this build makes (learnt by installing it into a scratch
# folder: the build's install_manifest.txt names only the files of its latest install, which
# may have gone under another prefix, as `make deb` and the tests install under /usr), then
# velmora's own folders (the program folder, its samples, the documentation) once they are
# empty. Other folders, even empty ones, stay: they may be shared.
#   [DESTDIR=STAGE] scripts/uninstall.sh BUILD_DIR PREFIX   (make uninstall [PREFIX=...] [DESTDIR=...])
set -euo pipefail
build=$1 prefix=$2
[ -f "$build/cmake_install.cmake" ] || { echo "uninstall.sh: no build in $build; run make first" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR=$scratch cmake --install "$build" --prefix "$prefix" >/dev/null
root=${DESTDIR:-}
cd "$scratch"
while IFS= read -r -d '' installed; do
  path=$root${installed#.}
  if [ -e "$path" ] || [ -L "$path" ]; then
    echo "-- Removing: $path"
    rm -f "$path"
  fi
done < <(find . \( -type f -o -type l \) -print0)
while IFS= read -r -d '' folder; do
  rmdir "$root${folder#.}" 2>/dev/null || true
done < <(find . -depth -type d -path '*velmora*' -print0)
