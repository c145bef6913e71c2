#!/usr/bin/env python3
"""Reads the sprite blocks the sprite tests save with a reader written from the block tables.

    sprite_blocks.py ORVANE_TEST_K2D

The sprite tests write their saved blocks into the folder named by ORVANE_SAVE_SEEDS; each
must parse completely: "2DSS" v3 (flag, then name and frame when set), "2DAS" v4 (end flag,
then a "2DAC" v1 block: finished, then auto-restore, last name when set, current name),
"2DSV" v1 (count, polygon scale, fill flag, fill and line colours, the vertices).
"""
import os, struct, subprocess, sys, tempfile


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise ValueError("block ends early at byte %d" % self.pos)
        values = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return values[0] if len(values) == 1 else values

    def string(self):
        n = self.take("<B")
        text = self.data[self.pos:self.pos + n]
        if len(text) != n:
            raise ValueError("string ends early")
        self.pos += n
        return text.decode("latin-1")

    def header(self, letters, version):
        got = self.data[self.pos:self.pos + 4]
        self.pos += 4
        if got != letters.encode():
            raise ValueError("header %r, want %s" % (got, letters))
        v = self.take("<I")
        if v != version:
            raise ValueError("%s version %d, want %d" % (letters, v, version))


def controller(r):
    r.header("2DAC", 1)
    out = {"finished": r.take("<B")}
    if not out["finished"]:
        out["autoRestore"] = r.take("<B")
        if out["autoRestore"]:
            out["last"] = r.string()
        out["current"] = r.string()
    return out


def static_sprite(r):
    r.header("2DSS", 3)
    out = {"hasImageMap": r.take("<B")}
    if out["hasImageMap"]:
        out["imageMap"] = r.string()
        out["frame"] = r.take("<I")
    return out


def shape_vector(r):
    r.header("2DSV", 1)
    count = r.take("<I")
    out = {"count": count, "scale": r.take("<2f"), "fill": r.take("<B"),
           "fillColour": r.take("<4B"), "lineColour": r.take("<4B")}
    out["vertices"] = [r.take("<2f") for _ in range(count)]
    return out


def animated_sprite(r):
    r.header("2DAS", 4)
    return {"endReported": r.take("<B"), "controller": controller(r)}


EXPECTED = {
    "static_empty": (static_sprite, {"hasImageMap": 0}),
    "static_map": (static_sprite, {"hasImageMap": 1, "imageMap": "SpriteMap", "frame": 3}),
    "animated_playing": (animated_sprite, {"endReported": 0,
                                            "controller": {"finished": 0, "autoRestore": 0, "current": "SpriteAnim"}}),
    # Channels are c x 255 + 0.5, truncated.
    "shape_square": (shape_vector, {"count": 4, "scale": (0.5, 0.25), "fill": 1,
                                    "fillColour": tuple(int(c * 255 + 0.5) for c in (0.25, 0.6, 0.8, 0.2)),
                                    "lineColour": tuple(int(c * 255 + 0.5) for c in (1, 0, 0.5, 1)),
                                    "vertices": [(-1, -1), (1, -1), (1, 1), (-1, 1)]}),
}


def main():
    with tempfile.TemporaryDirectory(prefix="orvane-blocks-") as folder:
        env = dict(os.environ, ORVANE_SAVE_SEEDS=folder)
        subprocess.run([sys.argv[1], "--gtest_filter=StaticSprite.*:AnimatedSprite.*:ShapeVector.*"], env=env,
                       capture_output=True, check=True, timeout=300)
        failures = []
        for name, (parse, want) in EXPECTED.items():
            try:
                with open(os.path.join(folder, name), "rb") as f:
                    data = f.read()
                r = Reader(data)
                got = parse(r)
                if r.pos != len(data):
                    failures.append("%s: %d bytes left over" % (name, len(data) - r.pos))
                if got != want:
                    failures.append("%s: %s, want %s" % (name, got, want))
            except (OSError, ValueError) as e:
                failures.append("%s: %s" % (name, e))
    if failures:
        print("\n".join(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
