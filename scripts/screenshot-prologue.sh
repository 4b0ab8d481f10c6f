# Sourced by the screenshot scripts after `set -euo pipefail`, with SCREEN (WIDTHxHEIGHT)
# and DEFAULT_OUT (under docs/) set and the script's arguments passed on: sets `root`,
# `out` and `velmora`, runs the script again under Xvfb, and makes a throwaway home with a
# Desktop folder (`home`), removed on exit. start_velmora starts the window there.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/$DEFAULT_OUT}")
velmora=${VELMORA:-$root/build/velmora}
[ -x "$velmora" ] || { echo "build first: make build" >&2; exit 1; }

if [ -z "${SCREENSHOT_IN_XVFB:-}" ]; then
  SCREENSHOT_IN_XVFB=1 VELMORA=$velmora exec xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$0" "$out"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Desktop"

# Starts velmora with ARGS in the throwaway home (`pid`), waits for its window and sets the
# window's place and size (X, Y, WIDTH, HEIGHT).
start_velmora() {
  HOME=$home XDG_CONFIG_HOME=$home/.config "$velmora" "$@" &
  pid=$!
  sleep 2
  local window
  window=$(xdotool search --name '^Velmora$' | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
}
