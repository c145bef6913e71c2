#!/usr/bin/env python3
"""dts_files.py DTSDUMP DTSGEN: runs dtsdump on dtsgen's shapes (and on its version 24 shape
with each of its sequence files imported) and checks what it prints."""
import glob
import os
import subprocess
import sys
import tempfile

BAD = "Error: bad shape file.\n"
OLD = "... Shape with old version.\n"
DUP = 'Sequence import failed: sequence node "hand" duplicated more in sequence than in shape.\n'
MISSING = 'Sequence import failed:  sequence node "Nowhere" not found in base shape.\n'
NEWER = "Error: attempt to load a version 25 dts-shape, can currently only load version 24 and before.\n"


def main():
    dump, gen = sys.argv[1], sys.argv[2]
    failures = []

    def run(path, *more):
        r = subprocess.run([dump, path, *more], capture_output=True, text=True, timeout=120)
        return r.returncode, r.stdout, r.stderr

    def check(path, want_rc, want_out, *more):
        rc, out, err = run(path, *more)
        if rc != want_rc or out != want_out or err:
            failures.append("%s: status %d, printed:\n%s%s" % (os.path.basename(more[0] if more else path), rc,
                                                                out[:2000], err[:2000]))

    with tempfile.TemporaryDirectory() as tmp:
        for args in ([], ["--broken", "all"], ["--mutate", "1"], ["--mutate", "2"], ["--mutate", "3"], ["--skins"]):
            subprocess.run([sys.executable, gen, tmp] + args, check=True)
        for path in sorted(glob.glob(os.path.join(tmp, "*.dts"))):
            name = os.path.basename(path)
            expect = path[:-4] + ".expect.json"
            old = OLD if int(name.split("-v")[-1][:-4]) <= 18 else ""
            if os.path.exists(expect):
                with open(expect) as f:
                    check(path, 0, old + f.read())
            elif name.startswith("broken-version25"):
                check(path, 1, NEWER)
            elif name.startswith("broken-"):
                check(path, 1, old + BAD)
            else:  # mutated: loads, or fails with the one line
                rc, out, err = run(path)
                out = out[len(old):] if out.startswith(old) else "?" + out
                if err or not ((rc == 0 and out.startswith("{")) or (rc == 1 and out == BAD)):
                    failures.append("%s: status %d, printed:\n%s%s" % (name, rc, out[:2000], err[:2000]))
        dsq = os.path.join(tmp, "dsq")
        subprocess.run([sys.executable, gen, dsq, "--dsq"], check=True)
        base = os.path.join(dsq, "shape-v24.dts")
        for v in (24, 21, 16):
            with open(os.path.join(dsq, "seq-v%d.expect.json" % v)) as f:
                check(base, 0, f.read(), os.path.join(dsq, "seq-v%d.dsq" % v))
        check(base, 1, DUP, os.path.join(dsq, "dup.dsq"))
        check(base, 1, MISSING, os.path.join(dsq, "missing.dsq"))

        old = os.path.join(tmp, "old.dts")
        with open(old, "wb") as f:
            f.write(bytes([18, 0, 0, 0]) + bytes(64))
        check(old, 1, OLD + BAD)

    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
