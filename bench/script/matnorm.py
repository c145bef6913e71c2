import math, sys

def eval_a(i, j):
    return 1 / ((i + j) * (i + j + 1) / 2 + i + 1)

def multiply_av(n, v, out):
    for i in range(n):
        out[i] = sum(eval_a(i, j) * v[j] for j in range(n))

def multiply_atv(n, v, out):
    for i in range(n):
        out[i] = sum(eval_a(j, i) * v[j] for j in range(n))

def multiply_atav(n, v, out, tmp):
    multiply_av(n, v, tmp)
    multiply_atv(n, tmp, out)

def run(n):
    u = [1.0] * n
    v = [0.0] * n
    tmp = [0.0] * n
    for k in range(10):
        multiply_atav(n, u, v, tmp)
        multiply_atav(n, v, u, tmp)
    vbv = sum(u[i] * v[i] for i in range(n))
    vv = sum(v[i] * v[i] for i in range(n))
    return "%.4f" % math.sqrt(vbv / vv)

size = int(sys.argv[1]) if len(sys.argv) > 1 else 400
print("bench-start", flush=True)
bench_result = run(size)
print("bench-end", flush=True)
print(bench_result)
