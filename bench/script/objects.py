import sys

class World:
    def __init__(self):
        self.objects = []
        self.fired = 0
        self.checksum = 0

class Ship:
    def __init__(self, x, speed, cooldown):
        self.x, self.speed, self.cooldown = x, speed, cooldown
    def update(self, world, index):
        self.x = (self.x + self.speed) % 1000
        self.cooldown -= 1
        if self.cooldown <= 0:
            self.cooldown = 5
            world.objects.append(Bullet(self.x, 20))
            world.fired += 1

class Rock:
    def __init__(self, x, spin):
        self.x, self.spin = x, spin
    def update(self, world, index):
        self.x = (self.x + 1) % 1000
        self.spin = (self.spin + 7) % 360

class Bullet:
    def __init__(self, x, life):
        self.x, self.life = x, life
    def update(self, world, index):
        self.x = (self.x + 9) % 1000
        self.life -= 1
        if self.life <= 0:
            world.checksum = (world.checksum + self.x) % 1000000
            del world.objects[index]

def run(frames):
    world = World()
    objects = world.objects
    for i in range(100):
        objects.append(Ship(i * 10, i % 4 + 1, i % 5))
        objects.append(Rock(i * 3, 0))
    for f in range(frames):
        # Backwards, so objects removed or added during the frame do not disturb the walk.
        for i in range(len(objects) - 1, -1, -1):
            objects[i].update(world, i)
    total = 0
    for obj in objects:
        total = (total + obj.x) % 1000000
    return "%d %d %d %d" % (total, len(objects), world.fired, world.checksum)

size = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
print("bench-start", flush=True)
bench_result = run(size)
print("bench-end", flush=True)
print(bench_result)
