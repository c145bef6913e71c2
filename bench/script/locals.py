import time
def loop():
    v = 0
    i = 0
    while i < 500000:
        v = v + 1
        i = i + 1
    return v

bench_start = time.perf_counter()
bench_result = loop()
bench_time = (time.perf_counter() - bench_start) * 1000
print(bench_result)
print("time %d" % bench_time)
