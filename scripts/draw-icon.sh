#!/usr/bin/env bash
# Renders the application icon, resources/icons/velmora.svg (drawn by hand: a picture in a
# frame turning into a strip of film), to the PNG sizes the desktop and the window use:
# resources/icons/velmora-48.png and resources/velmora.png (128 px, also built into velmora).
# Run by hand when the SVG changes; the results are committed.
set -euo pipefail
res=$(cd "$(dirname "$0")/../resources" && pwd)
rsvg-convert -w 128 -h 128 -o "$res/velmora.png" "$res/icons/velmora.svg"
rsvg-convert -w 48 -h 48 -o "$res/icons/velmora-48.png" "$res/icons/velmora.svg"
