#!/usr/bin/env python3
"""Writes an 8-bit greyscale PNG with a transparency chunk (ImageMagick drops it).

    makepng.py OUT W H TRANSPARENT_GREY

Pixel (x, y) has grey (x * 16 + y * 40) % 256; pixels of the transparent grey become
clear when the file is read with its transparency.
"""
import struct, sys, zlib

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

out, w, h, key = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
raw = b"".join(b"\0" + bytes((x * 16 + y * 40) % 256 for x in range(w)) for y in range(h))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0))
png += chunk(b"tRNS", struct.pack(">H", key)) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(out, "wb").write(png)
