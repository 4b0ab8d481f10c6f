#!/usr/bin/env bash
# Fuzzes png2swf's PNG reading path, image comparison, frame choice over sequences of small
# images and --files-from list splitting with libFuzzer (clang, ASan, UBSan).
# The fuzz build ignores PNG checksums so that mutated data reaches the decoder.
#   scripts/fuzz-converter.sh [SECONDS]      default 180
# New crashers land in converter/fuzz/regressions/, which a normal test replays.
set -euo pipefail
"$(dirname "$0")/install-deps.sh" build fuzz
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-180}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$root/converter/src
fuzz=$root/converter/fuzz

clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION \
  -I"$src" -I"$fuzz" \
  "$fuzz/png_fuzz.cpp" "$fuzz/fuzz_input.cpp" "$src/png_decode.cpp" "$src/png_info.cpp" "$src/bitmap.cpp" "$src/frame_delta.cpp" \
  "$src/frame_choice.cpp" "$src/input_list.cpp" "$src/png_encode.cpp" "$src/stored_bitmap.cpp" \
  $(pkg-config --cflags --libs libpng16 libdeflate) -o "$work/png_fuzz"

# Seeds: small PNGs of several kinds, made here.
mkdir -p "$work/corpus"
i=0
for spec in "rgb24 16x8" "rgba 9x5" "gray 7x3" "pal8 12x4" "ya8 5x5" "rgb48be 6x2" "gray16be 3x3" "monob 17x2"; do
  set -- $spec
  ffmpeg -v error -f lavfi -i "testsrc=size=$2:rate=1" -frames:v 1 -pix_fmt "$1" "$work/corpus/seed$i.png"
  i=$((i + 1))
done
ffmpeg -v error -f lavfi -i "testsrc=size=13x11:rate=1" -frames:v 1 -pix_fmt rgba -pred mixed \
  "$work/corpus/seed_mixed.png"
cp "$fuzz"/regressions/*.png "$work/corpus/" 2>/dev/null || true

cd "$work"
status=0
"$work/png_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" 2>&1 | tail -25 || status=$?
for f in "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-*; do
  [ -e "$f" ] || continue
  cp "$f" "$fuzz/regressions/$(basename "$f").png"
  echo "kept $(basename "$f") in converter/fuzz/regressions/"
done
exit $status
