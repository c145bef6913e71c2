#!/usr/bin/env python3
"""3D shape objects through their copy files: a reader written from the "2DS3" block table
parses what saveCopy wrote (after the scene object's block), every value in the script's
order and units; loadCopy into a fresh object brings every field back, and a second
saveCopy of the same object in a new pass writes the block again.

    shape3d_copy.py ORVANE
"""
import math, os, struct, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DTSGEN = os.path.join(HERE, "..", "..", "tools", "dts", "dtsgen.py")

SCRIPT = r'''
function onExit() {}
new k2dSceneGraph(Scene);
new k2dShape3D(A) { scenegraph = Scene; Size = "10 10"; };
A.setShape("cube.dts");
A.setTriggerActive(true);
A.setDetailLevel(0, 0.75);
A.setShapeRotation("30 0 0");
A.setShapeAngularVelocity("10 20 30");
A.setShapeOffset("1 2 3");
A.setShapeScale("1 2 3");
A.playAnimation("Still");
echo("save1 " @ A.saveCopy("copies/a.copy"));
echo("save2 " @ A.saveCopy("copies/b.copy"));
new k2dShape3D(B) { scenegraph = Scene; };
echo("load " @ B.loadCopy("copies/a.copy"));
function dump(%o)
{
   echo(%o.getName() @ "|" @ %o.shape @ "|" @ %o.getCurrentDetailLevel() @ "|" @ %o.detailLevel @ "|" @ %o.intraDetailLevel @ "|" @
        %o.getShapeAngularRotation() @ "|" @ %o.getShapeAngularVelocity() @ "|" @ %o.getShapeOffset() @ "|" @
        %o.getShapeScale());
}
dump(A);
dump(B);
quit();
'''

def block(data):
    """The "2DS3" block's fields (after the header id and version)."""
    at = data.find(b"2DS3")
    assert at >= 0, "no 2DS3 block"
    at += 4
    (version,) = struct.unpack_from("<I", data, at)
    at += 4
    (n,) = struct.unpack_from("<B", data, at)
    at += 1
    shape = data[at:at + n].decode()
    at += n
    triggers, detail, intra = struct.unpack_from("<Bif", data, at)
    at += 9
    values = struct.unpack_from("<13f", data, at)
    at += 52
    return {"version": version, "shape": shape, "triggers": triggers, "detail": detail, "intra": intra,
            "rotation": values[0:4], "velocity": values[4:7], "offset": values[7:10], "scale": values[10:13],
            "end": at}

def near(a, b, eps=1e-4):
    return all(abs(x - y) <= eps for x, y in zip(a, b))

def main():
    exe = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="orvane-shape3d-") as d:
        subprocess.run([sys.executable, DTSGEN, d, "--cube"], check=True, timeout=60)
        with open(os.path.join(d, "main.cs"), "w") as f:
            f.write(SCRIPT)
        env = dict(os.environ, HOME=d, XDG_RUNTIME_DIR=d)
        env.pop("DISPLAY", None)
        out = subprocess.run([exe, "main.cs"], cwd=d, env=env, capture_output=True, text=True, timeout=100).stdout
        lines = out.splitlines()
        for want in ("save1 1", "save2 1", "load 1"):
            assert want in lines, (want, out)
        with open(os.path.join(d, "copies", "a.copy"), "rb") as f:
            a = f.read()
        with open(os.path.join(d, "copies", "b.copy"), "rb") as f:
            b = f.read()
        assert a == b, "a second save pass writes the same copy"

        blk = block(a)
        assert blk["version"] == 1
        assert blk["shape"].endswith("/cube.dts"), blk["shape"]
        assert blk["triggers"] == 1 and blk["detail"] == 0 and abs(blk["intra"] - 0.75) < 1e-6, blk
        # The rotation as a quaternion of negated half angles (30 degrees about x), each
        # component times 180 / pi.
        half = -math.radians(30) / 2
        quat = (math.sin(half), 0.0, 0.0, math.cos(half))
        assert near(blk["rotation"], [c * 180 / math.pi for c in quat], 1e-3), blk["rotation"]
        # The vectors in script order and degrees.
        assert near(blk["velocity"], (10, 20, 30), 1e-3), blk["velocity"]
        assert near(blk["offset"], (1, 2, 3)), blk["offset"]
        assert near(blk["scale"], (1, 2, 3)), blk["scale"]
        assert blk["end"] == len(a), "the block ends the file: %d of %d" % (blk["end"], len(a))

        rows = [l.split("|") for l in lines if l.startswith(("A|", "B|"))]
        assert len(rows) == 2, out
        assert rows[0][1:] == rows[1][1:], rows
        # Stored order: y and z exchanged; radians.
        assert rows[0][6] == "%f %f %f" % tuple(math.radians(v) for v in (10, 30, 20)), rows[0]
        assert rows[0][7] == "1.000000 3.000000 2.000000" and rows[0][8] == "1.000000 3.000000 2.000000", rows[0]
    print("ok")

if __name__ == "__main__":
    main()
