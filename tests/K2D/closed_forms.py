#!/usr/bin/env python3
"""Checks the engine's motion and swept circles against closed forms computed in Python.

    closed_forms.py ORVANE

Circles: 500 random pairs of moving circles are cast from scripts (castCollision over half a
second); hit or miss must agree with the smallest root of |d + (vD - vS) t| = rS + rD in
[0, elapsed] (among the pairs the candidate search offers: the caster's box swept over the step
meets the other's box), and the time within 1e-4 of elapsed. Grazing pairs and hits at the very end of
the step are left to rounding.

Motion: bodies under a constant force and damping tick at a fixed step; every tick's velocity
and position must follow the step's closed form v_n = a^n v0 + b (1 - a^n) / (1 - a) with
a = 1 - damping * dt, b = a * F / m * dt (p_n = p0 + dt * sum of v_1..v_n), and stay within one
step's error of the continuous solution.
"""
import math, os, random, subprocess, sys, tempfile

PAIRS = 500
ELAPSED = 0.5
TICK_MS = 32
TICKS = 120

# (v0, force, mass, damping)
MOTIONS = [
    ((0.0, 0.0), (3.0, -4.0), 1.0, 0.0),
    ((5.0, 2.0), (0.0, 0.0), 1.0, 0.5),
    ((-2.0, 7.0), (10.0, 5.0), 2.5, 0.8),
    ((10.0, 0.0), (-20.0, 0.0), 4.0, 0.0),
    ((0.0, -3.0), (1.0, 1.0), 0.5, 3.0),
]

def circle_cases(rng):
    cases = []
    while len(cases) < PAIRS:
        s = (rng.uniform(-5, 5), rng.uniform(-5, 5))
        d = (rng.uniform(-5, 5), rng.uniform(-5, 5))
        vs = (rng.uniform(-12, 12), rng.uniform(-12, 12))
        vd = (rng.uniform(-12, 12), rng.uniform(-12, 12))
        rs, rd = rng.uniform(0.3, 2.0), rng.uniform(0.3, 2.0)
        rr = rs + rd
        dx, dy = d[0] - s[0], d[1] - s[1]
        if math.hypot(dx, dy) < rr + 1e-3:
            continue  # overlapping at the start: not a swept case
        vx, vy = vs[0] - vd[0], vs[1] - vd[1]
        a = vx * vx + vy * vy
        b = -2 * (dx * vx + dy * vy)
        c = dx * dx + dy * dy - rr * rr
        disc = b * b - 4 * a * c
        hit, t = False, None
        if a > 0 and disc >= 0:
            t = (-b - math.sqrt(disc)) / (2 * a)
            hit = 0 <= t <= ELAPSED
            if disc / (b * b + 1e-9) < 1e-4 or abs(t - ELAPSED) < 1e-4:
                continue  # grazing or at the end of the step
        # The candidate search sweeps only the caster's box: the other's current box must meet it.
        lo = [s[i] - rs + min(0.0, vs[i] * ELAPSED) for i in range(2)]
        hi = [s[i] + rs + max(0.0, vs[i] * ELAPSED) for i in range(2)]
        gaps = [max(lo[i] - (d[i] + rd), (d[i] - rd) - hi[i]) for i in range(2)]
        if any(abs(g) < 1e-3 for g in gaps):
            continue  # boxes just touching: left to rounding
        hit = hit and all(g < 0 for g in gaps)
        cases.append((s, d, vs, vd, rs, rd, hit, t))
    return cases

def step_closed_form(v0, f, m, k, dt, n):
    a = 1.0 - k * dt
    out = []
    for axis in range(2):
        b = a * f[axis] / m * dt
        if a == 1.0:
            v = v0[axis] + b * n
            p = dt * (v0[axis] * n + b * n * (n + 1) / 2)
        else:
            an = a ** n
            v = an * v0[axis] + b * (1 - an) / (1 - a)
            # sum_{j=1..n} v_j
            geo = a * (1 - an) / (1 - a)
            p = dt * (v0[axis] * geo + b / (1 - a) * (n - geo))
        out.append((v, p))
    return out

def continuous(v0, f, m, k, t):
    out = []
    for axis in range(2):
        if k == 0:
            out.append((v0[axis] + f[axis] / m * t, v0[axis] * t + f[axis] / m * t * t / 2))
        else:
            vt = f[axis] / (m * k)
            e = math.exp(-k * t)
            out.append((vt + (v0[axis] - vt) * e, vt * t + (v0[axis] - vt) * (1 - e) / k))
    return out

