import time
def build():
    s = ""
    for i in range(20000):
        s = s + "ab"
    return len(s)

bench_start = time.perf_counter()
bench_result = build()
bench_time = (time.perf_counter() - bench_start) * 1000
print(bench_result)
print("time %d" % bench_time)
