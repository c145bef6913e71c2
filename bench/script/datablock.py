import sys

# Datablocks by name; a derived one inherits the fields it does not set.
datablocks = {}
def datablock(name, parent, **fields):
    data = dict(datablocks[parent]) if parent else {}
    data.update(fields)
    datablocks[name] = data
datablock("Grunt", None, speed=2, damage=3, range=1, faction="horde")
datablock("Archer", "Grunt", damage=2, range=5)
datablock("Knight", None, speed=3, damage=6, range=1, faction="realm")
datablock("Scout", "Knight", speed=5, damage=1)

class Unit:
    def __init__(self, datablock, x):
        self.datablock = datablock
        self.x = x

def turn(units, t):
    dealt = 0
    for unit in units:
        data = datablocks[unit.datablock]
        unit.x = (unit.x + data["speed"]) % 1000
        if (unit.x + t) % data["range"] == 0:
            if data["faction"] == "horde":
                dealt += data["damage"]
            else:
                dealt += data["damage"] * 2
    return dealt

def run(turns):
    kinds = ["Grunt", "Archer", "Knight", "Scout"]
    units = [Unit(kinds[i % 4], i) for i in range(200)]
    dealt = 0
    for t in range(turns):
        dealt = (dealt + turn(units, t)) % 1000000
    travel = 0
    for unit in units:
        travel = (travel + unit.x) % 1000000
    return "%d %d" % (travel, dealt)

size = int(sys.argv[1]) if len(sys.argv) > 1 else 24000
print("bench-start", flush=True)
bench_result = run(size)
print("bench-end", flush=True)
print(bench_result)