def script(cases):
    lines = ["function onExit() {}", "$timeAdvance = %d;" % TICK_MS,
             "new k2dSceneGraph(Scene);", "k2dBeginScene(Scene);"]
    for name in ("S", "D"):
        lines.append('new k2dSceneObject(%s) { Size = \"1 1\"; };' % name)
        lines.append("%s.setCollisionDetection(CIRCLE); %s.setCollisionActive(true, true);" % (name, name))
        lines.append("%s.setCollisionCircleSuperscribed(false);" % name)
    for s, d, vs, vd, rs, rd, _, _ in cases:
        lines.append('S.setSize(%r); S.setPosition(%r, %r); S.setLinearVelocity(%r, %r);'
                     % (2 * rs, s[0], s[1], vs[0], vs[1]))
        lines.append('D.setSize(%r); D.setPosition(%r, %r); D.setLinearVelocity(%r, %r);'
                     % (2 * rd, d[0], d[1], vd[0], vd[1]))
        lines.append('echo("cast " @ S.castCollision(%r));' % ELAPSED)
    lines.append("S.delete(); D.delete();")
    for i, (v0, f, m, k) in enumerate(MOTIONS):
        lines.append('new k2dSceneObject(B%d) { Size = "1 1"; };' % i)
    # The bodies start at the first tick's callback, so every later callback is one step on.
    lines.append("$tick = -1;")
    lines.append("function Scene::onUpdateSceneTick(%this)")
    lines.append("{")
    lines.append("   $tick++;")
    lines.append("   if ($tick == 0) {")
    for i, (v0, f, m, k) in enumerate(MOTIONS):
        lines.append("      B%d.setAutoMassInertia(false); B%d.setMass(%r); B%d.setDamping(%r);" % (i, i, m, i, k))
        lines.append("      B%d.setPosition(0, 0); B%d.setLinearVelocity(%r, %r); B%d.setConstantForce(%r, %r);"
                     % (i, i, v0[0], v0[1], i, f[0], f[1]))
    lines.append("      return;")
    lines.append("   }")
    for i in range(len(MOTIONS)):
        lines.append('   echo("body %d " @ $tick SPC B%d.getLinearVelocity() SPC B%d.getPosition());' % (i, i, i))
    lines.append("   if ($tick == %d) quit();" % TICKS)
    lines.append("}")
    return "\n".join(lines) + "\n"

def main():
    exe = os.path.abspath(sys.argv[1])
    cases = circle_cases(random.Random(2113))
    with tempfile.TemporaryDirectory(prefix="orvane-closed-") as scratch:
        with open(os.path.join(scratch, "closed.cs"), "w") as f:
            f.write(script(cases))
        env = dict(os.environ, HOME=scratch, XDG_RUNTIME_DIR=scratch)
        env.pop("DISPLAY", None)
        out = subprocess.run([exe, "closed.cs"], cwd=scratch, env=env, capture_output=True, text=True,
                             timeout=200).stdout

    failures = 0
    casts = [l[5:].split() for l in out.splitlines() if l.startswith("cast ")]
    if len(casts) != len(cases):
        print("expected %d casts, got %d\n%s" % (len(cases), len(casts), out[-3000:]))
        return 1
    hits = 0
    for i, (case, got) in enumerate(zip(cases, casts)):
        hit, t = case[6], case[7]
        if bool(got) != hit:
            print("pair %d: engine %s, closed form %s (t=%s)" % (i, "hit" if got else "miss", "hit" if hit else "miss", t))
            failures += 1
            continue
        if hit:
            hits += 1
            if abs(float(got[1]) - t) > 1e-4 * ELAPSED:
                print("pair %d: time %s, closed form %.6f" % (i, got[1], t))
                failures += 1
    if hits < 20:
        print("only %d hits among %d pairs" % (hits, len(cases)))
        failures += 1

    dt = TICK_MS / 1000.0
    seen = [0] * len(MOTIONS)
    for l in out.splitlines():
        w = l.split()
        if len(w) != 7 or w[0] != "body":
            continue
        i, n = int(w[1]), int(w[2])
        vx, vy, px, py = map(float, w[3:])
        v0, f, m, k = MOTIONS[i]
        seen[i] += 1
        for axis, (got_v, got_p) in enumerate(((vx, px), (vy, py))):
            v, p = step_closed_form(v0, f, m, k, dt, n)[axis]
            cv, cp = continuous(v0, f, m, k, n * dt)[axis]
            if abs(got_v - v) > 1e-3 * max(1.0, abs(v)) or abs(got_p - p) > 1e-3 * max(1.0, abs(p)):
                print("body %d tick %d axis %d: v %f p %f, closed form v %f p %f" % (i, n, axis, got_v, got_p, v, p))
                failures += 1
            # First order in the step against the continuous motion.
            vscale = max(abs(v0[axis]), abs(f[axis]) / (m * k) if k else abs(f[axis]) / m * n * dt)
            bound = 2 * dt * (k * n * dt + 1) * (k * vscale + abs(f[axis]) / m) + 1e-6
            if abs(v - cv) > bound or abs(p - cp) > bound * max(1.0, n * dt):
                print("body %d tick %d axis %d: step form v %f p %f drifts from the continuous v %f p %f"
                      % (i, n, axis, v, p, cv, cp))
                failures += 1
    if seen != [TICKS] * len(MOTIONS):
        print("ticks seen per body %s, expected %d each" % (seen, TICKS))
        failures += 1
    print("%d circle pairs (%d hits), %d bodies over %d ticks, %d mismatches"
          % (len(cases), hits, len(MOTIONS), TICKS, failures))
    return 1 if failures else 0

if __name__ == "__main__":
    sys.exit(main())
