#!/usr/bin/env bash
# Installs the build into a scratch folder and checks the installed files as a desktop and
# a software centre read them: the desktop entry (desktop-file-validate), the AppStream
# metainfo (appstreamcli), the manual pages (man, with groff's warnings), the icons, the
# two commands on PATH and the shell completion; then `make uninstall` removes it all again.
# Usage: check_installed.sh BUILD_DIR VERSION RELEASE_DATE
set -euo pipefail
build=$1 version=$2 release_date=$3
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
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
# Docks match the window to its entry by its X11 class (the real-window test reads it).
grep -qx 'StartupWMClass=Velmora' "${desktop[0]}" || fail "StartupWMClass is not Velmora"

metainfo=$root/share/metainfo/$id.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo named after the desktop id $id"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo release is not $version"

for page in velmora png2swf; do
  man_file=$root/share/man/man1/$page.1
  [ -f "$man_file" ] || fail "no manual page $page(1)"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man_file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page(1): $warnings"
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man_file" 2>/dev/null)
  for section in NAME EXAMPLES; do
    grep -qx "$section" <<<"$shown" || fail "$page(1) shows no $section"
  done
  th=".TH ${page^^} 1 \"$release_date\" \"Velmora $version\" \"User Commands\""
  [ "$(head -n 1 "$man_file")" = "$th" ] || fail "$page(1) does not begin with $th"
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
# Shell completion for png2swf where Debian's bash-completion and zsh look for it, offering
# the options of the installed png2swf, PNG images as inputs and .swf files after -o.
completions=$root/share/bash-completion/completions
loaded=$(XDG_DATA_DIRS=$root/share bash -c \
  '. /usr/share/bash-completion/bash_completion; __load_completion png2swf; complete -p png2swf') \
  || fail "bash-completion does not load $completions/png2swf"
[ "$loaded" = "complete -o filenames -F _png2swf png2swf" ] || fail "bash-completion loaded: $loaded"
mkdir -p "$stage/work/sub"
touch "$stage/work/a.png" "$stage/work/b.txt" "$stage/work/out.swf"
complete_words() {
  (cd "$stage/work" && PATH=$root/bin:$PATH bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _png2swf; printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' - "$completions/png2swf" png2swf "$@")
}
[ "$(complete_words '')" = "a.png sub " ] || fail "bash completes inputs as: $(complete_words '')"
[ "$(complete_words a.png -o '')" = "out.swf sub " ] || fail "bash completes -o as: $(complete_words a.png -o '')"
[ "$(complete_words --wh)" = "--whole-frames " ] || fail "bash completes --wh as: $(complete_words --wh)"
for option in -r --rate -o --output --files-from -0 --null -q --help --version; do
  [[ " $(complete_words -) " == *" $option "* ]] || fail "bash does not offer $option: $(complete_words -)"
done
[[ "$(complete_words -)" != *-print0* ]] || fail "bash offers words of the descriptions: $(complete_words -)"
zsh_completion=$root/share/zsh/vendor-completions/_png2swf
[ -f "$zsh_completion" ] || fail "no $zsh_completion"
zsh -fc 'print -l $fpath' | grep -qx /usr/share/zsh/vendor-completions || fail "zsh does not look in vendor-completions"
for typed in 'png2swf --wh|png2swf --whole-frames' 'png2swf a|png2swf a.png' 'png2swf a.png -o o|png2swf a.png -o out.swf'; do
  timeout 20 zsh -f "$(dirname "$0")/zsh_completes.zsh" "$(dirname "$zsh_completion")" "$root/bin" "$stage/work" \
    "${typed%%|*}" "${typed#*|}" || fail "zsh does not complete '${typed%%|*}' to '${typed#*|}'"
done

# Answers that need no display, as over SSH.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
[ "$("${no_display[@]}" "$root/bin/velmora" --version)" = "Velmora $version" ] || fail "velmora --version"
for option in --help --help-all; do
  "${no_display[@]}" "$root/bin/velmora" $option | grep -q '^Usage: ' || fail "velmora $option"
done

# The install manifest lists the links too; make uninstall removes every file and link,
# and the folders that are velmora's own.
for program in velmora png2swf; do
  grep -qx "/usr/bin/$program" "$build/install_manifest.txt" || fail "install_manifest.txt lacks bin/$program"
done
make -s -C "$source_dir" uninstall BUILD_DIR="$build" PREFIX=/usr DESTDIR="$stage" >/dev/null
left=$(find "$root" ! -type d -o -type d -path '*velmora*')
[ -z "$left" ] || fail "make uninstall left: $left"

# Under any other prefix zsh's completion goes to the site folder, which Debian's zsh reads
# for /usr/local.
DESTDIR=$stage/local cmake --install "$build" --prefix /usr/local >/dev/null
[ -f "$stage/local/usr/local/share/zsh/site-functions/_png2swf" ] || fail "no _png2swf in /usr/local's site-functions"
zsh -fc 'print -l $fpath' | grep -qx /usr/local/share/zsh/site-functions || fail "zsh does not look in site-functions"
echo "PASS: $id installed and uninstalled; desktop entry, metainfo, manual pages, icons and commands check out"
