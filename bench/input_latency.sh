#!/usr/bin/env bash
# How long a key press waits to be handled while a converter runs: the window's wait
# (RunAndWait) against a wait that pumps events and sleeps until the next 100 ms poll,
# measured in this one run with the same child and the same key presses. Prints the median
# and 90th percentile of each and the peer's median over ours (target: ours <= 30 ms).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
SECONDS_PER_RUN=${SECONDS_PER_RUN:-8}
EVENTS=${EVENTS:-150}

source "$here/lib/window_bench.sh" bench_input_latency
"$BUILD_DIR/bench/bench_input_latency" "$(command -v sleep)" "$SECONDS_PER_RUN" "$EVENTS" >"$work/out.txt"
get() { awk -v k="$1" '$1 == k { print $2 }' "$work/out.txt"; }

ratio=$(awk -v a="$(get peer_median_ms)" -v b="$(get ours_median_ms)" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')
echo "key presses:                   $(get ours_count) per wait, one every 20-60 ms"
echo "RunAndWait:                    median $(get ours_median_ms) ms, 90% $(get ours_p90_ms) ms (target median <= 30 ms)"
echo "pump + sleep to next poll:     median $(get peer_median_ms) ms, 90% $(get peer_p90_ms) ms"
echo "peer median / ours:            $ratio"
