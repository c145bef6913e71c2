import sys

class Monster:
    def damage(self, level):
        return level + 1
    def armor(self):
        return 2

class Goblin(Monster):
    def damage(self, level):
        return super().damage(level) + 2

class Orc(Monster):
    def damage(self, level):
        return super().damage(level) * 2
    def armor(self):
        return super().armor() + 3

class Troll(Monster):
    def armor(self):
        return super().armor() * 4

def enrage():
    """The package: Orc's damage wrapped, calling through to the original."""
    original = Orc.damage
    def damage(self, level):
        return original(self, level) + 5
    Orc.damage = damage
    return lambda: setattr(Orc, "damage", original)

def round_of(monsters, level):
    total = 0
    for m in monsters:
        total += m.damage(level) - m.armor()
    return total

def run(rounds):
    monsters = []
    for i in range(30):
        monsters += [Goblin(), Orc(), Troll()]
    total, calm = 0, None
    for r in range(rounds):
        if r == rounds / 2:
            calm = enrage()
        total = (total + round_of(monsters, r % 10)) % 1000000
    if calm:
        calm()
    return total

size = int(sys.argv[1]) if len(sys.argv) > 1 else 32000
print("bench-start", flush=True)
bench_result = run(size)
print("bench-end", flush=True)
print(bench_result)
