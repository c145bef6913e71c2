import time
def arith():
    s = 0
    for i in range(1000000):
        s = (s + i * 3) % 1000
    return s

bench_start = time.perf_counter()
bench_result = arith()
bench_time = (time.perf_counter() - bench_start) * 1000
print(bench_result)
print("time %d" % bench_time)
