#!/usr/bin/env python3
"""Scene files written and read by an independent writer and reader built from the block
layouts ("2DSG", "2DSO", "2DPM"), and text levels run in a fresh engine.

1. Builds a version-2 scene file holding a version-8 and two version-10 object blocks
   with version-3 and version-4 physics blocks; the first object is mounted on one that
   comes later (so it stays unmounted), the second on one that came before (so it mounts).
   The engine loads it, reports what it read and saves it again; the saved file must be
   versions 3, 11 and 5 and decode field by field to the values written.
2. A level with mounted objects and a group is written as script text, checked for what
   it must not hold, and executed in a fresh engine, whose mounts come back after
   performPostInit.

    scene_files.py ORVANE
"""
import math, os, re, struct, subprocess, sys, tempfile

# ---- block layouts: (name, struct code, first version holding it); "s" is a short string
PHYSICS_V5 = [
    ("points", "I"), ("polyScaleX", "f"), ("polyScaleY", "f"), ("circleScale", "f"), ("forceX", "f"),
    ("forceY", "f"), ("forceScale", "f"), ("gravitic", "B"), ("suppressed", "B"), ("x", "f"), ("y", "f"),
    ("w", "f"), ("h", "f"), ("rotation", "f"), ("autoRotation", "f"), ("posTarget", "B"), ("ptX", "f"),
    ("ptY", "f"), ("ptStop", "B"), ("ptCall", "B"), ("ptSnap", "B"), ("ptMargin", "f"), ("rotTarget", "B"),
    ("rtAngle", "f"), ("rtStop", "B"), ("rtCall", "B"), ("rtSnap", "B"), ("rtMargin", "f"), ("immovable", "B"),
    ("autoMass", "B"), ("mass", "f"), ("inertia", "f"), ("density", "f"), ("friction", "f"),
    ("restitution", "f"), ("vx", "f"), ("vy", "f"), ("angular", "f"), ("minLinear", "f"), ("minAngular", "f"),
    ("maxLinear", "f"), ("maxAngular", "f"), ("iterations", "I"), ("response", "I"), ("detection", "I"),
    ("superscribed", "B"),
]
PHYSICS_V4 = [f for f in PHYSICS_V5 if f[0] not in ("circleScale", "immovable")]
PHYSICS_V4.insert(3, ("circleA", "f"))
PHYSICS_V4.insert(4, ("circleB", "f"))
PHYSICS_V4.insert([n for n, _ in PHYSICS_V4].index("restitution") + 1, ("ignored", "f"))
PHYSICS_V3 = [("points", "I"), ("polyScaleX", "f"), ("polyScaleY", "f"), ("forceX", "f"), ("forceY", "f"),
              ("forceScale", "f"), ("gravitic", "B"), ("suppressed", "B"), ("x", "f"), ("y", "f"), ("w", "f"),
              ("h", "f"), ("rotation", "f"), ("autoRotation", "f"), ("autoMass", "B"), ("mass", "f"),
              ("inertia", "f"), ("density", "f"), ("friction", "f"), ("restitution", "f"), ("ignored", "f"),
              ("vx", "f"), ("vy", "f"), ("angular", "f"), ("minLinear", "f"), ("minAngular", "f"),
              ("maxLinear", "f"), ("maxAngular", "f"), ("response", "I")]

OBJECT = [  # (name, code, first version)
    ("integrated", "B", 8), ("enabled", "B", 8), ("paused", "B", 10), ("visible", "B", 8),
    ("mountRotation", "f", 8), ("flipX", "B", 8), ("flipY", "B", 8), ("sortX", "f", 11), ("sortY", "f", 11),
    ("layer", "I", 8), ("group", "I", 8), ("lifetime", "f", 8), ("limitMode", "I", 8), ("limitMinX", "f", 8),
    ("limitMinY", "f", 8), ("limitMaxX", "f", 8), ("limitMaxY", "f", 8), ("limitCallback", "B", 8),
    ("autoMountRotation", "f", 8), ("activeSend", "B", 8), ("activeReceive", "B", 8), ("physicsSend", "B", 8),
    ("physicsReceive", "B", 8), ("collisionLayers", "I", 8), ("collisionGroups", "I", 8),
    ("collisionCallback", "B", 8), ("collisionSuppress", "B", 8), ("blending", "B", 8), ("src", "I", 8),
    ("dst", "I", 8), ("r", "B", 8), ("g", "B", 8), ("b", "B", 8), ("a", "B", 8), ("drawOrder", "I", 8),
    ("mouse", "B", 9),
]
MOUNT = [("parentKey", "I", 8), ("offsetX", "f", 8), ("offsetY", "f", 8), ("force", "f", 8),
         ("track", "B", 8), ("preRotation", "f", 9), ("owned", "B", 8), ("inherit", "B", 8)]
