#!/usr/bin/env bash
# Takes the README's picture of the animation preview: the window under Xvfb with the
# sample images listed, the list's context menu opened with Shift+F10 on the first row and
# "Preview Animation…" chosen, the preview paused on its third picture.
# Usage: scripts/preview-screenshot.sh [OUT.png]  (after make build)
set -euo pipefail
SCREEN=1024x768 DEFAULT_OUT=preview.png
source "$(dirname "$0")/screenshot-prologue.sh"
start_velmora "$(dirname "$velmora")/Samples"
# The first row of the list, then its menu from the keyboard: Down and Return choose the
# first action, "Preview Animation…".
xdotool mousemove $((X + 100)) $((Y + 40)) click 1
sleep 0.5
xdotool key shift+F10
sleep 0.5
xdotool key Down Return
sleep 1.5
preview=$(xdotool search --name '^Preview Animation$' | head -n 1)
# Paused on the third picture: Home, then two steps.
xdotool key --window "$preview" Home Right Right
sleep 1
eval "$(xdotool getwindowgeometry --shell "$preview")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
kill "$pid"
echo "wrote $out"
