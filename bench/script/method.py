class Counter:
    def bump(self, by):
        return by + 1
def calls():
    obj = Counter()
    n = 0
    for r in range(10):
        n = 0
        for i in range(1000000):
            n = obj.bump(n)
    return n

print("bench-start", flush=True)
bench_result = calls()
print("bench-end", flush=True)
print(bench_result)
