import heapq, itertools, sys

# Events in a heap ordered by time and then by posting order.
queue = []
posted = itertools.count()
now = 0
thinks = 0
end_time = 0

def schedule(delay, fn, *args):
    heapq.heappush(queue, (now + delay, next(posted), fn, args))

class Actor:
    def __init__(self, seed):
        self.seed = seed
        self.state = 0
    def think(self):
        global thinks
        thinks += 1
        self.seed = (self.seed * 421 + 1663) % 7919
        self.state = (self.state + self.seed) % 1000
        delay = self.seed % 50 + 1
        if now + delay <= end_time:
            schedule(delay, self.think)

def run(span):
    global now, end_time
    actors = [Actor(i + 1) for i in range(200)]
    end_time = now + span
    for i, actor in enumerate(actors):
        schedule(i % 50 + 1, actor.think)
    while queue:
        now, _, fn, args = heapq.heappop(queue)
        fn(*args)
    total = 0
    for actor in actors:
        total = (total + actor.state) % 1000000
    return "%d %d" % (thinks, total)

size = int(sys.argv[1]) if len(sys.argv) > 1 else 40000
print("bench-start", flush=True)
bench_result = run(size)
print("bench-end", flush=True)
print(bench_result)
