#!/usr/bin/env bash
# The window under a real X server: it appears with its caption and designed client
# size, its class is the desktop entry's StartupWMClass, and the close button ends the
# program cleanly.
# Usage: real_window.sh VELMORA X11_WINDOW DESKTOP_ENTRY   (run inside xvfb-run)
set -u
velmora=$1 x11_window=$2 desktop_entry=$3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_CONFIG_HOME=$home/.config QT_QPA_PLATFORM=xcb "$velmora" &
pid=$!
size=$("$x11_window" size Velmora 20) || { kill $pid; echo "FAIL: no window titled Velmora"; exit 1; }
if [ "$size" != 536x586 ]; then
  kill $pid; echo "FAIL: client area $size, expected 536x586"; exit 1
fi
class=$("$x11_window" class Velmora) || { kill $pid; exit 1; }
if ! grep -qx "StartupWMClass=$class" "$desktop_entry"; then
  kill $pid; echo "FAIL: window class $class is not the StartupWMClass of $desktop_entry"; exit 1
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
echo "PASS: window Velmora $size, class $class, closed cleanly"
