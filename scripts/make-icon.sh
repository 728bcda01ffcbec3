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
    -depth 8 -strip "PNG32:$work/256.png"
for size in 48 32 16; do
    "$convert" "$work/256.png" -filter Lanczos -resize ${size}x${size} -depth 8 -strip "PNG32:$work/$size.png"
done
# Every installer carries the icon, so the images from 32 pixels up are kept as
# PNG (which Windows reads in icons since Vista): some 10 KB less than bitmaps.
# The 16-pixel one stays a bitmap, the form every reader of icons knows.
"$convert" "$work/16.png" "$work/16.ico"
python3 - "$work" "$root/app/devudo.ico" <<'PY'
import struct, sys
work, out = sys.argv[1], sys.argv[2]
ico16 = open(f"{work}/16.ico", "rb").read()
size16, offset16 = struct.unpack_from("<II", ico16, 14)
images = [(16, ico16[offset16:offset16 + size16])]
images += [(n, open(f"{work}/{n}.png", "rb").read()) for n in (32, 48, 256)]
head = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
body = b""
for n, data in images:
    head += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset + len(body))
    body += data
open(out, "wb").write(head + body)
PY
echo "Written: $root/app/devudo.ico"
