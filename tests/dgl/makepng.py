#!/usr/bin/env python3
"""Writes an 8-bit greyscale PNG with a transparency chunk (ImageMagick drops it).

    makepng.py OUT W H TRANSPARENT_GREY [TRAILING_MB [INTERLACE]]

Pixel (x, y) has grey (x * 16 + y * 40) % 256; pixels of the transparent grey become
clear when the file is read with its transparency. With TRAILING_MB the compressed image
data goes on past the image's last row with that many megabytes of zeros (about a kilobyte
of file each), as a hostile file would; INTERLACE 1 writes an Adam7 interlaced image.
"""
import struct, sys, zlib

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

def adam7(w, h, pixel):
    rows = []
    for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)):
        xs = range(x0, w, dx)
        if len(xs) == 0:
            continue
        rows += [b"\0" + bytes(pixel(x, y) for x in xs) for y in range(y0, h, dy)]
    return b"".join(rows)

out, w, h, key = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
trailing = int(sys.argv[5]) if len(sys.argv) > 5 else 0
interlace = int(sys.argv[6]) if len(sys.argv) > 6 else 0
pixel = lambda x, y: (x * 16 + y * 40) % 256
if interlace:
    raw = adam7(w, h, pixel)
else:
    raw = b"".join(b"\0" + bytes(pixel(x, y) for x in range(w)) for y in range(h))
if trailing:
    # After a full flush the compressor starts afresh, so one compressed megabyte of zeros
    # can be repeated; the stream ends with an empty final stored block and the checksum.
    c = zlib.compressobj(9)
    megabyte = bytes(1 << 20)
    data = c.compress(raw) + c.flush(zlib.Z_FULL_FLUSH)
    block = c.compress(megabyte) + c.flush(zlib.Z_FULL_FLUSH)
    adler = zlib.adler32(raw)
    for _ in range(trailing):
        adler = zlib.adler32(megabyte, adler)
    idat = data + block * trailing + b"\x01\x00\x00\xff\xff" + struct.pack(">I", adler)
else:
    idat = zlib.compress(raw)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, interlace))
png += chunk(b"tRNS", struct.pack(">H", key)) + chunk(b"IDAT", idat) + chunk(b"IEND", b"")
open(out, "wb").write(png)
