
print("bench-start", flush=True)
g = 0
gi = 0
while gi < 10000000:
    g = g + 1
    gi = gi + 1
print("bench-end", flush=True)
print(g)
