#!/usr/bin/env bash
# Draws the pictures that ship in the program folder:
#   resources/Samples/frame1.png .. frame8.png  a ball bouncing once on a strip of lawn,
#       on a see-through sky, with a soft half-transparent shadow (one loop of 8 frames);
#   resources/HAND-M.CUR  the hand shown over push buttons (32x32 cursor, hot spot at the
#       tip of the pointing finger);
#   resources/drag.ico    the pointer shown while a row of the list is dragged (32x32
#       icon: an up-and-down arrow, its centre is the hot spot).
# Run by hand when a picture changes; the results are committed. Needs ImageMagick.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
res=${1:-$here/../resources}
mkdir -p "$res/Samples"
# No time stamps or other varying chunks, so a re-run gives the same bytes.
png_opts=(-strip -define png:exclude-chunks=date,time)

# --- Samples -------------------------------------------------------------------------
W=240 H=180 ground=150 radius=22 top=40
for frame in 1 2 3 4 5 6 7 8; do
  # One bounce per loop: on the ground at frame 1, highest at frame 5.
  read -r cy rx ry shadow alpha < <(awk -v f="$frame" -v g="$ground" -v r="$radius" -v t="$top" 'BEGIN {
      s = (f - 1) / 8.0; u = 2 * s - 1; lift = 1 - u * u         # 0 on the ground, 1 at the top
      bottom = g - lift * (g - t - 2 * r)
      squash = (f == 1) ? 0.18 : 0                              # flattened where it lands
      rx = r * (1 + squash); ry = r * (1 - squash)
      printf "%d %d %d %d %.2f\n", bottom - ry, rx, ry, r * (1.3 - 0.6 * lift), 0.45 - 0.3 * lift }')
  cx=$((W / 2))
  convert -size ${W}x${H} xc:none \
    -fill '#6fbf4a' -draw "rectangle 0,$((ground + 4)) $((W - 1)),$((H - 1))" \
    -fill '#5aa63a' -draw "rectangle 0,$((ground + 4)) $((W - 1)),$((ground + 8))" \
    -fill "rgba(20,40,20,$alpha)" -draw "ellipse $cx,$((ground + 5)) $shadow,$((shadow / 4)) 0,360" \
    -fill '#d8432f' -stroke '#8c2318' -strokewidth 2 -draw "ellipse $cx,$cy $rx,$ry 0,360" \
    -stroke none -fill '#f0a830' -draw "ellipse $cx,$cy $((rx * 2 / 3)),$((ry / 5)) 0,360" \
    -fill 'rgba(255,255,255,0.75)' -draw "ellipse $((cx - rx / 3)),$((cy - ry / 3)) $((rx / 4)),$((ry / 6)) 0,360" \
    "${png_opts[@]}" "PNG32:$res/Samples/frame$frame.png"
done

# --- Pointers ------------------------------------------------------------------------
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The hand: every part drawn twice, first a little larger in black (the outline), then
# in white; then the creases between the fingers.
hand_parts=(
  -draw 'roundrectangle 9,1 13,16 2,2'      # the pointing finger
  -draw 'roundrectangle 13,9 17,18 2,2'
  -draw 'roundrectangle 17,10 21,19 2,2'
  -draw 'roundrectangle 21,12 24,20 1,1'
  -draw 'roundrectangle 9,14 24,28 3,3'     # the palm
  -draw 'polygon 10,19 5,14 3,16 9,26'      # the thumb
)
convert -size 32x32 xc:none \
  -fill black -stroke black -strokewidth 2 "${hand_parts[@]}" \
  -stroke none -fill white "${hand_parts[@]}" \
  -stroke black -strokewidth 1 -draw 'line 13,12 13,17' -draw 'line 17,12 17,18' -draw 'line 21,14 21,19' \
  "${png_opts[@]}" "PNG32:$tmp/hand.png"
convert "$tmp/hand.png" "$tmp/hand.ico"
# An icon and a cursor file differ in the header's type word (1 icon, 2 cursor) and in
# bytes 4 to 7 of the image entry, which a cursor uses for its hot spot (x, y).
cp "$tmp/hand.ico" "$res/HAND-M.CUR"
printf '\x02\x00' | dd of="$res/HAND-M.CUR" bs=1 seek=2 conv=notrunc status=none
printf '\x0b\x00\x01\x00' | dd of="$res/HAND-M.CUR" bs=1 seek=10 conv=notrunc status=none

# The drag pointer: a double-headed vertical arrow.
arrow='polygon 16,2 24,11 19,11 19,21 24,21 16,30 8,21 13,21 13,11 8,11'
convert -size 32x32 xc:none \
  -fill black -stroke black -strokewidth 2 -draw "$arrow" \
  -stroke none -fill white -draw "$arrow" \
  "${png_opts[@]}" "PNG32:$tmp/drag.png"
convert "$tmp/drag.png" "$res/drag.ico"
