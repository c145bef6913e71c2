def loop():
    v = 0
    i = 0
    while i < 500000:
        v = v + 1
        i = i + 1
    return v
print(loop())