SCENE = [("binSize", "f"), ("binCount", "I"), ("layerSorting", "B"), ("lastInFront", "B"), ("drawCounter", "i"),
         ("time", "f"), ("paused", "B"), ("forceX", "f"), ("forceY", "f"), ("gravitic", "B")]


def pack(layout, values):
    return b"".join(struct.pack("<" + code, values[name]) for name, code in layout)


def string(text):
    return bytes([len(text)]) + text.encode()


def physics_block(version, values, points):
    layout = {3: PHYSICS_V3, 4: PHYSICS_V4, 5: PHYSICS_V5}[version]
    body = pack(layout, dict(values, points=len(points)))
    body += b"".join(struct.pack("<ff", *p) for p in points)
    return b"2DPM" + struct.pack("<I", version) + body + string(values["name"])


def object_block(key, version, values, physics, mount):
    out = struct.pack("<I", key) + b"2DSO" + struct.pack("<I", version)
    out += pack([(n, c) for n, c, v in OBJECT if v <= version], values)
    out += physics
    out += struct.pack("<B", 1 if mount else 0)
    if mount:
        out += pack([(n, c) for n, c, v in MOUNT if v <= version], mount)
    return out


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, code):
        (value,) = struct.unpack_from("<" + code, self.data, self.pos)
        self.pos += struct.calcsize("<" + code)
        return value

    def tag(self):
        t = self.data[self.pos:self.pos + 4].decode()
        self.pos += 4
        return t

    def string(self):
        n = self.data[self.pos]
        self.pos += 1 + n
        return self.data[self.pos - n:self.pos].decode()

    def layout(self, layout):
        return {name: self.take(code) for name, code, *_ in layout}


def read_scene(data):
    r = Reader(data)
    scene = {"tag": r.tag(), "version": r.take("I")}
    scene.update(r.layout(SCENE))
    objects = []
    for _ in range(r.take("I")):
        o = {"class": r.string(), "key": r.take("I"), "tag": r.tag(), "version": r.take("I")}
        o.update(r.layout([(n, c) for n, c, v in OBJECT if v <= o["version"]]))
        ph = {"tag": r.tag(), "version": r.take("I")}
        ph.update(r.layout(PHYSICS_V5))
        ph["polygon"] = [(r.take("f"), r.take("f")) for _ in range(ph["points"])]
        ph["name"] = r.string()
        o["physics"] = ph
        o["mounted"] = r.take("B")
        if o["mounted"]:
            o["mount"] = r.layout([(n, c) for n, c, v in MOUNT if v <= o["version"]])
        objects.append(o)
    scene["objects"] = objects
    scene["rest"] = len(data) - r.pos
    return scene


def base_object(draw_order, layer):
    return dict(integrated=1, enabled=1, paused=0, visible=1, mountRotation=0.0, flipX=0, flipY=0, sortX=0.0,
                sortY=0.0, layer=layer, group=2, lifetime=0.0, limitMode=0, limitMinX=0.0, limitMinY=0.0,
                limitMaxX=0.0, limitMaxY=0.0, limitCallback=0, autoMountRotation=0.0, activeSend=1,
                activeReceive=1, physicsSend=1, physicsReceive=1, collisionLayers=0xFFFFFFFF,
                collisionGroups=0xFFFFFFFF, collisionCallback=0, collisionSuppress=0, blending=1, src=770, dst=771,
                r=255, g=128, b=0, a=255, drawOrder=draw_order, mouse=0)


def base_physics(x, angular):
    return dict(polyScaleX=1.0, polyScaleY=1.0, circleA=1.0, circleB=1.0, circleScale=1.0, forceX=0.0,
                forceY=0.0, forceScale=1.0, gravitic=0, suppressed=0, x=x, y=2.0, w=4.0, h=4.0, rotation=0.0,
                autoRotation=0.0, posTarget=0, ptX=0.0, ptY=0.0, ptStop=0, ptCall=0, ptSnap=0, ptMargin=0.1,
                rotTarget=0, rtAngle=0.0, rtStop=0, rtCall=0, rtSnap=0, rtMargin=0.1, autoMass=1, mass=1.0,
                inertia=1.0, density=0.01, friction=0.3, restitution=0.5, ignored=7.0, vx=0.0, vy=0.0,
                angular=angular, minLinear=0.0, minAngular=0.0, maxLinear=5000.0, maxAngular=5000.0,
                iterations=3, response=1, detection=2, superscribed=1, name="")


