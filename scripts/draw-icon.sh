#!/usr/bin/env bash
# Draws the application icon (resources/velmora.png): a picture frame turning into a
# strip of film. Run by hand when the icon changes; the result is committed.
set -euo pipefail
out=${1:-$(dirname "$0")/../resources/velmora.png}
convert -size 128x128 xc:none \
  -fill '#1f5f8b' -draw 'roundrectangle 4,16 124,112 14,14' \
  -fill '#ffffff' -draw 'rectangle 14,28 114,100' \
  -fill '#f2b134' -draw 'circle 44,52 44,40' \
  -fill '#3a9d5d' -draw 'polygon 14,100 50,62 74,86 90,70 114,100' \
  -fill '#1f5f8b' -draw 'rectangle 12,18 116,24' -draw 'rectangle 12,104 116,110' \
  -fill '#ffffff' -draw 'rectangle 20,19 28,23' -draw 'rectangle 40,19 48,23' -draw 'rectangle 60,19 68,23' \
  -draw 'rectangle 80,19 88,23' -draw 'rectangle 100,19 108,23' \
  -draw 'rectangle 20,105 28,109' -draw 'rectangle 40,105 48,109' -draw 'rectangle 60,105 68,109' \
  -draw 'rectangle 80,105 88,109' -draw 'rectangle 100,105 108,109' \
  -strip "$out"
