#!/usr/bin/env bash
# Takes the README screenshot: the window under Xvfb, as a new user sees it after
# "Load Sample/Example Files". Usage: scripts/screenshot.sh [OUT.png]  (after make build)
set -euo pipefail
SCREEN=800x700 DEFAULT_OUT=screenshot.png
source "$(dirname "$0")/screenshot-prologue.sh"
start_velmora
# "Load Sample/Example Files" is centred at (400, 230) in the window; Escape answers
# the question that follows with No.
xdotool mousemove $((X + 400)) $((Y + 230)) click 1
sleep 1
xdotool key Escape
xdotool mousemove $((X + 200)) $((Y + 530))
sleep 0.5
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
kill "$pid"
echo "wrote $out"
