#!/usr/bin/env python3
"""Runs the engine's 2D vector and angle script functions on 200 random inputs and
compares every result with the same arithmetic in Python (within 1e-4, relative for
values above 1).

    vector_functions.py ORVANE
"""
import math, os, random, subprocess, sys, tempfile

COUNT = 200

def vec(v):
    return "%.6f %.6f" % v

def main():
    exe = os.path.abspath(sys.argv[1])
    rng = random.Random(20)
    cases = []
    for _ in range(COUNT):
        a = (rng.uniform(-100, 100), rng.uniform(-100, 100))
        b = (rng.uniform(-100, 100), rng.uniform(-100, 100))
        s = rng.uniform(-10, 10)
        cases.append((a, b, s))

    lines = ["function onExit() {}"]
    for a, b, s in cases:
        A, B = vec(a), vec(b)
        lines.append('echo(k2dVectorAdd("%s", "%s") SPC k2dVectorSub("%s", "%s") SPC k2dVectorMult("%s", "%s") SPC '
                     'k2dVectorScale("%s", %.6f) SPC k2dVectorNormalise("%s") SPC k2dVectorDot("%s", "%s") SPC '
                     'k2dVectorDistance("%s", "%s") SPC k2dVectorLength("%s") SPC k2dAngleBetween("%s", "%s") SPC '
                     'k2dAngleToPoint("%s", "%s") SPC k2dRectNormalise("%s", "%s"));'
                     % (A, B, A, B, A, B, A, s, A, A, B, A, B, A, A, B, A, B, A, B))
    lines.append("quit();")

    with tempfile.TemporaryDirectory(prefix="orvane-vectors-") as scratch:
        script = os.path.join(scratch, "vectors.cs")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        env = dict(os.environ, HOME=scratch, XDG_RUNTIME_DIR=scratch)
        env.pop("DISPLAY", None)
        out = subprocess.run([exe, "vectors.cs"], cwd=scratch, env=env, capture_output=True, text=True,
                             timeout=100).stdout

    rows = [l.split() for l in out.splitlines() if l and (l[0].isdigit() or l[0] == "-")]
    if len(rows) != COUNT:
        print("expected %d result lines, got %d\n%s" % (COUNT, len(rows), out))
        return 1

    failures = 0
    for (a, b, s), row in zip(cases, rows):
        la, lb = math.hypot(*a), math.hypot(*b)
        ua, ub = (a[0] / la, a[1] / la), (b[0] / lb, b[1] / lb)
        dot = ua[0] * ub[0] + ua[1] * ub[1]
        expected = [a[0] + b[0], a[1] + b[1], a[0] - b[0], a[1] - b[1], a[0] * b[0], a[1] * b[1],
                    a[0] * s, a[1] * s, ua[0], ua[1], a[0] * b[0] + a[1] * b[1],
                    math.hypot(a[0] - b[0], a[1] - b[1]), la,
                    math.degrees(math.acos(max(-1.0, min(1.0, dot)))),
                    math.degrees(math.atan2(b[0] - a[0], a[1] - b[1])),
                    min(a[0], b[0]), min(a[1], b[1]), max(a[0], b[0]), max(a[1], b[1])]
        got = [float(x) for x in row]
        if len(got) != len(expected):
            print("wrong number of values for %s %s: %s" % (a, b, row))
            failures += 1
            continue
        for i, (g, e) in enumerate(zip(got, expected)):
            if abs(g - e) > 1e-4 * max(1.0, abs(e)):
                print("value %d for a=%s b=%s s=%s: got %r, expected %r" % (i, a, b, s, g, e))
                failures += 1
    print("%d inputs, %d mismatches" % (COUNT, failures))
    return 1 if failures else 0

if __name__ == "__main__":
    sys.exit(main())
