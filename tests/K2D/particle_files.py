#!/usr/bin/env python3
"""Particle files against a reader and a writer built from the block tables, and births
against a model of the emission accumulator.

    particle_files.py ORVANE_TEST_K2D

1. Writes emitter files by hand: version 4, a truncated particle table, a particle count of
   2^31 with 40 bytes left, orientation mode 7, and one good file with one particle. The
   particle tests load them (ORVANE_PARTICLE_FILES) and must refuse the bad ones cleanly.
2. Runs the particle tests, which save their files and birth ticks (ORVANE_SAVE_SEEDS).
3. Parses the copy of a playing effect whose two emitters hold live particles: the effect and
   emitter graph names in list order, one record per live particle, colours equal to the keyed
   colour graphs at each particle's stored life within 1/255; the copy of the loaded copy holds
   the same values. The bounce copy holds a particle moving up after it met the floor.
4. Compares the birth ticks with the accumulator model, in 32-bit floats.
"""
import math, os, struct, subprocess, sys, tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_files import MOUNT, OBJECT, PHYSICS_V5  # noqa: E402

EFFECT_GRAPHS = ("particlelife_scale quantity_scale sizex_scale sizey_scale speed_scale spin_scale "
                 "fixedforce_scale randommotion_scale visibility_scale emissionforce_base emissionforce_var "
                 "emissionangle_base emissionangle_var emissionarc_base emissionarc_var").split()
EMITTER_GRAPHS = ("particlelife_base particlelife_var quantity_base quantity_var sizex_base sizex_var sizex_life "
                  "sizey_base sizey_var sizey_life speed_base speed_var speed_life spin_base spin_var spin_life "
                  "fixedforce_base fixedforce_var fixedforce_life randommotion_base randommotion_var "
                  "randommotion_life emissionforce_base emissionforce_var emissionangle_base emissionangle_var "
                  "emissionarc_base emissionarc_var red_life green_life blue_life visibility_life").split()
EMITTER_FIELDS = [("quad", "8f"), ("accumulator", "f"), ("stopped", "B"), ("fixedAspect", "B"),
                  ("forceDir", "2f"), ("forceAngle", "f"), ("orientation", "I"), ("alignOffset", "f"),
                  ("keepAligned", "B"), ("randomOffset", "f"), ("randomArc", "f"), ("fixedOffset", "f"),
                  ("type", "I"), ("pivot", "2f"), ("useEffectEmission", "B"), ("linkRotation", "B"),
                  ("intense", "B"), ("single", "B"), ("attachPosition", "B"), ("attachRotation", "B"),
                  ("firstInFront", "B"), ("stoppedAgain", "B"), ("blending", "B"), ("src", "I"), ("dst", "I"),
                  ("collision", "B")]
PARTICLE = [("lifetime", "f"), ("age", "f"), ("position", "2f"), ("motion", "2f"), ("angle", "f"),
            ("corners", "8f"), ("matrix", "4f"), ("lastSize", "2f"), ("size", "2f"), ("current", "4f"),
            ("birth", "6f"), ("colour", "4B")]


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, code):
        fmt = "<" + code
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise ValueError("ends early at byte %d" % self.pos)
        values = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return values[0] if len(values) == 1 else values

    def string(self):
        n = self.take("B")
        self.pos += n
        return self.data[self.pos - n:self.pos].decode("latin-1")

    def header(self, letters, versions):
        got = self.data[self.pos:self.pos + 4]
        self.pos += 4
        version = self.take("I")
        if got != letters.encode() or version not in versions:
            raise ValueError("%r v%d where %s was due" % (got, version, letters))
        return version

    def fields(self, layout):
        return {name: self.take(code) for name, code in layout}


def graph(r):
    r.header("2DGF", (2,))
    g = {"repeat": r.take("f"), "scale": r.take("f"), "maxTime": r.take("f"), "min": r.take("f"),
         "max": r.take("f"), "default": r.take("f")}
    g["keys"] = [r.take("2f") for _ in range(r.take("I"))]
    return g


def graph_list(r):
    names, graphs = [], {}
    for _ in range(r.take("I")):
        names.append(r.string())
        graphs[names[-1]] = graph(r)
    selected = r.string() if r.take("B") else None
    return names, graphs, selected


def controller(r):
    r.header("2DAC", (1,))
    c = {"finished": r.take("B")}
    if not c["finished"]:
        c["autoRestore"] = r.take("B")
        if c["autoRestore"]:
            c["last"] = r.string()
        c["current"] = r.string()
    return c


