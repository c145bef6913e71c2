def loop():
    v = 0
    for r in range(4):
        v = 0
        i = 0
        while i < 8000000:
            v = v + 1
            i = i + 1
    return v

print("bench-start", flush=True)
bench_result = loop()
print("bench-end", flush=True)
print(bench_result)
