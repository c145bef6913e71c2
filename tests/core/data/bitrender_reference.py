#!/usr/bin/env python3
"""Writes bitrender_cases.txt beside this script: seeded random strips and triangle lists of
integer points (some outside the mask) with the 64 x 64 one-bit masks this reference fills
for them, written from the rasteriser's description alone. tests/core/bitRender_test.cpp
fills the same cases and compares every word.

    python3 tests/core/data/bitrender_reference.py

Each line: kind (S strip, L list), the point count and points (x y), the index count and
indices, then the mask's 128 words in hex (row y's two words at 2y and 2y + 1; pixel x is
bit x mod 32 of word x / 32).
"""
import os, random

DIM = 64


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def edge_x(p, q, y):
    return p[0] + trunc_div((q[0] - p[0]) * (y - p[1]), q[1] - p[1])


def set_span(mask, y, x0, x1):
    if not 0 <= y < DIM:
        return
    for x in range(max(x0, 0), min(x1, DIM - 1) + 1):
        mask[y * (DIM // 32) + x // 32] |= 1 << (x % 32)


def fill(mask, a, b, c):
    top, mid, bottom = sorted([a, b, c], key=lambda p: p[1])
    if top[1] == bottom[1]:
        set_span(mask, top[1], min(a[0], b[0], c[0]), max(a[0], b[0], c[0]))
        return
    for y in range(top[1], bottom[1] + 1):
        long_x = edge_x(top, bottom, y)
        if y < mid[1] or (y == mid[1] and top[1] < mid[1]):
            short_x = edge_x(top, mid, y)
        elif mid[1] < bottom[1]:
            short_x = edge_x(mid, bottom, y)
        else:
            short_x = mid[0]
        set_span(mask, y, min(long_x, short_x), max(long_x, short_x))


def faces(a, b, c):
    return (c[1] - b[1]) * (a[0] - b[0]) <= (a[1] - b[1]) * (c[0] - b[0])


def strips(points, indices):
    mask = [0] * (DIM * DIM // 32)
    if len(indices) >= 3:
        slot = [indices[0], indices[1]]
        for k in range(2, len(indices)):
            n = indices[k]
            A, B, C = points[slot[0]], points[slot[1]], points[n]
            if len({slot[0], slot[1], n}) == 3 and faces(A, B, C):
                fill(mask, A, B, C)
            slot[k % 2] = n
    return mask


def lists(points, indices):
    mask = [0] * (DIM * DIM // 32)
    for k in range(0, len(indices) - 2, 3):
        A, B, C = (points[i] for i in indices[k:k + 3])
        if faces(A, B, C):
            fill(mask, A, B, C)
    return mask


def main():
    rng = random.Random(57)
    lines = []
    for case in range(60):
        kind = "S" if case % 2 == 0 else "L"
        points = [(rng.randint(-16, 80), rng.randint(-16, 80)) for _ in range(rng.randint(3, 8))]
        if case % 10 == 4:  # points sharing rows
            points = [(x, points[0][1] if i % 2 else y) for i, (x, y) in enumerate(points)]
        indices = [rng.randrange(len(points)) for _ in range(rng.randint(3, 12))]
        mask = strips(points, indices) if kind == "S" else lists(points, indices)
        fields = [kind, str(len(points))] + ["%d %d" % p for p in points] + [str(len(indices))] + \
                 [str(i) for i in indices] + ["%08x" % w for w in mask]
        lines.append(" ".join(fields))
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "bitrender_cases.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
