#!/usr/bin/env bash
# Installs the missing Debian packages of the named sets, scripts/packages-SET.txt:
#   scripts/install-deps.sh build [test] [fuzz]
# Runs apt-get directly as root, through sudo otherwise; does nothing when all are present.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- build
missing=()
for set_name in "$@"; do
  list=$here/packages-$set_name.txt
  [ -f "$list" ] || { echo "install-deps.sh: no package set '$set_name' ($list)" >&2; exit 2; }
  while read -r pkg; do
    case "$pkg" in ''|'#'*) continue ;; esac
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$pkg")
  done < "$list"
done
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The tests read delays in a German locale, where "," is the decimal separator.
if [[ " $* " == *" test "* ]] && ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  echo "Generating the de_DE.UTF-8 locale"
  "${sudo[@]}" localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
