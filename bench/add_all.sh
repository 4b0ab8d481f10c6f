#!/usr/bin/env bash
# Times "Add All PNG File(s) In Folder" filling the list of an offscreen main window on
# 100,000 files in 5,000 folders against `find DIR -name '*.png' | sort -V` on the same
# tree, in this one run, and prints both times and their ratio (target: <= 3). It also
# shows that the window kept processing events during the fill: a 10 ms timer's ticks and
# the longest stretch without one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BUILD_DIR=${BUILD_DIR:-$here/../build}
ROUNDS=${ROUNDS:-5}

cmake --build "$BUILD_DIR" --target bench_walk bench_add_all >/dev/null
maker=$BUILD_DIR/bench/bench_walk
driver=$BUILD_DIR/bench/bench_add_all

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
QT_QPA_PLATFORM=offscreen "$maker" make "$tree"

now() { date +%s%N; }
peer() { find "$tree" -name '*.png' | sort -V; }

# One pass first, so both start from the same warm cache.
peer >/dev/null
best_ns=
for _ in $(seq "$ROUNDS"); do
    t0=$(now)
    peer >"$work/peer.txt"
    t=$(( $(now) - t0 ))
    if [ -z "$best_ns" ] || [ "$t" -lt "$best_ns" ]; then best_ns=$t; fi
done
peer_ms=$(( best_ns / 1000000 ))
peer_n=$(wc -l <"$work/peer.txt")

# The driver warms up with one round of its own, then reports the best of ROUNDS.
QT_QPA_PLATFORM=offscreen "$driver" "$tree" 1 >/dev/null
QT_QPA_PLATFORM=offscreen "$driver" "$tree" "$ROUNDS" >"$work/ours.txt"
get() { awk -v k="$1" '$1 == k { print $2 }' "$work/ours.txt"; }
rows=$(get rows)
ours_ms=$(get best_ms)
ticks=$(get ticks)
gap_ms=$(get longest_gap_ms)

if [ "$rows" != "$peer_n" ]; then
    echo "add_all.sh: the list got $rows rows, find gave $peer_n paths" >&2
    exit 1
fi

ratio=$(awk -v a="$ours_ms" -v b="$peer_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "rows:                 $rows"
echo "find | sort -V:       ${peer_ms} ms"
echo "Add All fills list:   ${ours_ms} ms"
echo "ratio:                $ratio (target <= 3)"
echo "events during fills:  $ticks ticks of a 10 ms timer in $ROUNDS fills, longest stretch without one ${gap_ms} ms"
