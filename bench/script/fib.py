def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)

print("bench-start", flush=True)
bench_result = fib(34)
print("bench-end", flush=True)
print(bench_result)
