import time
def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)

bench_start = time.perf_counter()
bench_result = fib(27)
bench_time = (time.perf_counter() - bench_start) * 1000
print(bench_result)
print("time %d" % bench_time)