def build_version2_file():
    square = [(-1.0, -1.0), (1.0, -1.0), (1.0, 1.0), (-1.0, 1.0)]
    triangle = [(0.0, -1.0), (1.0, 1.0), (-1.0, 1.0)]
    head = b"2DSG" + struct.pack("<I", 2)
    head += pack(SCENE, dict(binSize=10.0, binCount=64, layerSorting=1, lastInFront=1, drawCounter=7, time=1.5,
                             paused=0, forceX=0.0, forceY=5.0, gravitic=1))
    head += struct.pack("<ffI", 1.0, 2.0, 3)  # the three values only version 2 holds
    head += struct.pack("<I", 3)
    # Object 1 (version 8, physics 3): angular velocity pi rad/s; mounted on key 3, not read yet.
    first = object_block(1, 8, base_object(4, 3), physics_block(3, base_physics(-10.0, math.pi), square),
                         dict(parentKey=3, offsetX=0.5, offsetY=0.0, force=0.0, track=0, preRotation=0.0, owned=0,
                              inherit=0))
    # Object 2 (version 10, physics 4): mounted on key 1, which came first.
    second = object_block(2, 10, base_object(5, 3), physics_block(4, base_physics(0.0, 90.0), triangle),
                          dict(parentKey=1, offsetX=0.5, offsetY=-0.5, force=0.0, track=1, preRotation=30.0,
                               owned=0, inherit=0))
    third = object_block(3, 10, base_object(6, 4), physics_block(4, base_physics(10.0, 0.0), square), None)
    return head + string("k2dSceneObject") + first + string("k2dSceneObject") + second + \
        string("k2dSceneObject") + third


def run(exe, scratch, script, name):
    path = os.path.join(scratch, name)
    with open(path, "w") as f:
        f.write(script)
    env = dict(os.environ, HOME=scratch, XDG_RUNTIME_DIR=scratch)
    env.pop("DISPLAY", None)
    done = subprocess.run([exe, name], cwd=scratch, env=env, capture_output=True, text=True, timeout=100)
    return done.stdout + done.stderr


def close(a, b):
    return abs(a - b) <= 1e-4 * max(1.0, abs(b))


def check_binary(exe, scratch, failures):
    with open(os.path.join(scratch, "old.scene"), "wb") as f:
        f.write(build_version2_file())
    out = run(exe, scratch, """
new k2dSceneGraph(Scene);
echo("load" SPC Scene.loadScene("old.scene"));
for (%i = 0; %i < Scene.getSceneObjectCount(); %i++) {
   %o = Scene.getSceneObject(%i);
   echo("object" SPC %o.getClassName() SPC %o.getAngularVelocity() SPC %o.getIsMounted() SPC %o.getMountedParent());
}
echo("save" SPC Scene.saveScene("new.scene"));
quit();
""", "load.cs")
    lines = [l.split() for l in out.splitlines()]
    if ["load", "1"] not in lines or ["save", "1"] not in lines:
        failures.append("load or save failed:\n" + out)
        return
    objects = [l for l in lines if l and l[0] == "object"]
    if len(objects) != 3:
        failures.append("expected 3 objects, got:\n" + out)
        return
    by_velocity = sorted(objects, key=lambda l: float(l[2]))
    # pi rad/s of the version-3 block reads as 180 degrees per second.
    if not any(close(float(l[2]), 180.0) for l in objects):
        failures.append("no object with 180 deg/s: %s" % objects)
    mounted = [l for l in objects if l[3] == "1"]
    if len(mounted) != 1 or not close(float(mounted[0][2]), 90.0):
        failures.append("exactly the second object must be mounted: %s" % objects)

    with open(os.path.join(scratch, "new.scene"), "rb") as f:
        saved = read_scene(f.read())
    if (saved["tag"], saved["version"], saved["rest"]) != ("2DSG", 3, 0):
        failures.append("saved scene header %s %s, %d bytes left over" % (saved["tag"], saved["version"], saved["rest"]))
    expect_scene = dict(binSize=10.0, binCount=64, layerSorting=1, lastInFront=1, drawCounter=7, paused=0,
                        forceX=0.0, forceY=5.0, gravitic=1)
    for k, v in expect_scene.items():
        if not close(saved[k], v):
            failures.append("scene field %s: %r, expected %r" % (k, saved[k], v))
    objects = [o for o in saved["objects"] if o["class"] == "k2dSceneObject"]
    if len(objects) != 3:
        failures.append("saved %d scene objects" % len(objects))
        return
    for o in objects:
        if (o["tag"], o["version"], o["physics"]["tag"], o["physics"]["version"]) != ("2DSO", 11, "2DPM", 5):
            failures.append("object block versions %s" % o)
    by_x = {round(o["physics"]["x"]): o for o in objects}
    a, b, c = by_x.get(-10), by_x.get(0), by_x.get(10)
    if not (a and b and c):
        failures.append("objects not found by position: %s" % sorted(by_x))
        return
    checks = [
        (a["physics"]["angular"], 180.0, "angular velocity from radians"),
        (a["drawOrder"], 4, "draw order from the stream"), (b["drawOrder"], 5, "draw order"),
        (c["layer"], 4, "layer"), (a["layer"], 3, "layer"), (a["group"], 2, "graph group"),
        (a["mounted"], 0, "a parent that comes later is not mounted"), (b["mounted"], 1, "mounted"),
        (a["paused"], 0, "version 8 reads Paused false"), (a["r"], 255, "blend red"), (a["g"], 128, "blend green"),
        (a["src"], 770, "source factor"), (b["physics"]["points"], 3, "triangle"),
        (a["physics"]["points"], 4, "square"), (a["physics"]["friction"], 0.3, "friction"),
        (b["physics"]["detection"], 2, "detection mode"), (a["physics"]["maxLinear"], 5000.0, "limit"),
    ]
    if b["mounted"]:
        checks += [(b["mount"]["parentKey"], a["key"], "mount parent key"), (b["mount"]["offsetX"], 0.5, "offset"),
                   (b["mount"]["track"], 1, "track rotation")]
    for got, want, what in checks:
        if not close(got, want):
            failures.append("%s: got %r, expected %r" % (what, got, want))


