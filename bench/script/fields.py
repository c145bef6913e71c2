import time
class Thing:
    pass
def move():
    obj = Thing()
    obj.x = 0
    obj.vx = 1
    for i in range(500000):
        obj.x = obj.x + obj.vx
    return obj.x

bench_start = time.perf_counter()
bench_result = move()
bench_time = (time.perf_counter() - bench_start) * 1000
print(bench_result)
print("time %d" % bench_time)
