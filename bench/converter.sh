#!/usr/bin/env bash
# png2swf benchmark: wall time, peak memory and output size against ffmpeg's SWF paths on
# the same frames, and against a decode + deflate floor, all measured in this one run.
#
#   bench/converter.sh                  full run (100 x 640x480 and 50 x 1920x1080 per kind)
#   QUICK=1 bench/converter.sh          a tenth of the frames, for a smoke run
#   LEVELS="1 4 6 9" bench/converter.sh also compare deflate levels (size and time)
#   ONLY=animations bench/converter.sh  only the animation and unrelated-photo sets
#
# Frame kinds (fixed seeds, so every run converts the same frames): synthetic test
# pattern with some transparency, photo-like (a smooth zoom, scaled up, with grain) and
# noise. Ratios below 1 mean png2swf is faster or smaller.
# Animation sets (30 x 1280x720 each): a 160x120 sprite moving over a still picture, and a
# still fractal with light noise in every frame, against ffmpeg's flashsv (which stores
# changed blocks only); unrelated photos against png2swf --whole-frames (every image
# whole as a lossless bitmap, which is how png2swf wrote every movie before it stored
# only changes and coded bitmaps as PNG).
# Wall times need an otherwise idle machine; CPU seconds (user + sys) are also shown,
# and the decode/deflate floor is measured in CPU time of one thread, so the CPU ratio
# stays meaningful on a busy machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target png2swf png2swf_bench_tool >/dev/null
png2swf=$build/png2swf
tool=$build/bench/png2swf_bench_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc)

small=100 large=50
if [ -n "${QUICK:-}" ]; then small=10 large=5; fi

gen() {  # kind width height count folder
  local kind=$1 w=$2 h=$3 n=$4 dir=$5 src
  mkdir -p "$dir"
  case $kind in
    synthetic) src="testsrc=size=${w}x${h}:rate=25,format=rgba,colorkey=color=black:similarity=0.2:blend=0.3" ;;
    photo) src="mandelbrot=size=$((w / 4))x$((h / 4)):rate=25,scale=${w}x${h}:flags=bicubic,noise=alls=4:allf=t:all_seed=1" ;;
    noisy) src="color=gray:size=${w}x${h}:rate=25,noise=alls=100:allf=t+u:all_seed=1" ;;
  esac
  ffmpeg -v error -nostdin -f lavfi -i "$src" -frames:v "$n" "$dir/img%03d.png"
}

# measure NAME OUTPUT COMMAND... : appends "name wall_s peak_kb bytes cpu_s" to $results
measure() {
  local name=$1 out=$2
  shift 2
  rm -f "$out"
  /usr/bin/time -f "%e %M %U %S" -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" || {
    echo "  $name failed: $(tail -1 "$work/err.txt")"
    return 0
  }
  read -r secs kb user sys <"$work/time.txt"
  local bytes=0
  [ -n "$out" ] && [ -f "$out" ] && bytes=$(stat -c %s "$out")
  echo "$name $secs $kb $bytes $(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" >>"$results"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "n/a" }'; }
field() { awk -v n="$1" -v f="$2" '$1 == n { print $f }' "$results"; }

echo "png2swf benchmark ($cores cores; $(ffmpeg -version | head -1 | cut -d' ' -f1-3))"
for size in "640 480 $small" "1920 1080 $large"; do
  [ "${ONLY:-}" = animations ] && break
  set -- $size
  w=$1 h=$2 n=$3
  for kind in synthetic photo noisy; do
    dir=$work/$kind-$w
    gen "$kind" "$w" "$h" "$n" "$dir"
    results=$work/results-$kind-$w
    : >"$results"
    files=("$dir"/img*.png)
    in_mb=$(du -cb "${files[@]}" | tail -1 | awk '{ printf "%.1f", $1 / 1e6 }')
    measure png2swf "$work/ours.swf" "$png2swf" -r 2 "${files[@]}" -o "$work/ours.swf"
    measure png2swf_embed "$work/embed.swf" "$png2swf" --embed-png -r 2 "${files[@]}" -o "$work/embed.swf"
    measure ffmpeg_flashsv "$work/flashsv.swf" ffmpeg -v error -nostdin -y -framerate 2 -i "$dir/img%03d.png" -c:v flashsv "$work/flashsv.swf"
    measure ffmpeg_copy "$work/copy.swf" ffmpeg -v error -nostdin -y -framerate 2 -i "$dir/img%03d.png" -c:v copy "$work/copy.swf"
    measure ffmpeg_flv1 "$work/flv1.swf" ffmpeg -v error -nostdin -y -framerate 2 -i "$dir/img%03d.png" -c:v flv1 -q:v 2 "$work/flv1.swf"
    dec=$("$tool" decode libpng "${files[@]}")
    dec_spng=$("$tool" decode libspng "${files[@]}")
    read -r defl defl_bytes < <("$tool" deflate 0 "${files[@]}")
    floor=$(awk -v a="$dec" -v b="$defl" -v c="$cores" 'BEGIN { printf "%.3f", (a + b) / c }')

    echo
    echo "== $kind, $n frames of ${w}x${h} ($in_mb MB of PNG)"
    printf "  %-16s %9s %9s %9s %11s\n" tool "wall s" "CPU s" "peak MB" "output MB"
    while read -r name secs kb bytes cpu; do
      printf "  %-16s %9.2f %9.2f %9.1f %11.2f\n" "$name" "$secs" "$cpu" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
        "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')"
    done <"$results"
    echo "  decode only (libpng, 1 core): ${dec} s; libspng: ${dec_spng} s (libspng/libpng $(ratio "$dec_spng" "$dec"))"
    echo "  deflate only (png2swf's levels, 1 core): ${defl} s; floor (decode + deflate) / $cores cores: ${floor} s"
    echo "  ratios: png2swf/flashsv time $(ratio "$(field png2swf 2)" "$(field ffmpeg_flashsv 2)")," \
      "size $(ratio "$(field png2swf 4)" "$(field ffmpeg_flashsv 4)");" \
      "embed/copy time $(ratio "$(field png2swf_embed 2)" "$(field ffmpeg_copy 2)")," \
      "size $(ratio "$(field png2swf_embed 4)" "$(field ffmpeg_copy 4)");" \
      "png2swf/floor time $(ratio "$(field png2swf 2)" "$floor")," \
      "CPU $(ratio "$(field png2swf 5)" "$(awk -v a="$dec" -v b="$defl" 'BEGIN { print a + b }')")"

    if [ -n "${LEVELS:-}" ]; then
      for level in $LEVELS; do
        read -r t b < <("$tool" deflate "$level" "${files[@]}")
        echo "  deflate level $level: ${t} s, $(awk -v x="$b" 'BEGIN { printf "%.2f", x / 1e6 }') MB"
      done
    fi
    [ "$w" = 1920 ] || rm -rf "$dir"
  done