def check_level(exe, scratch, failures):
    out = run(exe, scratch, """
datablock k2dSceneObjectDatablock(LevelConfig) { Layer = "7"; };
new k2dSceneGraph(Scene);
%parent = new k2dSceneObject(Parent) { scenegraph = Scene; config = LevelConfig; Position = "5 5"; Size = "4 4"; };
%child = new k2dSceneObject(Child) { scenegraph = Scene; config = LevelConfig; Position = "9 5"; Size = "2 2"; };
%child.mount(%parent, "1 0", 0, true);
%parent.setRotation(40);
%child.setRotation(70);
%loose = new k2dSceneObject(Loose) { scenegraph = Scene; Position = "-20 0"; };
%group = new k2dSceneObjectGroup(Team);
%member = new k2dSceneObject(Member) { Position = "0 -20"; };
%group.add(%member);
Scene.addToScene(%group);
echo("before" SPC %child.getRotation());
echo("written" SPC Scene.save("level.cs"));
echo("after" SPC %child.getRotation());
quit();
""", "write.cs")
    lines = [l.split() for l in out.splitlines()]
    before = [l for l in lines if l and l[0] == "before"]
    after = [l for l in lines if l and l[0] == "after"]
    if ["written", "1"] not in lines or not before or not after:
        failures.append("level not written:\n" + out)
        return
    if before[0][1:] != after[0][1:]:
        failures.append("writing the level changed the rotation: %s -> %s" % (before, after))
    # Saved objects land below the preferences folder; the level runs from the scratch folder.
    found = [os.path.join(d, "level.cs") for d, _, names in os.walk(scratch) if "level.cs" in names]
    if not found:
        failures.append("no level file written:\n" + out)
        return
    with open(found[0]) as f:
        text = f.read()
    with open(os.path.join(scratch, "level.cs"), "w") as f:
        f.write(text)
    low = text.lower()
    if re.search(r"^\s*scenegraph\s*=", low, re.M):
        failures.append("level text holds scenegraph:\n" + text)
    loose = low[low.find("new k2dsceneobject(loose)"):]
    loose = loose[:loose.find("};")]
    if "mountoffset" in loose or "mountforce" in loose:
        failures.append("unmounted object writes mount fields:\n" + loose)
    if 'layer = "7"' in low:
        failures.append("a value equal to the config datablock's is written:\n" + text)
    if "mounttoid" not in low or "k2dsceneobjectgroup" not in low:
        failures.append("level lacks the mount reference or the group:\n" + text)

    out = run(exe, scratch, """
datablock k2dSceneObjectDatablock(LevelConfig) { Layer = "7"; };
exec("level.cs");
Scene.performPostInit();
echo("mounted" SPC Child.getIsMounted() SPC (Child.getMountedParent() == Parent.getId()));
echo("loose" SPC Loose.getIsMounted());
echo("group" SPC Team.getCount() SPC (Member.getSceneGraph() == Scene.getId()));
echo("child" SPC Child.getRotation());
quit();
""", "read.cs")
    lines = [l.split() for l in out.splitlines()]
    if ["mounted", "1", "1"] not in lines or ["loose", "0"] not in lines:
        failures.append("mounts not rebuilt after performPostInit:\n" + out)
    if ["group", "1", "1"] not in lines:
        failures.append("group not rebuilt with its object in the scene:\n" + out)


def main():
    exe = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory(prefix="orvane-scenes-") as scratch:
        check_binary(exe, scratch, failures)
        check_level(exe, scratch, failures)
    for f in failures:
        print(f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
