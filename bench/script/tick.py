class Mover:
    def __init__(self, pos):
        self.x = 0
        self.y = 0
        self.hits = 0
        self.pos = pos
    def tick(self):
        self.x = self.x + 1
        self.y = self.y + 2
        if self.pos.split(" ")[1] == "mid":
            self.hits = self.hits + 1

movers = [Mover("p %s %d" % ("mid" if i % 3 == 0 else "edge", i)) for i in range(1000)]

def run():
    for t in range(800):
        for obj in movers:
            obj.tick()
    total = 0
    for obj in movers:
        total = total + obj.x + obj.y + obj.hits
    return total

print("bench-start", flush=True)
bench_result = run()
print("bench-end", flush=True)
print(bench_result)
