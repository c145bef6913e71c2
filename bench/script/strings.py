import sys

def record(r):
    return " ".join("w%d" % ((r * 7 + k * 13) % 101) for k in range(12))

def run(records):
    total = 0
    for r in range(records):
        line = record(r)
        for word in line.split(" "):
            total += len(word)
            if word == "w42":
                total += 1000
        total = (total + len(line.replace("w1", "x"))) % 1000000
    return total

size = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
print("bench-start", flush=True)
bench_result = run(size)
print("bench-end", flush=True)
print(bench_result)
