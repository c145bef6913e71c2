#!/usr/bin/env python3
"""Optimal route costs on seeded random grids, from networkx, for the path grid's A* test.

Writes 300 random 24 x 24 grids (25% blocked tiles, 10% with weights 1-9) with route
requests between distinct walkable tiles, for each of: diagonal moves on and off, corners cut
or not. Each request carries networkx's optimal cost on the same neighbour graph (a step costs
1 or 1.414214 plus the weight of the tile it enters; the destination's weight is not counted),
or -1 when there is no route. Then runs the engine's test over the file.

    astar_networkx.py ORVANE_TEST_K2D
"""
import os, random, subprocess, sys, tempfile

import networkx as nx

SIZE, GRIDS, PAIRS = 24, 300, 3
AXIS = [(0, -1), (1, 0), (0, 1), (-1, 0)]
DIAGONAL = [(1, -1), (1, 1), (-1, 1), (-1, -1)]


def make_grid(rng):
    rows = []
    for _ in range(SIZE):
        row = ""
        for _ in range(SIZE):
            r = rng.random()
            row += "#" if r < 0.25 else str(rng.randint(1, 9)) if r < 0.35 else "."
        rows.append(row)
    return rows


def graph(rows, diagonal, cut):
    walk = lambda x, y: 0 <= x < SIZE and 0 <= y < SIZE and rows[y][x] != "#"
    weight = lambda x, y: int(rows[y][x]) if rows[y][x].isdigit() else 0
    g = nx.DiGraph()
    for y in range(SIZE):
        for x in range(SIZE):
            if not walk(x, y):
                continue
            g.add_node((x, y))
            for dx, dy in AXIS + (DIAGONAL if diagonal else []):
                nx_, ny = x + dx, y + dy
                if not walk(nx_, ny):
                    continue
                step = 1.0
                if dx and dy:
                    if not cut and not (walk(x + dx, y) and walk(x, y + dy)):
                        continue
                    step = 1.414214
                g.add_edge((x, y), (nx_, ny), weight=step + weight(nx_, ny))
    return g, weight


def main():
    test = sys.argv[1]
    rng = random.Random(20261215)
    fd, path = tempfile.mkstemp(prefix="astar-cases-", suffix=".txt")
    found = missing = 0
    with os.fdopen(fd, "w") as out:
        for _ in range(GRIDS):
            rows = make_grid(rng)
            free = [(x, y) for y in range(SIZE) for x in range(SIZE) if rows[y][x] != "#"]
            lines = []
            for diagonal in (1, 0):
                for cut in (0, 1):
                    g, weight = graph(rows, diagonal, cut)
                    for _ in range(PAIRS):
                        s, d = rng.sample(free, 2)
                        try:
                            cost = nx.dijkstra_path_length(g, s, d) - weight(*d)
                            found += 1
                        except nx.NetworkXNoPath:
                            cost = -1
                            missing += 1
                        lines.append("%d %d %d %d %d %d %.6f" % (s + d + (diagonal, cut, cost)))
            out.write("grid %d %d %s\n%d\n" % (SIZE, SIZE, " ".join(rows), len(lines)))
            out.write("\n".join(lines) + "\n")
    print("%d requests with a route, %d without" % (found, missing))
    try:
        env = dict(os.environ, ORVANE_ASTAR_CASES=path)
        run = subprocess.run([test, "--gtest_filter=PathGrid.OptimalAgainstNetworkx"], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    finally:
        os.unlink(path)
    sys.stdout.write(run.stdout)
    if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout or "SKIPPED" in run.stdout:
        sys.exit("the engine's routes differ from networkx")


if __name__ == "__main__":
    main()
