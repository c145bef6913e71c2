import time
def fill():
    arr = {}
    for i in range(100000):
        arr["arr" + str(i)] = i
    return arr["arr99999"]

bench_start = time.perf_counter()
bench_result = fill()
bench_time = (time.perf_counter() - bench_start) * 1000
print(bench_result)
print("time %d" % bench_time)
