import time

bench_start = time.perf_counter()
g = 0
gi = 0
while gi < 500000:
    g = g + 1
    gi = gi + 1
bench_time = (time.perf_counter() - bench_start) * 1000
print(g)
print("time %d" % bench_time)