done


# Animations, and unrelated photos: goals against flashsv and against whole frames.
# cpu_ratio and wall ratio per tool pair; peak memory of png2swf as well.
anim=30
gen_set() {  # kind folder
  local dir=$2
  mkdir -p "$dir"
  ffmpeg -v error -nostdin -y -f lavfi -i "mandelbrot=size=320x180,scale=1280x720:flags=bicubic" -frames:v 1 "$work/still.png"
  case $1 in
    sprite) ffmpeg -v error -nostdin -loop 1 -i "$work/still.png" -f lavfi -i "testsrc=size=160x120:rate=25" \
      -filter_complex "[0][1]overlay=x='40+n*30':y='100+n*12',format=rgb24" -frames:v "$anim" "$dir/img%03d.png" ;;
    fractal) ffmpeg -v error -nostdin -loop 1 -i "$work/still.png" -vf "noise=alls=4:allf=t,format=rgb24" \
      -frames:v "$anim" "$dir/img%03d.png" ;;
    unrelated) ffmpeg -v error -nostdin -f lavfi -i "mandelbrot=size=320x180:rate=25,scale=1280x720:flags=bicubic,noise=alls=4:allf=t:all_seed=1" \
      -vf "select='not(mod(n\\,12))',format=rgb24" -fps_mode passthrough -frames:v "$anim" "$dir/img%03d.png" ;;
  esac
}
for kind in sprite fractal unrelated; do
  dir=$work/anim-$kind
  gen_set "$kind" "$dir"
  results=$work/results-anim-$kind
  : >"$results"
  files=("$dir"/img*.png)
  measure png2swf "$work/ours.swf" "$png2swf" -r 25 "${files[@]}" -o "$work/ours.swf"
  measure whole_frames "$work/whole.swf" "$png2swf" --whole-frames -r 25 "${files[@]}" -o "$work/whole.swf"
  measure ffmpeg_flashsv "$work/flashsv.swf" ffmpeg -v error -nostdin -y -framerate 25 -i "$dir/img%03d.png" -c:v flashsv "$work/flashsv.swf"
  echo
  echo "== $kind: ${#files[@]} frames of 1280x720"
  printf "  %-16s %9s %9s %9s %11s\n" tool "wall s" "CPU s" "peak MB" "output MB"
  while read -r name secs kb bytes cpu; do
    printf "  %-16s %9.2f %9.2f %9.1f %11.2f\n" "$name" "$secs" "$cpu" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
      "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')"
  done <"$results"
  for peer in ffmpeg_flashsv whole_frames; do
    echo "  png2swf/$peer: size $(ratio "$(field png2swf 4)" "$(field $peer 4)")," \
      "wall time $(ratio "$(field png2swf 2)" "$(field $peer 2)"), CPU $(ratio "$(field png2swf 5)" "$(field $peer 5)")," \
      "peak memory $(ratio "$(field png2swf 3)" "$(field $peer 3)")"
  done
  case $kind in
    sprite) echo "  goal against flashsv: size at most 0.30" ;;
    fractal) echo "  goal against flashsv: size at most 0.80, time at most 0.50 (wall on an idle machine, else CPU)" ;;
  esac
  rm -rf "$dir"
done
[ "${ONLY:-}" = animations ] && exit 0

# Memory must not grow with the number of frames: the same 1920x1080 frames, 5 vs all.
echo
echo "== peak memory against frame count (photo, 1920x1080)"
files=("$work/photo-1920"/img*.png)
results=$work/results-memory
: >"$results"
measure few "$work/few.swf" "$png2swf" "${files[@]:0:5}" -o "$work/few.swf"
measure all "$work/all.swf" "$png2swf" "${files[@]}" -o "$work/all.swf"
echo "  5 frames: $(awk -v k="$(field few 3)" 'BEGIN { printf "%.1f", k / 1024 }') MB;" \
  "${#files[@]} frames: $(awk -v k="$(field all 3)" 'BEGIN { printf "%.1f", k / 1024 }') MB" \
  "(ratio $(ratio "$(field all 3)" "$(field few 3)"))"
