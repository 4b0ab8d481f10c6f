#!/usr/bin/env bash
# scripts/install-deps.sh for a user who is not root and has no sudo: it names the missing
# packages (and locale) and the one command that installs them, and fails; with nothing
# missing it passes quietly. Runs the script against stand-ins for id, dpkg-query and locale.
# Usage: check_install_deps.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/scripts" "$work/bin"
cp "$source_dir/scripts/install-deps.sh" "$work/scripts/"
printf '# a set\nfoo\n\nbar\n' >"$work/scripts/packages-build.txt"
printf 'baz\n' >"$work/scripts/packages-test.txt"
# A PATH with no sudo: the tools the script needs, and a user id that is not root.
for tool in bash dirname grep; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done
printf '#!/bin/sh\necho 1000\n' >"$work/bin/id"
printf '#!/bin/sh\necho C.utf8\n' >"$work/bin/locale"
# dpkg-query: the packages listed in $work/installed are installed.
printf '#!/bin/sh\nfor p; do :; done\ngrep -qx "$p" %s/installed && printf installed\n' "$work" >"$work/bin/dpkg-query"
chmod +x "$work/bin/"*

run() { : >"$work/installed"; printf '%s\n' "${@:2}" >>"$work/installed"
  PATH=$work/bin "$work/scripts/install-deps.sh" $1 >"$work/out" 2>&1 && status=0 || status=$?; }

run build
[ $status -eq 1 ] || fail "exit status $status without sudo"
grep -qx 'install-deps.sh: missing Debian packages: foo bar' "$work/out" || fail "packages not named: $(cat "$work/out")"
grep -qxF "  su -c 'apt-get update && apt-get install --no-install-recommends foo bar'" "$work/out" \
  || fail "no command to install them: $(cat "$work/out")"

run "build test" foo bar baz
[ $status -eq 1 ] || fail "exit status $status without the locale"
grep -qx 'install-deps.sh: missing locale: de_DE.UTF-8' "$work/out" || fail "locale not named: $(cat "$work/out")"
grep -qxF "  su -c 'localedef -i de_DE -c -f UTF-8 de_DE.UTF-8'" "$work/out" || fail "no locale command: $(cat "$work/out")"

run build foo bar
[ $status -eq 0 ] && [ ! -s "$work/out" ] || fail "nothing missing, yet status $status: $(cat "$work/out")"
echo "PASS: without sudo, the missing packages and the command that installs them are named"
