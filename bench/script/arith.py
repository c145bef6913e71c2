def arith():
    s = 0
    for r in range(30):
        for i in range(1000000):
            s = (s + i * 3) % 1000
    return s

print("bench-start", flush=True)
bench_result = arith()
print("bench-end", flush=True)
print(bench_result)
