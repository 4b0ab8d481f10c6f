#!/usr/bin/env bash
# Times a one-to-one "Start Converting" of 200 small PNG files in an offscreen main window
# against the same 200 png2swf runs started one after another from a shell loop, in this
# one run, and prints both times and their ratio (target: <= 1.2). The window's run waits
# for each converter in an event loop that wakes the moment it ends; the ratio shows what
# the window adds to the converters' own time.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BUILD_DIR=${BUILD_DIR:-$here/../build}
ROUNDS=${ROUNDS:-3}
FILES=${FILES:-200}

cmake --build "$BUILD_DIR" --target png2swf bench_convert_run >/dev/null
tool=$BUILD_DIR/png2swf
driver=$BUILD_DIR/bench/bench_convert_run

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out-shell" "$work/out-window"
QT_QPA_PLATFORM=offscreen "$driver" make "$work/in" "$FILES"

now() { date +%s%N; }
peer() {
    for f in "$work"/in/*.png; do
        name=${f##*/}
        "$tool" -o "$work/out-shell/${name%.png}.swf" -- "$f" </dev/null >/dev/null
    done
}

peer # warm-up
best_ns=
for _ in $(seq "$ROUNDS"); do
    t0=$(now)
    peer
    t=$(( $(now) - t0 ))
    if [ -z "$best_ns" ] || [ "$t" -lt "$best_ns" ]; then best_ns=$t; fi
done
peer_ms=$(( best_ns / 1000000 ))

QT_QPA_PLATFORM=offscreen "$driver" run "$tool" "$work/in" "$work/out-window" 1 >/dev/null # warm-up
QT_QPA_PLATFORM=offscreen "$driver" run "$tool" "$work/in" "$work/out-window" "$ROUNDS" >"$work/ours.txt"
get() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' "$work/ours.txt"; }
rows=$(get rows)
movies=$(get movies)
ours_ms=$(get best_ms)

if [ "$movies" != "$FILES" ] || [ "$rows" != "$FILES" ]; then
    echo "convert_run.sh: $rows rows gave $movies movies, expected $FILES; message: $(get message)" >&2
    exit 1
fi

ratio=$(awk -v a="$ours_ms" -v b="$peer_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "files:                   $FILES (one to one)"
echo "shell loop of png2swf:   ${peer_ms} ms"
echo "Start Converting:        ${ours_ms} ms"
echo "ratio:                   $ratio (target <= 1.2)"
echo "result message:          $(get message)"
