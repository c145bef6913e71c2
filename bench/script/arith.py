def arith():
    s = 0
    for i in range(1000000):
        s = (s + i * 3) % 1000
    return s
print(arith())
