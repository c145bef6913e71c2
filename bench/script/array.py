def fill():
    arr = {}
    for i in range(100000):
        arr["arr" + str(i)] = i
    return arr["arr99999"]
print(fill())
