#!/usr/bin/env bash
# Installs the build into a scratch folder and checks the installed files as a desktop and
# a software centre read them: the desktop entry (desktop-file-validate), the AppStream
# metainfo (appstreamcli), the manual pages (man, with groff's warnings), the icons, and
# the two commands on PATH.
# Usage: check_installed.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr

desktop=("$root"/share/applications/*.desktop)
[ ${#desktop[@]} -eq 1 ] && [ -f "${desktop[0]}" ] || fail "expected one desktop entry, found: ${desktop[*]}"
id=$(basename "${desktop[0]}" .desktop)
desktop-file-validate "${desktop[0]}" || fail "desktop-file-validate"
grep -qx 'Exec=velmora %F' "${desktop[0]}" || fail "Exec is not 'velmora %F'"
grep -qx 'MimeType=image/png;' "${desktop[0]}" || fail "MimeType is not image/png"

metainfo=$root/share/metainfo/$id.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo named after the desktop id $id"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo release is not $version"

for page in velmora png2swf; do
  man_file=$root/share/man/man1/$page.1
  [ -f "$man_file" ] || fail "no manual page $page(1)"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man_file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page(1): $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man_file" 2>/dev/null | grep -q "^NAME" || fail "$page(1) shows no NAME"
done

icons=$root/share/icons/hicolor
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
for size in 48 128; do
  icon=$icons/${size}x$size/apps/$id.png
  [ -f "$icon" ] || fail "no ${size} px icon"
  [ "$(png_size "$icon")" = "${size}x$size" ] || fail "$icon is $(png_size "$icon")"
done
rsvg-convert -w 64 "$icons/scalable/apps/$id.svg" -o "$stage/icon.png" || fail "the SVG icon does not render"

[ -f "$root/share/doc/velmora/LICENSE" ] || fail "no LICENSE installed"
# The commands on PATH are relative links into the one program folder, which holds the
# converter and the samples the window looks for.
program_dir=$(dirname "$(readlink -f "$root/bin/velmora")")
for program in velmora png2swf; do
  link=$(readlink "$root/bin/$program") || fail "bin/$program is not a link"
  case $link in /*) fail "bin/$program links to an absolute path: $link" ;; esac
  [ "$(readlink -f "$root/bin/$program")" = "$program_dir/$program" ] || fail "bin/$program does not reach $program_dir"
  [ -x "$program_dir/$program" ] || fail "$program_dir/$program missing"
done
[ -d "$program_dir/Samples" ] || fail "no Samples in $program_dir"
[ "$("$root/bin/png2swf" --version)" = "png2swf $version" ] || fail "png2swf --version"
[ "$(QT_QPA_PLATFORM=offscreen "$root/bin/velmora" --version)" = "Velmora $version" ] || fail "velmora --version"
echo "PASS: $id installed; desktop entry, metainfo, manual pages, icons and commands check out"
