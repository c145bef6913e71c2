#!/usr/bin/env python3
"""Reads a ".uft" font cache on its own, from the format alone, and checks it.

    uft_read.py FILE   prints "glyphs N, sheets S, mapped M"; exit status 1 on any fault

Every field is decoded; each sheet is cut out at its PNG end chunk, inflated here to check
its size, and handed to pngcheck; the remap table must agree with the glyph records.
"""
import os, struct, subprocess, sys, tempfile, zlib

def main(path):
    data = open(path, "rb").read()
    pos = 0
    def take(fmt):
        nonlocal pos
        vals = struct.unpack_from(fmt, data, pos)
        pos += struct.calcsize(fmt)
        return vals
    faults = []
    (version,) = take("<I")
    if version != 3:
        faults.append("version %d" % version)
    (n,) = take("<B")
    face = data[pos:pos + n].decode("latin-1"); pos += n
    size, charset, height, baseline, ascent, descent = take("<6I")
    (glyph_count,) = take("<I")
    glyphs = [take("<H7i") for _ in range(glyph_count)]
    (sheet_count,) = take("<I")
    with tempfile.TemporaryDirectory() as tmp:
        for i in range(sheet_count):
            start = pos
            if data[pos:pos + 8] != b"\x89PNG\r\n\x1a\n":
                faults.append("sheet %d: no PNG signature" % i)
                break
            pos += 8
            idat = b""
            while True:
                (length,) = struct.unpack_from(">I", data, pos)
                kind = data[pos + 4:pos + 8]
                body = data[pos + 8:pos + 8 + length]
                if kind == b"IHDR":
                    w, h, depth, ctype = struct.unpack_from(">IIBB", body)
                    if (w, h, depth, ctype) != (256, 256, 8, 0):
                        faults.append("sheet %d: %dx%d depth %d type %d" % (i, w, h, depth, ctype))
                elif kind == b"IDAT":
                    idat += body
                pos += 12 + length
                if kind == b"IEND":
                    break
            if len(zlib.decompress(idat)) != 257 * 256:
                faults.append("sheet %d: wrong pixel data size" % i)
            png = os.path.join(tmp, "sheet%d.png" % i)
            open(png, "wb").write(data[start:pos])
            check = subprocess.run(["pngcheck", "-q", png], capture_output=True, text=True)
            if check.returncode != 0:
                faults.append("sheet %d: pngcheck: %s" % (i, check.stdout.strip()))
    cur_x, cur_y, cur_sheet, first, last = take("<5I")
    remap = {}
    if last >= first:
        (packed_len,) = take("<I")
        raw = zlib.decompress(data[pos:pos + packed_len]); pos += packed_len
        if len(raw) != (last - first + 1) * 4:
            faults.append("remap: %d bytes for %d entries" % (len(raw), last - first + 1))
        for i, (g,) in enumerate(struct.iter_unpack(">i", raw)):
            if g != -1:
                remap[first + i] = g
    if pos != len(data):
        faults.append("%d bytes after the remap table" % (len(data) - pos))

    # Every glyph is mapped once, every mapping names a glyph, every image lies in its sheet.
    used = sorted(remap.values())
    if used != list(range(glyph_count)):
        faults.append("remap entries do not name each glyph once")
    for i, (sheet, x, y, w, h, ox, oy, adv) in enumerate(glyphs):
        if sheet == 0xFFFF:
            continue
        if sheet >= sheet_count or x < 0 or y < 0 or w < 0 or h < 0 or x + w > 256 or y + h > 256:
            faults.append("glyph %d: sheet %d rect %d %d %d %d" % (i, sheet, x, y, w, h))
    if remap and (min(remap) != first or max(remap) != last):
        faults.append("mapped range %x-%x but first/last %x-%x" % (min(remap), max(remap), first, last))

    print("face %r size %d height %d baseline %d" % (face, size, height, baseline))
    print("glyphs %d, sheets %d, mapped %d" % (glyph_count, sheet_count, len(remap)))
    for f in faults:
        print("fault:", f)
    return 1 if faults else 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
