#!/usr/bin/env bash
# Makes the seed files of the image and material-list fuzz targets (run from anywhere;
# needs ImageMagick, cjpeg, gifsicle and python3). The files are kept in the repository;
# this script records how they were made.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 5x3 gradient:red-blue -depth 8 "$tmp/src.ppm"

mkdir -p png jpeg gif bmp bm8 dbm materiallist
convert "$tmp/src.ppm" -define png:color-type=2 png/rgb.png
convert "$tmp/src.ppm" -alpha set -define png:color-type=6 png/rgba.png
convert "$tmp/src.ppm" -colorspace Gray -depth 2 png/grey2.png
convert "$tmp/src.ppm" -define png:color-type=3 -interlace PNG png/palette-interlaced.png
convert "$tmp/src.ppm" -depth 16 png/rgb16.png
python3 ../../tests/dgl/makepng.py png/grey-trns.png 4 3 40

cjpeg -outfile jpeg/rgb.jpg "$tmp/src.ppm"
cjpeg -grayscale -outfile jpeg/grey.jpg "$tmp/src.ppm"
cjpeg -progressive -outfile jpeg/progressive.jpg "$tmp/src.ppm"
cjpeg -restart 1 -optimize -outfile jpeg/restart.jpg "$tmp/src.ppm"

convert "$tmp/src.ppm" "$tmp/plain.gif"
gifsicle --interlace -o gif/interlaced.gif "$tmp/plain.gif"
gifsicle -S 8x6 -p 2,2 -o gif/offset.gif "$tmp/plain.gif"
python3 ../../tests/dgl/makegif.py gif/local-map.gif 8 6 6 5 3 2 1

convert "$tmp/src.ppm" -type TrueColor BMP3:bmp/rgb.bmp
convert "$tmp/src.ppm" -type TrueColor bmp/rgb-v5.bmp
convert -size 5x4 plasma:fractal -seed 1 -colors 20 -type Palette -compress None BMP3:bmp/palette.bmp

python3 - <<'PY'
import struct
pal = struct.pack("<II", 0, 1) + bytes(range(256)) * 4
# .bm8: size, width, height, bytes per pixel, levels, offsets, palette, pixels (2x2 and 1x1)
open("bm8/two-levels.bm8", "wb").write(struct.pack("<IIIII", 5, 2, 2, 1, 2) + struct.pack("<II", 0, 4) + pal + bytes(5))
# .dbm: ignored, format, size, pixels, width, height, levels, 12 offsets [, palette]
def dbm(fmt, size, w, h, offsets, palette=b""):
    offs = offsets + [0xFFFFFFFF] * (12 - len(offsets))
    return struct.pack("<III", 0, fmt, size) + bytes(size) + struct.pack("<III", w, h, len(offsets)) + struct.pack("<12I", *offs) + palette
open("dbm/rgb.dbm", "wb").write(dbm(2, 15, 2, 2, [0, 12]))
open("dbm/rgba.dbm", "wb").write(dbm(3, 20, 2, 2, [0, 16]))
open("dbm/palette.dbm", "wb").write(dbm(0, 4, 2, 2, [0], pal))
open("materiallist/binary.dml", "wb").write(b"\x01" + struct.pack("<I", 2) + b"\x09dir/a.png\x01b")
open("materiallist/text.dml", "wb").write(b"x\r\ny\\z\r\n\r\nw\r\n")
PY
