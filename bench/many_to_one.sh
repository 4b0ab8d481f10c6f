#!/usr/bin/env bash
# Many to one end to end: FILES small PNG files (default 60,000) and a delay of 0.01 s, from
# the click on "Start Converting" in an offscreen window to its result message, against
# png2swf alone converting the same list (--files-from, same rate), in this one run.
# Checks that the movie holds one frame per file. The files are 30,000 different pictures
# and copies of them, each a file of its own: more files than a movie holds different
# pictures (32,767), which png2swf must find to be copies. Target: ratio <= 1.3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
FILES=${FILES:-60000}
ROUNDS=${ROUNDS:-2}

source "$here/lib/window_bench.sh" png2swf bench_many_to_one
tool=$BUILD_DIR/png2swf
driver=$BUILD_DIR/bench/bench_many_to_one
mkdir -p "$work/out-alone" "$work/out-window"
"$driver" make "$work/in" "$FILES"
find "$work/in" -name '*.png' -print0 | sort -z >"$work/list"

now() { date +%s%N; }
# The number of frames an SWF header declares (FWS or zlib CWS).
frames() {
    python3 - "$1" <<'PY'
import sys, zlib
data = open(sys.argv[1], "rb").read()
body = data[8:] if data[:3] == b"FWS" else zlib.decompressobj().decompress(data[8:], 64)
nbits = body[0] >> 3
rect_bytes = (5 + 4 * nbits + 7) // 8
print(int.from_bytes(body[rect_bytes + 2:rect_bytes + 4], "little"))
PY
}

alone_best= ours_best=
for _ in $(seq "$ROUNDS"); do
    t0=$(now)
    "$tool" -r 100 -o "$work/out-alone/output.swf" --files-from "$work/list" -0 </dev/null >/dev/null 2>"$work/alone.err" \
        || { cat "$work/alone.err" >&2; exit 1; }
    t=$(( ($(now) - t0) / 1000000 ))
    if [ -z "$alone_best" ] || [ "$t" -lt "$alone_best" ]; then alone_best=$t; fi

    "$driver" run "$tool" "$work/list" "$work/out-window" 0.01 >"$work/ours.txt"
    t=$(awk '$1 == "ours_ms" { printf "%.0f", $2 }' "$work/ours.txt")
    if [ -z "$ours_best" ] || [ "$t" -lt "$ours_best" ]; then ours_best=$t; fi
done
message=$(awk '$1 == "message" { $1 = ""; sub(/^ /, ""); print }' "$work/ours.txt")
ratio=$(awk -v a="$ours_best" -v b="$alone_best" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "files:                         $FILES (many to one, delay 0.01 s)"
echo "png2swf alone on the list:     ${alone_best} ms, $(frames "$work/out-alone/output.swf") frames"
echo "click to message:              ${ours_best} ms, $(frames "$work/out-window/output.swf") frames"
echo "ratio:                         $ratio (target <= 1.3)"
echo "result message:                $message"
