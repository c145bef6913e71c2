#!/usr/bin/env python3
# Writes scrollerTickTable.inc: the scroll offsets of a 10 x 4 scroller with repeats 2 x 1.5
# and scroll speeds 5 and -7 over 100 ticks of 32 ms, every operation rounded to 32-bit floats
# as the engine computes them. Each row: offset x, y, before x, y, after x, y after the tick.
#   python3 tests/K2D/scroller_ticks.py > tests/K2D/scrollerTickTable.inc
import math, struct

def f(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]

def tick(step, s):
    offset, before, after = s
    offset = f(offset + step)
    before, after = after, offset
    b, a = math.fmod(before, 1.0), math.fmod(after, 1.0)
    if (step > 0 and b < a) or (step <= 0 and b > a):
        offset = after = a
        before = b
    return offset, before, after

def lit(v):
    text = "%.9g" % v
    return text + ("f" if "." in text or "e" in text else ".0f")

elapsed = f(0.032)
steps = [f(f(f(f(2) / f(10)) * f(5)) * elapsed), f(f(f(f(1.5) / f(4)) * f(-7)) * elapsed)]
axes = [(0.0, 0.0, 0.0), (0.0, 0.0, 0.0)]
print("// Made by scroller_ticks.py: offset x, y, before x, y, after x, y after each tick.")
for _ in range(100):
    axes = [tick(steps[i], axes[i]) for i in range(2)]
    row = [axes[0][0], axes[1][0], axes[0][1], axes[1][1], axes[0][2], axes[1][2]]
    print("{" + ", ".join(lit(v) for v in row) + "},")
