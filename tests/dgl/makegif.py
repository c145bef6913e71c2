#!/usr/bin/env python3
"""Writes a small GIF whose one frame carries its own (local) colour map.

    makegif.py OUT SCREEN_W SCREEN_H LEFT TOP W H [BACKGROUND]

The global map is red, blue; the frame's local map is green, yellow, white, and its
pixels cycle through the three. The LZW data uses literal codes only, with a clear code
before the code width would grow.
"""
import struct, sys

def lzw_literal(indices, min_code=2):
    clear, end = 1 << min_code, (1 << min_code) + 1
    width = min_code + 1
    codes, run = [clear], 0
    for i in indices:
        codes.append(i)
        run += 1
        if run == (1 << width) - (1 << min_code) - 3:
            codes.append(clear)
            run = 0
    codes.append(end)
    bits, nbits, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 255)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 255)
    blocks = bytearray([min_code])
    for k in range(0, len(out), 255):
        chunk = out[k:k + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\0")

def main():
    out, sw, sh, left, top, w, h = sys.argv[1], *map(int, sys.argv[2:8])
    bg = int(sys.argv[8]) if len(sys.argv) > 8 else 0
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", sw, sh, 0x80, bg, 0))  # global map of 2
    data += bytes([255, 0, 0, 0, 0, 255])
    data += b"," + struct.pack("<HHHHB", left, top, w, h, 0x81)  # local map of 4
    data += bytes([0, 255, 0, 255, 255, 0, 255, 255, 255, 0, 0, 0])
    data += lzw_literal([(x + y) % 3 for y in range(h) for x in range(w)])
    data += b";"
    open(out, "wb").write(data)

main()
