#!/usr/bin/env bash
# Draws the program's icon (app/devudo.ico: 16, 32, 48 and 256 pixels) with
# ImageMagick: a blue tile with an open white box and an orange arrow going
# into it. Run again only to change the design; the result is committed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
convert=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$convert" -size 256x256 xc:none \
    -fill '#1f5fae' -draw 'roundrectangle 8,8 247,247 44,44' \
    -fill '#2c74c9' -draw 'roundrectangle 8,8 247,128 44,44' -draw 'rectangle 8,90 247,128' \
    -fill white -draw 'polygon 52,124 204,124 204,220 52,220' \
    -fill '#d9e4f2' -draw 'polygon 52,124 204,124 180,150 76,150' \
    -fill '#f39c1f' -draw 'polygon 104,28 152,28 152,92 182,92 128,146 74,92 104,92' \
    -depth 8 "PNG32:$work/256.png"
for size in 48 32 16; do
    "$convert" "$work/256.png" -filter Lanczos -resize ${size}x${size} -depth 8 "PNG32:$work/$size.png"
done
"$convert" "$work/16.png" "$work/32.png" "$work/48.png" "$work/256.png" "$root/app/devudo.ico"
echo "Written: $root/app/devudo.ico"
