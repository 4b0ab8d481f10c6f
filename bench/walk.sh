#!/usr/bin/env bash
# Times the files of a folder tree (FilesInFolderTree: walk, list, filter, in natural
# order) on 100,000 files in 5,000 folders against `find DIR -name '*.png' | sort -V` on
# the same tree, in this one run, and prints both times and their ratio (target: <= 3).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ROUNDS=${ROUNDS:-5}

source "$here/lib/window_bench.sh" bench_walk
driver=$BUILD_DIR/bench/bench_walk

tree=$work/tree
"$driver" make "$tree" 2>&1

now() { date +%s%N; }
# Best of ROUNDS wall-clock times, in milliseconds, of the command given; its output goes
# to the file named first.
best() {
    local out=$1; shift
    local best_ns=
    for _ in $(seq "$ROUNDS"); do
        local t0; t0=$(now)
        "$@" >"$out"
        local t=$(( $(now) - t0 ))
        if [ -z "$best_ns" ] || [ "$t" -lt "$best_ns" ]; then best_ns=$t; fi
    done
    echo $(( best_ns / 1000000 ))
}

peer() { find "$tree" -name '*.png' | sort -V; }
ours() { "$driver" list "$tree" '*.png'; }

# One pass of each first, so both start from the same warm cache.
peer >/dev/null
ours >/dev/null
peer_ms=$(best "$work/peer.txt" peer)
ours_ms=$(best "$work/ours.txt" ours)

# Same paths, in another order (breadth first, not sorted as a whole).
if ! cmp -s <(sort "$work/peer.txt") <(sort "$work/ours.txt"); then
    echo "walk.sh: FilesInFolderTree and find list different paths" >&2
    exit 1
fi
ours_n=$(wc -l <"$work/ours.txt")

ratio=$(awk -v a="$ours_ms" -v b="$peer_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "files:             $ours_n"
echo "find | sort -V:    ${peer_ms} ms"
echo "FilesInFolderTree: ${ours_ms} ms"
echo "ratio:             $ratio (target <= 3)"
