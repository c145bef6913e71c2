def build():
    s = ""
    for i in range(6000000):
        s = s + "ab"
    return len(s)

print("bench-start", flush=True)
bench_result = build()
print("bench-end", flush=True)
print(bench_result)
