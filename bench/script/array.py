def fill():
    arr = {}
    for i in range(500000):
        arr["arr" + str(i)] = i
    return arr["arr499999"]

print("bench-start", flush=True)
bench_result = fill()
print("bench-end", flush=True)
print(bench_result)
