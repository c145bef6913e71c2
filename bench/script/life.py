import sys

def seed(w, h):
    cell = [[0] * h for x in range(w)]
    s = 1
    for y in range(h):
        for x in range(w):
            s = (s * 421 + 1663) % 7919
            cell[x][y] = 1 if s % 3 == 0 else 0
    return cell

def step(cell, w, h):
    nxt = [[0] * h for x in range(w)]
    for y in range(h):
        up = (y + h - 1) % h
        down = (y + 1) % h
        for x in range(w):
            left = (x + w - 1) % w
            right = (x + 1) % w
            n = (cell[left][up] + cell[x][up] + cell[right][up] + cell[left][y] +
                 cell[right][y] + cell[left][down] + cell[x][down] + cell[right][down])
            nxt[x][y] = 1 if n == 3 or (n == 2 and cell[x][y] == 1) else 0
    return nxt

def run(generations):
    w, h = 48, 48
    cell = seed(w, h)
    for g in range(generations):
        cell = step(cell, w, h)
    alive = 0
    for y in range(h):
        for x in range(w):
            alive += cell[x][y]
    return alive

size = int(sys.argv[1]) if len(sys.argv) > 1 else 1200
print("bench-start", flush=True)
bench_result = run(size)
print("bench-end", flush=True)
print(bench_result)
