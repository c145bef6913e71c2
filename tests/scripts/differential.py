#!/usr/bin/env python3
"""The interpreter's fast paths against its general path: every input runs twice in the real
engine (a test build), once as it is and once with ORVANE_TEST_NO_FAST_PATHS=1, and the two
runs must print the same bytes on standard output and standard error and end with the same
exit code.

    differential.py ORVANE [--jobs N] [--timeout S] [NAME-FILTER ...]

The inputs:
- every script test (tests/scripts/**/<name>.cs, with its directives, see run.py);
- every bench/script program, at the small size given below (its first argument);
- the `script` fuzz seeds (fuzz/corpus/script/ and the folders fuzz/corpus/script.extra
  lists), each run by an entry script that executes it and then quits.
Each run is killed after S seconds (default 120, or the script test's own timeout when that
is longer) and reported. A NAME-FILTER keeps only the inputs whose name contains it.
"""
import argparse, concurrent.futures, os, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import run  # noqa: E402  (the script-test runner: directives and the engine run)

# Each benchmark's size argument here: small enough for a sanitizer build with the fast
# paths off, large enough for every loop, call and object shape to run many times.
BENCH_SIZES = {
    "arith": 1, "array": 5000, "concat": 5000, "datablock": 20, "dispatch": 20,
    "fannkuch": 6, "fib": 16, "fields": 1, "globals": 20000, "life": 3, "locals": 1,
    "matnorm": 20, "method": 1, "nbody": 200, "objects": 30, "schedule": 1000, "sieve": 2, "sort": 1,
    "strings": 500, "tick": 3, "trees": 6,
}

SEED_ENTRY = 'exec("seed.cs");\nquit();\n'


def script_tests():
    root = HERE
    for d, dirs, names in os.walk(root):
        dirs[:] = sorted(x for x in dirs if not x.endswith(".d"))
        for n in sorted(names):
            if n.endswith(".cs"):
                cs = os.path.join(d, n)
                yield "script/" + os.path.relpath(cs, root), cs, run.read_directives(cs), []


def bench_programs():
    bench = os.path.join(ROOT, "bench", "script")
    for n in sorted(os.listdir(bench)):
        if n.endswith(".cs"):
            name = n[:-3]
            if name not in BENCH_SIZES:
                sys.exit("bench/script/%s has no size in differential.py's BENCH_SIZES" % n)
            yield "bench/" + n, os.path.join(bench, n), {}, [str(BENCH_SIZES[name])]


def fuzz_seeds():
    corpus = os.path.join(ROOT, "fuzz", "corpus")
    folders = [os.path.join(corpus, "script")]
    extra = os.path.join(corpus, "script.extra")
    if os.path.exists(extra):
        with open(extra) as f:
            folders += [os.path.join(ROOT, l.strip()) for l in f if l.strip() and not l.startswith("#")]
    for folder in folders:
        for n in sorted(os.listdir(folder)):
            seed = os.path.join(folder, n)
            if os.path.isfile(seed):
                # The seed runs from an entry script (so the engine quits after it), copied
                # beside it as seed.cs through the entry's fixture folder.
                yield "seed/" + os.path.relpath(seed, ROOT), None, {"seed": seed}, []


def one_run(exe, cs, directives, args, slow_paths, timeout):
    """What one run printed, as (stdout, stderr, exit code), or None when it timed out."""
    directives = dict(directives)
    directives["timeout"] = str(max(timeout, float(directives.get("timeout", "0"))))
    env = {"ORVANE_TEST_NO_FAST_PATHS": "1"} if slow_paths else {}
    proc, scratch, _, _ = run.run_engine(exe, cs, directives, env, args)
    if proc is None:
        return None
    # The scratch folder's name differs between the two runs, and so may what the fixture
    # masks for its own test (ids and other values that depend on timing).
    def plain(data):
        text = data.decode("latin-1").replace(scratch, "<scratch>")
        return "\n".join(run.mask_lines(directives, text.split("\n"))).encode("latin-1")
    return plain(proc.stdout), plain(proc.stderr), proc.returncode


def first_difference(a, b):
    lines_a, lines_b = a.split(b"\n"), b.split(b"\n")
    for i, (x, y) in enumerate(zip(lines_a, lines_b)):
        if x != y:
            return "line %d: %r / %r" % (i + 1, x[:200], y[:200])
    return "line %d: one output ends there" % (min(len(lines_a), len(lines_b)) + 1)


def check(exe, item, timeout):
    name, cs, directives, args = item
    seed = directives.pop("seed", None)
    with tempfile.TemporaryDirectory(prefix="orvane-differential-") as tmp:
        if seed:
            # The entry script and the seed in a fixture folder of their own.
            cs = os.path.join(tmp, "main.cs")
            os.mkdir(os.path.join(tmp, "main.d"))
            with open(cs, "w") as f:
                f.write(SEED_ENTRY)
            with open(seed, "rb") as src, open(os.path.join(tmp, "main.d", "seed.cs"), "wb") as dst:
                dst.write(src.read())
        fast = one_run(exe, cs, directives, args, False, timeout)
        slow = one_run(exe, cs, directives, args, True, timeout)
    if fast is None or slow is None:
        which = " and ".join(w for w, r in (("fast paths", fast), ("general path", slow)) if r is None)
        return "%s: TIMEOUT with the %s (killed after %g s)" % (name, which, timeout)
    problems = []
    for label, i in (("stdout", 0), ("stderr", 1)):
        if fast[i] != slow[i]:
            problems.append("%s differs at %s" % (label, first_difference(fast[i], slow[i])))
    if fast[2] != slow[2]:
        problems.append("exit code %d with the fast paths, %d without" % (fast[2], slow[2]))
    return "%s: %s" % (name, "; ".join(problems)) if problems else None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("orvane")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("filters", nargs="*")
    args = ap.parse_args()
    exe = os.path.abspath(args.orvane)
    items = list(script_tests()) + list(bench_programs()) + list(fuzz_seeds())
    items = [i for i in items if not args.filters or any(f in i[0] for f in args.filters)]
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for result in pool.map(lambda item: check(exe, item, args.timeout), items):
            if result:
                print(result, flush=True)
                failures.append(result)
    print("%d inputs, each with and without the fast paths: %d differ or hang" % (len(items), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
