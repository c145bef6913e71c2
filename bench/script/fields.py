class Thing:
    pass
def move():
    obj = Thing()
    obj.x = 0
    obj.vx = 1
    for r in range(24):
        obj.x = 0
        for i in range(1000000):
            obj.x = obj.x + obj.vx
    return obj.x

print("bench-start", flush=True)
bench_result = move()
print("bench-end", flush=True)
print(bench_result)
