#!/usr/bin/env bash
# Installs the missing Debian packages of the named sets, scripts/packages-SET.txt:
#   scripts/install-deps.sh build [test] [deb] [fuzz]
# Runs apt-get directly as root, through sudo otherwise; does nothing when all are present.
# Without sudo it names what is missing and the command that installs it, and fails.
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
# The tests read delays in a German locale, where "," is the decimal separator.
need_locale=false
if [[ " $* " == *" test "* ]] && ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  need_locale=true
fi
make_locale=(localedef -i de_DE -c -f UTF-8 de_DE.UTF-8)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

if [ ${#sudo[@]} -gt 0 ] && ! command -v sudo >/dev/null && { [ ${#missing[@]} -gt 0 ] || $need_locale; }; then
  # No way to root from here: say what is missing and the one command that installs it.
  commands=()
  if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps.sh: missing Debian packages: ${missing[*]}" >&2
    commands+=("apt-get update && apt-get install --no-install-recommends ${missing[*]}")
  fi
  if $need_locale; then
    echo "install-deps.sh: missing locale: de_DE.UTF-8" >&2
    commands+=("${make_locale[*]}")
  fi
  joined=$(printf ' && %s' "${commands[@]}")
  echo "Installing them needs root, and sudo is not installed. Run this, then make again:" >&2
  echo "  su -c '${joined# && }'" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if $need_locale; then
  echo "Generating the de_DE.UTF-8 locale"
  "${sudo[@]}" "${make_locale[@]}"
fi
