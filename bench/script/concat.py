def build():
    s = ""
    for i in range(20000):
        s = s + "ab"
    return len(s)
print(build())
