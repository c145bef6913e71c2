#!/usr/bin/env python3
"""Picking on unrotated tile layers against a model of the pan split and wrap rules.

    tile_pick.py ORVANE_TEST_K2D

Writes 2,000 random cases (grid and tile sizes, layer place and size, pans, wrap flags and
a point) plus the documented corner cases, runs the TilePick test on them and compares each
answer with the model. Points within 0.001 of a cell boundary or the layer's edge are drawn
again: there single and double precision may round to either side.
"""
import math, os, random, subprocess, sys, tempfile


def split(p):
    if p >= 0:
        n = math.floor(p)
        return n, p - n
    f = p - math.trunc(p) + 1
    return math.trunc(p - f + 0.5) - 1, f


def pick(case):
    cx, cy, tsx, tsy, px, py, w, h, panx, pany, wrapx, wrapy, x, y = case
    nx, fx = split(panx / tsx)
    ny, fy = split(pany / tsy)
    ox, oy = px - w / 2 - fx * tsx, py - h / 2 - fy * tsy
    u, v = x - ox, y - oy
    if u < 0 or v < 0 or u >= w or v >= h:
        return None, False
    ku, kv = math.trunc(u / tsx), math.trunc(v / tsy)
    near = lambda a: abs(a - round(a)) < 1e-3
    close = near(u / tsx) or near(v / tsy) or u < 1e-3 or v < 1e-3 or w - u < 1e-3 or h - v < 1e-3
    if not wrapx and not 0 <= nx + ku < cx:
        return None, close
    if not wrapy and not 0 <= ny + kv < cy:
        return None, close
    return ((nx % cx + ku) % cx, (ny % cy + kv) % cy), close


def main():
    rng = random.Random(2027)
    # The documented corners: corner 0, just left of it, and a half-tile negative pan with wrap.
    cases = [
        (4, 3, 2.0, 2.0, 4.0, 3.0, 8.0, 6.0, 0.0, 0.0, 0, 0, 0.0, 0.0),
        (4, 3, 2.0, 2.0, 4.0, 3.0, 8.0, 6.0, 0.0, 0.0, 0, 0, -0.01, 0.5),
        (4, 3, 2.0, 2.0, 4.0, 3.0, 8.0, 6.0, -1.0, 0.0, 1, 0, 0.01, 0.5),
    ]
    while len(cases) < 2003:
        cx, cy = rng.randint(1, 9), rng.randint(1, 9)
        tsx, tsy = rng.choice([1.0, 2.0, 2.5, 4.0]), rng.choice([1.0, 2.0, 3.0, 0.5])
        w, h = rng.choice([cx * tsx, rng.randint(1, 40) * 0.5]), rng.choice([cy * tsy, rng.randint(1, 40) * 0.5])
        px, py = rng.randint(-20, 20) * 0.5, rng.randint(-20, 20) * 0.5
        panx = rng.randint(-400, 400) * tsx / 8
        pany = rng.randint(-400, 400) * tsy / 8
        wrapx, wrapy = rng.randint(0, 1), rng.randint(0, 1)
        x = px + rng.uniform(-0.6, 0.6) * w
        y = py + rng.uniform(-0.6, 0.6) * h
        x, y = float("%.4f" % x), float("%.4f" % y)
        case = (cx, cy, tsx, tsy, px, py, w, h, panx, pany, wrapx, wrapy, x, y)
        if pick(case)[1]:
            continue
        cases.append(case)
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "cases.txt")
        with open(path, "w") as f:
            for c in cases:
                f.write(" ".join(repr(v) for v in c) + "\n")
        r = subprocess.run([sys.argv[1], "--gtest_filter=TilePick.CasesFromModel"], capture_output=True, text=True,
                           env=dict(os.environ, ORVANE_PICK_CASES=path), timeout=240)
        if r.returncode or "[  PASSED  ] 1 test" not in r.stdout:
            sys.exit("the pick run failed:\n" + r.stdout[-3000:])
        got = open(path + ".out").read().split("\n")[:-1]
    if len(got) != len(cases):
        sys.exit("%d answers for %d cases" % (len(got), len(cases)))
    wrong = 0
    for c, g in zip(cases, got):
        cell = pick(c)[0]
        want = "-" if cell is None else "%d %d" % cell
        if g != want:
            wrong += 1
            if wrong <= 10:
                print("case %s: engine %r, model %r" % (c, g, want))
    if wrong:
        sys.exit("%d of %d picks differ from the model" % (wrong, len(cases)))
    for c, want in zip(cases[:3], ["0 0", "-", "3 0"]):
        assert got[cases.index(c)] == want, (c, want)
    print("pickTile agrees with the model on %d points" % len(cases))


if __name__ == "__main__":
    main()
