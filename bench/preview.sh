#!/usr/bin/env bash
# The animation preview keeping time: 1,000 frames of 1920x1080 at a delay of 0.04 s, played
# once through in an offscreen window with the stage at 1:1, next to 200 frames of 320x240
# in the same run. Prints how late frames were painted (targets: none over 10 ms) and the
# peak memory of each (target for the large set: at most 300 MB), and the large set's
# figures over the small set's, and what one frame costs: decoding and drawing it on a
# worker, showing it on the window's thread (CPU time, which the machine's other load does
# not change; lateness does depend on it, so the load average is printed too).
# FRAMES=DIR keeps the generated frames in DIR/<count>x<size> for the next run.
#   COUNT=1000 SIZE=1920x1080 DELAY=0.04 SMALL_COUNT=200 SMALL_SIZE=320x240 bench/preview.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
COUNT=${COUNT:-1000}
SIZE=${SIZE:-1920x1080}
DELAY=${DELAY:-0.04}
SMALL_COUNT=${SMALL_COUNT:-200}
SMALL_SIZE=${SMALL_SIZE:-320x240}

source "$here/lib/window_bench.sh" bench_preview
driver=$BUILD_DIR/bench/bench_preview

run() { # name count WxH
    frames=${FRAMES:+$FRAMES/$2x$3}
    frames=${frames:-$work/$1}
    [ -d "$frames" ] || "$driver" make "$frames" "$2" "${3%x*}" "${3#*x}"
    "$driver" play "$frames" "$DELAY" >"$work/$1.txt"
    [ -n "${FRAMES:-}" ] || rm -rf "$frames"
}
get() { awk -v k="$2" '$1 == k { print $2 }' "$work/$1.txt"; }

run large "$COUNT" "$SIZE"
run small "$SMALL_COUNT" "$SMALL_SIZE"
for set in large small; do
    count=$([ $set = large ] && echo "$COUNT" || echo "$SMALL_COUNT")
    size=$([ $set = large ] && echo "$SIZE" || echo "$SMALL_SIZE")
    printf '%-5s %5s x %-9s frames %s (all played: %s), scale %s, late: least %s ms, median %s ms, 99%% %s ms, max %s ms, over 10 ms: %s; peak memory %s MB; one frame: worker %s ms, window %s ms of CPU; opening %s ms\n' \
        "$set" "$count" "$size" "$(get $set frames)" "$(get $set finished)" "$(get $set scale)" "$(get $set late_min_ms)" "$(get $set late_median_ms)" \
        "$(get $set late_p99_ms)" "$(get $set late_max_ms)" "$(get $set late_over_10ms)" "$(get $set peak_rss_mb)" \
        "$(get $set frame_cpu_ms)" "$(get $set window_cpu_ms)" "$(get $set open_ms)"
done
awk -v a="$(get large late_max_ms)" -v b="$(get small late_max_ms)" -v c="$(get large peak_rss_mb)" \
    -v d="$(get small peak_rss_mb)" 'BEGIN { printf "large / small: max lateness %.1f, peak memory %.1f\n", (b > 0 ? a / b : 0), (d > 0 ? c / d : 0) }'
echo "load average: $(cut -d" " -f1-3 /proc/loadavg) on $(nproc) processors"
echo "targets: no frame over 10 ms late; large set's peak memory <= 300 MB"
