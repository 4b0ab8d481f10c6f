#!/usr/bin/env bash
# The file list with 100,000 rows (append, read back, scroll, clear) against plain Qt item
# views measured in the same run. Prints nanoseconds per row and the others' ratio to ours.
#   BUILD_DIR=build bash bench/filelist.sh [ROWS] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../build}
cmake --build "$build" --target filelist_bench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/filelist_bench" "${1:-100000}" "${2:-3}"
