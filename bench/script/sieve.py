import sys

def sieve(limit):
    flags = [True] * limit
    count = 0
    for i in range(2, limit):
        if flags[i]:
            count += 1
            for k in range(i + i, limit, i):
                flags[k] = False
    return count

def run(passes):
    count = 0
    for p in range(passes):
        count = sieve(20000)
    return count * passes

size = int(sys.argv[1]) if len(sys.argv) > 1 else 450
print("bench-start", flush=True)
bench_result = run(size)
print("bench-end", flush=True)
print(bench_result)
