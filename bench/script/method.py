import time
class Counter:
    def bump(self, by):
        return by + 1
def calls():
    obj = Counter()
    n = 0
    for i in range(200000):
        n = obj.bump(n)
    return n

bench_start = time.perf_counter()
bench_result = calls()
bench_time = (time.perf_counter() - bench_start) * 1000
print(bench_result)
print("time %d" % bench_time)
