#!/usr/bin/env python3
"""Tile layer files from a writer made from the block tables, loaded by the engine.

    tile_files.py ORVANE_TEST_K2D

The engine first saves two template files: an empty 1x1 layer (its "2DSO" block is the
prefix before the 42-byte "2DTL" header and its single 0 byte) and a 1x1 layer with one
static tile (its tile physics block is taken as the physics of every written cell). This
script then writes "2DTL" version 2 and version 3 files with static, animated and test
tiles, custom data, scripts, flips and collision flags; the engine loads them, compares
every cell with expected.txt and saves them again; the re-saved files must parse back to
the same cells.
"""
import os, struct, subprocess, sys, tempfile

COLLISION_SQUARE = "%d 1.000000 1.000000 4 -1.000000 -1.000000 1.000000 -1.000000 1.000000 1.000000 -1.000000 1.000000 "

# (x, y, kind, fields, flipX, flipY, script, actioned, custom, collision), x outer, y inner.
CELLS = [
    (0, 0, "static", ("TileFrames", 1), 1, 0, "", 0, "", 0),
    (0, 1, "animated", ("TileAnim", 0), 0, 1, "Boom();", 0, "Door Red", 1),
    (1, 0, "static", ("TileFrames", 1), 0, 0, "", 0, "Key", 0),
    (1, 1, "active", ("k2dTestTile", "TestTileData"), 1, 1, "", 0, "", 1),
    (2, 0, "animated", ("TileAnim", 0), 0, 0, "Hello();", 1, "", 0),
    (2, 1, "animated", ("TileAnim", 1), 0, 0, "", 0, "", 0),
]
COUNT_X, COUNT_Y = 3, 2


def string(text):
    data = text.encode("latin-1")
    return struct.pack("<B", len(data)) + data


def layer_file(prefix, physics, version):
    out = bytearray(prefix)
    out += b"2DTL" + struct.pack("<III", version, COUNT_X, COUNT_Y)
    out += struct.pack("<ff", 2.0, 2.0) + struct.pack("<BB", 0, 0) + struct.pack("<ffff", 0, 0, 0, 0)
    cells = {(c[0], c[1]): c for c in CELLS}
    for x in range(COUNT_X):
        for y in range(COUNT_Y):
            c = cells.get((x, y))
            if not c:
                out += b"\0"
                continue
            _, _, kind, fields, fx, fy, script, actioned, custom, collision = c
            out += b"\1"
            if kind == "static":
                out += struct.pack("<I", 0) + string(fields[0]) + struct.pack("<I", fields[1])
            elif kind == "animated":
                out += struct.pack("<I", 1) + string(fields[0]) + struct.pack("<B", fields[1])
            else:
                out += struct.pack("<I", 2) + string(fields[0]) + string(fields[1])
                out += b"2DAT" + struct.pack("<I", 1) + b"2DAT" + struct.pack("<If", 1, 0.25)
            out += physics
            if version >= 3:
                out += string(custom)
            out += string(script) + struct.pack("<BBBB", actioned, collision, fx, fy)
    return bytes(out)


def expected_lines():
    lines = []
    for x, y, kind, fields, fx, fy, script, actioned, custom, collision in CELLS:
        if kind == "static":
            kind_text = "static %s %d" % fields
        elif kind == "animated":
            kind_text = "animated %s" % fields[0]
        else:
            kind_text = "active %s" % fields[0]
        lines.append("%d %d|%s|%d %d|%s|%s|%s" % (x, y, kind_text, fx, fy, script, custom, COLLISION_SQUARE % collision))
    return "".join(l + "\n" for l in lines)


class Reader:
    def __init__(self, data, pos):
        self.data, self.pos = data, pos

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise ValueError("file ends early at byte %d" % self.pos)
        v = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return v[0] if len(v) == 1 else v

    def string(self):
        n = self.take("<B")
        s = self.data[self.pos:self.pos + n].decode("latin-1")
        self.pos += n
        return s


def parse(data, physics_size):
    r = Reader(data, data.index(b"2DTL"))
    assert r.take("<4s") == b"2DTL"
    assert r.take("<I") == 3, "files are written as version 3"
    cx, cy = r.take("<II")
    r.take("<ffBBffff")
    cells = []
    for x in range(cx):
        for y in range(cy):
            if not r.take("<B"):
                continue
            t = r.take("<I")
            if t == 0:
                kind, fields = "static", (r.string(), r.take("<I"))
            elif t == 1:
                kind, fields = "animated", (r.string(), r.take("<B"))
            else:
                kind, fields = "active", (r.string(), r.string())
                for _ in range(2):
                    assert r.take("<4sI") == (b"2DAT", 1)
                r.take("<f")
            r.pos += physics_size
            custom = r.string()
            script = r.string()
            actioned, collision, fx, fy = r.take("<BBBB")
            cells.append((x, y, kind, fields, fx, fy, script, actioned, custom, collision))
    if r.pos != len(data):
        raise ValueError("%d bytes left over" % (len(data) - r.pos))
    return cells


def main():
    test = sys.argv[1]
    with tempfile.TemporaryDirectory() as d:
        env = dict(os.environ, ORVANE_TILE_DIR=d)
        run = lambda f: subprocess.run([test, "--gtest_filter=" + f], env=env, capture_output=True, text=True, timeout=240)
        r = run("TileFiles.WriteTemplates")
        if r.returncode:
            sys.exit("templates failed:\n" + r.stdout[-3000:])
        empty = open(os.path.join(d, "empty.tl"), "rb").read()
        one = open(os.path.join(d, "one.tl"), "rb").read()
        # An empty layer writes 42 bytes plus one per cell after its scene-object block.
        assert empty[-43:-39] == b"2DTL" and empty[-1:] == b"\0", "empty layer layout"
        prefix = empty[:-43]
        p = one.index(b"2DTL")
        start = p + 42 + 1 + 4 + len(string("TileFrames")) + 4
        physics = one[start:len(one) - 6]
        assert physics[:4] == b"2DPH" or len(physics) > 8, "physics block found"
        for version in (2, 3):
            open(os.path.join(d, "v%d.tl" % version), "wb").write(layer_file(prefix, physics, version))
        open(os.path.join(d, "expected.txt"), "w").write(expected_lines())
        r = run("TileFiles.LoadWrittenFiles")
        if r.returncode or "[  PASSED  ] 1 test" not in r.stdout:
            sys.exit("loading written files failed:\n" + r.stdout[-4000:])
        for version in (2, 3):
            got = parse(open(os.path.join(d, "resaved-v%d.tl" % version), "rb").read(), len(physics))
            want = []
            for c in CELLS:
                c = list(c)
                c[7] = 0  # the load resets the layer: actioned flags cleared
                if version == 2:
                    c[8] = ""
                want.append(tuple(c))
            if got != want:
                sys.exit("re-saved v%d differs:\n got %r\nwant %r" % (version, got, want))
    print("tile files: v2 and v3 written, loaded and re-saved")


if __name__ == "__main__":
    main()
