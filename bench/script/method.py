class Counter:
    def bump(self, by):
        return by + 1
def calls():
    obj = Counter()
    n = 0
    for i in range(200000):
        n = obj.bump(n)
    return n
print(calls())