def emitter(r):
    r.header("2DPE", (3,))
    names, graphs, selected = graph_list(r)
    e = {"graphNames": names, "graphs": graphs, "selected": selected, "name": r.string()}
    e.update(r.fields(EMITTER_FIELDS))
    e["usingAnimation"] = r.take("B")
    if e["usingAnimation"]:
        e["controller"] = controller(r)
        e["animation"] = r.string()
    else:
        e["imageMap"] = r.string()
        e["frame"] = r.take("I")
    e["particles"] = []
    for _ in range(r.take("I")):
        p = r.fields(PARTICLE)
        if e["usingAnimation"]:
            p["controller"] = controller(r)
        e["particles"].append(p)
    return e


def scene_object(r):
    o = {"key": r.take("I")}
    r.header("2DSO", (11,))
    o.update(r.fields([(n, c) for n, c, v in OBJECT if v <= 11]))
    r.header("2DPM", (5,))
    ph = r.fields(PHYSICS_V5)
    ph["polygon"] = [r.take("2f") for _ in range(ph["points"])]
    ph["name"] = r.string()
    o["physics"] = ph
    if r.take("B"):
        o["mount"] = r.fields([(n, c) for n, c, v in MOUNT if v <= 11])
    return o


def effect_copy(data):
    r = Reader(data)
    scene_object(r)
    r.header("2DPF", (2,))
    names, graphs, selected = graph_list(r)
    fx = {"graphNames": names, "graphs": graphs, "selected": selected, "collisions": r.take("B")}
    fx["emitters"] = [emitter(r) for _ in range(r.take("I"))]
    fx.update(r.fields([("playing", "B"), ("age", "f"), ("waiting", "B"), ("kill", "B"), ("mode", "I"),
                        ("lifeTime", "f")]))
    if r.pos != len(data):
        raise ValueError("%d bytes left over" % (len(data) - r.pos))
    return fx


def graph_value(g, t):
    """Evaluation of a keyed graph, as the graph tables describe it."""
    keys = g["keys"]
    if abs(t) < 0.0001 or len(keys) < 2:
        v = keys[0][1]
    else:
        t = min(max(t, 0.0), g["maxTime"]) * g["repeat"]
        t = math.fmod(t, g["maxTime"] + 0.0001)
        if keys[-1][0] <= t:
            v = keys[-1][1]
        else:
            i = next(i for i, k in enumerate(keys) if t <= k[0])
            if abs(keys[i][0] - t) < 0.0001:
                v = keys[i][1]
            else:
                f = (t - keys[i - 1][0]) / (keys[i][0] - keys[i - 1][0])
                v = (1 - f) * keys[i - 1][1] + f * keys[i][1]
    return v * g["scale"]


def clamped(g, v):
    return min(max(v, g["min"]), g["max"])


def check_copy(fx, failures, label):
    if fx["graphNames"] != EFFECT_GRAPHS:
        failures.append("%s: effect graphs %s" % (label, fx["graphNames"]))
    if len(fx["emitters"]) != 2 or not fx["playing"]:
        failures.append("%s: %d emitters, playing %d" % (label, len(fx["emitters"]), fx["playing"]))
        return
    looks = [(e["usingAnimation"], e.get("imageMap"), e.get("animation")) for e in fx["emitters"]]
    if looks != [(0, "PartMap", None), (1, None, "PartAnim")]:
        failures.append("%s: looks %s" % (label, looks))
    visibility_scale = fx["graphs"]["visibility_scale"]
    for e in fx["emitters"]:
        if e["graphNames"] != EMITTER_GRAPHS:
            failures.append("%s: emitter graphs %s" % (label, e["graphNames"]))
        if not e["particles"]:
            failures.append("%s: %s holds no particle" % (label, e["name"]))
        g = e["graphs"]
        for p in e["particles"]:
            f = p["age"] / p["lifetime"]
            want = [clamped(g[n], graph_value(g[n], f)) for n in ("red_life", "green_life", "blue_life")]
            want.append(clamped(g["visibility_life"],
                                graph_value(g["visibility_life"], f) * graph_value(visibility_scale, f)))
            got = [c / 255 for c in p["colour"]]
            if any(abs(a - b) > 1 / 255 + 1e-6 for a, b in zip(want, got)):
                failures.append("%s: %s at life %.3f: colour %s, graphs give %s" % (label, e["name"], f, got, want))
                break
            if e["usingAnimation"] and p["controller"].get("current") != "PartAnim":
                failures.append("%s: particle controller %s" % (label, p["controller"]))
                break


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def model_births(rate, ticks=100, dt=0.032):
    """The emission accumulator in 32-bit floats: the tick of every birth."""
    acc, births, dt, rate = 0.0, [], f32(dt), f32(rate)
    for t in range(1, ticks + 1):
        acc = f32(acc + dt)
        n = math.floor(f32(acc * rate))
        if n > 0:
            acc = max(0.0, f32(acc - f32(n / rate)))
            if abs(acc) < 0.0001:
                acc = 0.0
            births += [t] * n
    return births


