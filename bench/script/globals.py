g = 0
gi = 0
while gi < 500000:
    g = g + 1
    gi = gi + 1
print(g)
