import sys

def fill(data, n, seed):
    for i in range(n):
        seed = (seed * 421 + 1663) % 999983
        data[i] = seed

def quick_sort(data, lo, hi):
    while lo < hi:
        pivot = data[(lo + hi) // 2]
        i, j = lo, hi
        while i <= j:
            while data[i] < pivot:
                i += 1
            while data[j] > pivot:
                j -= 1
            if i <= j:
                data[i], data[j] = data[j], data[i]
                i += 1
                j -= 1
        # The smaller part by recursion, the larger one by the loop.
        if j - lo < hi - i:
            quick_sort(data, lo, j)
            lo = i
        else:
            quick_sort(data, i, hi)
            hi = j

def run(rounds):
    n = 20000
    total = 0
    data = [0] * n
    for r in range(rounds):
        fill(data, n, r + 1)
        quick_sort(data, 0, n - 1)
        for i in range(0, n, 97):
            total = (total + data[i] % 1000 * (i % 7)) % 1000000
    return total

size = int(sys.argv[1]) if len(sys.argv) > 1 else 40
print("bench-start", flush=True)
bench_result = run(size)
print("bench-end", flush=True)
print(bench_result)