def emitter_file(particles, orientation=1, count=None, version=3, cut=None):
    """An emitter block with no graphs, an image-map look without a map, and the particles."""
    body = struct.pack("<I", 0) + b"\x00" + bytes([8]) + b"Handmade"
    body += struct.pack("<8f", -0.5, -0.5, 0.5, -0.5, 0.5, 0.5, -0.5, 0.5)
    body += struct.pack("<fBB2ffIfBfffI2f", 0, 0, 1, 0, -1, 0, orientation, 0, 0, 0, 360, 0, 0, 0.5, 0.5)
    body += bytes([1, 0, 0, 0, 0, 0, 0, 0]) + struct.pack("<BIIB", 1, 0x302, 0x303, 1)
    body += b"\x00" + b"\x00" + struct.pack("<I", 0)
    body += struct.pack("<I", len(particles) if count is None else count)
    for p in particles:
        body += struct.pack("<33f", *p) + bytes([255, 128, 0, 255])
    out = b"2DPE" + struct.pack("<I", version) + body
    return out[:cut] if cut else out


def main():
    failures = []
    particle = [2.0, 0.5, 1, 2, 0, -5, 0] + [0] * 8 + [1, 0, 0, 1] + [-1, -1, 1, 1] + [10, 0, 0, 0] + [1, 1, 10, 0, 0, 0]
    with tempfile.TemporaryDirectory(prefix="orvane-particles-") as folder:
        good = emitter_file([particle])
        files = {
            "version4.emitter": emitter_file([particle], version=4),
            "truncated.emitter": emitter_file([particle, particle], cut=len(good) + 60),
            "huge_count.emitter": emitter_file([], count=2 ** 31) + bytes(40),
            "orientation7.emitter": emitter_file([particle], orientation=7),
            "good.emitter": good,
        }
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        env = dict(os.environ, ORVANE_SAVE_SEEDS=folder, ORVANE_PARTICLE_FILES=folder)
        run = subprocess.run([sys.argv[1], "--gtest_filter=Particle*"], env=env, capture_output=True, text=True,
                             timeout=600)
        if run.returncode != 0 or "SKIPPED" in run.stdout:
            print(run.stdout[-4000:])
            return 1

        def load(name):
            with open(os.path.join(folder, name), "rb") as f:
                return f.read()

        try:
            first, second = effect_copy(load("effect_copy")), effect_copy(load("effect_copy2"))
            check_copy(first, failures, "copy")
            check_copy(second, failures, "copy of the loaded copy")
            # The emitter saved without a name is named after its index when loaded.
            if (first["emitters"][1]["name"], second["emitters"][1]["name"]) != ("", "Emitter_1"):
                failures.append("unnamed emitter: %r, then %r" % (first["emitters"][1]["name"],
                                                                   second["emitters"][1]["name"]))
            second["emitters"][1]["name"] = ""
            for key in first:
                if first[key] != second[key]:
                    failures.append("the loaded copy differs in %s" % key)
            bounce = effect_copy(load("bounce_copy"))
            if not any(p["motion"][1] < 0 and p["position"][1] < 20 for p in bounce["emitters"][0]["particles"]):
                failures.append("bounce: no particle moving up above the floor")
        except (OSError, ValueError, KeyError) as e:
            failures.append("reading: %s" % e)

        with open(os.path.join(folder, "births.txt")) as f:
            for line in f:
                rate, *ticks = line.split()
                want = model_births(float(rate))
                if [int(t) for t in ticks] != want:
                    failures.append("rate %s: births %s, model %s" % (rate, ticks[:12], want[:12]))
    if failures:
        print("\n".join(failures))
        return 1
    print("ok")
    return 0




if __name__ == "__main__":
    sys.exit(main())
