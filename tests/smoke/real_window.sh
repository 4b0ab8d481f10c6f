#!/usr/bin/env bash
# The window under a real X server: it appears with its caption and designed client
# size, and the close button ends the program cleanly.
# Usage: real_window.sh VELMORA X11_WINDOW   (run inside xvfb-run)
set -u
velmora=$1 x11_window=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_CONFIG_HOME=$home/.config QT_QPA_PLATFORM=xcb "$velmora" &
pid=$!
size=$("$x11_window" size Velmora 20) || { kill $pid; echo "FAIL: no window titled Velmora"; exit 1; }
if [ "$size" != 536x586 ]; then
  kill $pid; echo "FAIL: client area $size, expected 536x586"; exit 1
fi
"$x11_window" close Velmora || { kill $pid; exit 1; }
for _ in $(seq 50); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
  kill $pid; echo "FAIL: the window did not close"; exit 1
fi
wait $pid
status=$?
[ $status -eq 0 ] || { echo "FAIL: exit status $status"; exit 1; }
[ -f "$home/.config/Quillmoor/Quillmoor.ini" ] || { echo "FAIL: settings not written"; exit 1; }
echo "PASS: window Velmora $size, closed cleanly"
