#!/usr/bin/env bash
# Gathering a many-to-one list of 100,000 entries: "Start Converting" with a converter that
# does nothing (gathering, the list file and the start), against the per-entry loop as
# first built (bar value and text, event pump and pointer for every entry), measured in
# this one run on PEER_ROWS entries of the same window and scaled to ROWS.
# Target: ours <= 1 s for 100,000 rows.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ROWS=${ROWS:-100000}
PEER_ROWS=${PEER_ROWS:-3000}

source "$here/lib/window_bench.sh" bench_many_to_one
"$BUILD_DIR/bench/bench_many_to_one" gather "$ROWS" "$PEER_ROWS" >"$work/out.txt"
get() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' "$work/out.txt"; }

peer_ms=$(awk -v u="$(get peer_us_per_row)" -v n="$ROWS" 'BEGIN { printf "%.0f", u * n / 1000 }')
ratio=$(awk -v a="$peer_ms" -v b="$(get ours_ms)" 'BEGIN { printf "%.0f", (b > 0 ? a / b : 0) }')
echo "rows:                          $ROWS (many to one)"
echo "Start Converting, gathering:   $(get ours_ms) ms (target <= 1000 ms)"
echo "per-entry loop as first built: $(get peer_us_per_row) us/row on $PEER_ROWS rows, ${peer_ms} ms for $ROWS"
echo "peer / ours:                   $ratio"
