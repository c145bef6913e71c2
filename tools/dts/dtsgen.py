#!/usr/bin/env python3
"""Writes test shapes (".dts") from the file layout tables, each with the JSON that
tools/dts/dtsdump must print for it (X.expect.json).

  dtsgen.py OUTDIR [--version V]            one test shape per version 19-24 (or just V)
  dtsgen.py OUTDIR --broken KIND [--version V]   a bad file (KIND: see BROKEN, or "all")
  dtsgen.py OUTDIR --mutate SEED [--version V]   random counts and indices, valid guards
  dtsgen.py OUTDIR --anim                   anim.dts: one sequence per kind of animation
  dtsgen.py OUTDIR --skins                  skins-v21.dts, skins-v18.dts: three skins made objects
  dtsgen.py OUTDIR --dsq                    sequence files seq-v24/21/16.dsq, each with the
                                            manifest of shape-v24.dts after importing it, and
                                            dup.dsq, missing.dsq (nodes named twice, unknown),
                                            outside.dsq (object keys outside the shape)
  dtsgen.py OUTDIR --large                  200,000 vertices in 64 meshes, also as .glb
  dtsgen.py OUTDIR --large --version V      the same shape at version V only (large-vV.dts)
  dtsgen.py OUTDIR --nodes64               nodes64.dts: 64 nodes and the sequences the
                                            animation benchmark plays on them
  dtsgen.py OUTDIR --cube                   cube.dts and cubeDetail.dts: a cube with one
                                            self-illuminating colour per face (PNGs beside);
                                            cube2.dts: its faces in two materials;
                                            cubeBillboard.dts: a billboard detail after it

Standard library only; it shares nothing with the engine's reader.
"""
import argparse
import json
import os
import random
import struct
import sys
import zlib

GUARDS_NONE = object()

# Primitive material word
LIST, STRIP, FAN = 0x00000000, 0x40000000, 0x80000000
NO_MATERIAL = 0x10000000

# Material flags
TRANSLUCENT = 0x4
IFL_MATERIAL = 0x8000000
IFL_FRAME = 0x10000000
AUX_MAPS = 0xE0000000

# Rotations of the arbitrary scale keys: none, and a quarter turn about z.
ARBITRARY_SCALE_ROTS = [(0, 0, 0, 32767), (0, 0, 23170, 23170)]

BROKEN = ["guard", "version25", "trunc-header", "trunc-block", "trunc-sequences", "trunc-materials",
          "count", "index", "bitset7", "cycle", "keys0", "ifldots"]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


class Streams:
    """The three streams of the split block with their running guard numbers."""

    def __init__(self):
        self.s32 = bytearray()
        self.s16 = bytearray()
        self.s8 = bytearray()
        self.guard_no = 0
        self.bad_guard = None  # guard number written wrong (broken "guard")

    def i32(self, *vals):
        self.s32 += struct.pack("<%di" % len(vals), *vals)

    def u32(self, *vals):
        self.s32 += struct.pack("<%dI" % len(vals), *[v & 0xFFFFFFFF for v in vals])

    def f32(self, *vals):
        self.s32 += struct.pack("<%df" % len(vals), *vals)

    def u16(self, *vals):
        self.s16 += struct.pack("<%dH" % len(vals), *[v & 0xFFFF for v in vals])

    def s16v(self, *vals):
        self.s16 += struct.pack("<%dh" % len(vals), *vals)

    def u8(self, *vals):
        self.s8 += struct.pack("<%dB" % len(vals), *[v & 0xFF for v in vals])

    def guard(self):
        g = self.guard_no
        self.u32(g)
        self.u16(g + (1 if g == self.bad_guard else 0))
        self.u8(g)
        self.guard_no += 1

    def block(self):
        s16 = bytes(self.s16) + b"\0" * (-len(self.s16) % 4)
        s8 = bytes(self.s8) + b"\0" * (-len(self.s8) % 4)
        words32 = len(self.s32) // 4
        start16 = words32
        start8 = start16 + len(s16) // 4
        total = start8 + len(s8) // 4
        return total, start16, start8, bytes(self.s32) + s16 + s8


# ---------------------------------------------------------------------------------------
# The test shape
# ---------------------------------------------------------------------------------------

def box_verts(n, scale=1.0):
    return [(scale * (i % 2), scale * ((i // 2) % 2), scale * (i // 4)) for i in range(n)]


def plain_mesh(nverts, prims, indices, merge=(), parent=-1, mesh_type=0):
    return {"type": mesh_type, "frames": 1, "matFrames": 1, "parent": parent,
            "verts": box_verts(nverts), "tverts": [(0.5 * (i % 2), 0.25 * i) for i in range(nverts)],
            "norms": [(0.0, 0.0, 1.0)] * nverts, "prims": prims, "indices": list(indices),
            "merge": list(merge), "vertsPerFrame": nverts, "flags": 0}


def build_model(v):
    names = ["Root", "Arm", "Hand", "Body", "Sorted", "Skin", "Glass", "Detail8", "Detail2",
             "Billboard", "Collision-1", "Decal0", "textures\\frames.ifl", "Run", "Grow", "Blend", "Blink", "HAND"]
    N = {n: i for i, n in enumerate(names)}
    m = {"version": v, "names": names, "exporter": -3}
    m["nodes"] = [[N["Root"], -1], [N["Arm"], 0], [N["Hand"], 1], [N["Glass"], -1]]
    new_skins = v >= 23
    # objects: name, numMeshes, start, node
    objs = [[N["Body"], 3, 0, 1], [N["Sorted"], 1, 3, 2]]
    if new_skins:
        objs.append([N["Skin"], 1, 6, 0])
    objs.append([N["Glass"], 1, 4, 3])
    m["objects"] = objs
    m["decals"] = [[N["Decal0"], 1, 5, 0]]
    m["ifl"] = [[N["textures\\frames.ifl"], 2]]
    nobj0 = 3 if new_skins else 2
    m["subshapes"] = [[0, 0, 0, 3, nobj0, 1], [3, nobj0, 1, 1, 1, 0]]  # first node/object/decal, counts
    m["details"] = [[N["Detail8"], 0, 0, 8.0], [N["Detail2"], 0, 1, 2.0], [N["Billboard"], -1, 0, 1.0],
                    [N["Collision-1"], 0, 2, -1.0]]
    m["defaultRot"] = [(0, 0, 0, 32767)] * 4
    m["defaultTrans"] = [(0.0, 0.0, float(i)) for i in range(4)]

    # Sequences: name, flags, keys, duration, sets, triggers
    m["sequences"] = [
        {"name": N["Run"], "flags": 0x10, "keys": 4, "duration": 1.0, "rot": [1, 2], "trans": [1, 2],
         "scale": [], "vis": [], "decal": [], "ifl": [], "ground": 2, "triggers": [(0x80000001, 0.25), (0xC0000002, 0.75)]},
        {"name": N["Grow"], "flags": 0x1, "keys": 2, "duration": 0.5, "rot": [], "trans": [], "scale": [0],
         "vis": [], "decal": [], "ifl": [], "ground": 0, "triggers": []},
        {"name": N["Blend"], "flags": 0x8, "keys": 3, "duration": 0.75, "rot": [0], "trans": [0], "scale": [],
         "vis": [], "decal": [], "ifl": [], "ground": 0, "triggers": []},
        {"name": N["Blink"], "flags": 0x10, "keys": 3, "duration": 0.3, "rot": [], "trans": [], "scale": [],
         "vis": [0], "decal": [0], "ifl": [0], "ground": 0, "triggers": [(0x80000003, 0.5)]},
    ]
    if v < 22:
        for s in m["sequences"]:
            s["flags"] &= 0x38  # only blend, cyclic and make path exist
            s["scale"] = []
    if 22 <= v < 24:
        for s in m["sequences"]:
            s["ground"] = 0

    # Meshes
    body0 = plain_mesh(8, [(0, 7, LIST | 0), (7, 4, STRIP | 0), (11, 2, FAN | 2), (13, 5, FAN | 2)],
                       [0, 1, 2, 2, 1, 3, 4, 4, 5, 6, 7, 0, 7, 0, 1, 3, 5, 7], merge=[0, 1])
    body1 = plain_mesh(8, [(0, 6, LIST | 0)], [0, 2, 4, 1, 3, 5], merge=[0, 1, 2], parent=0)
    sorted3 = plain_mesh(4, [(0, 4, STRIP | 1), (4, 3, LIST | 1)], [0, 1, 2, 3, 0, 1, 2], mesh_type=3)
    sorted3["clusters"] = [(0, 1, (0.0, 0.0, 1.0), 0.0, 1, 1), (1, 2, (0.0, 1.0, 0.0), 0.5, -1, -1)]
    sorted3["startCluster"] = [0]
    sorted3["firstVerts"] = [0]
    sorted3["numVerts"] = [4]
    sorted3["firstTVerts"] = [0]
    glass = plain_mesh(3, [(0, 3, LIST | 1)], [0, 1, 2])
    decal = {"type": 2, "prims": [(0, 3, 0)], "indices": [0, 1, 2], "starts": [0],
             "texgenS": [(1.0, 0.0, 0.0, 0.0)], "texgenT": [(0.0, 1.0, 0.0, 0.0)], "material": 0}
    skin = plain_mesh(0, [(0, 3, LIST | 0)], [0, 1, 2], mesh_type=1)
    skin["tverts"] = [(0.0, 0.0), (1.0, 0.0), (0.0, 1.0)]
    skin["vertsPerFrame"] = 3
    skin["initVerts"] = box_verts(3)
    skin["initNorms"] = [(0.0, 1.0, 0.0)] * 3
    skin["transforms"] = [[1.0 if r == c else 0.0 for r in range(4) for c in range(4)]] * 2
    skin["vindex"] = [0, 1, 2, 2]
    skin["bindex"] = [0, 0, 1, 1]
    skin["weights"] = [1.0, 1.0, 0.5, 0.5]
    skin["nodeIndex"] = [0, 1]
    meshes = [body0, body1, {"type": 4}, sorted3, glass, decal]
    if new_skins:
        meshes.append(skin)
        m["skins"] = []
    else:
        m["skins"] = [skin]
        m["firstSkin"] = [0, -1, -1, -1]
        m["skinCount"] = [1, 0, 0, 0]
    m["meshes"] = meshes
    m["materials"] = [("body.png", 0x3, 0, -1, 3, 1.0, 1.0), ("glass.png", 0x7, 1, -1, -1, 1.0, 0.5),
                      ("frames.ifl", IFL_MATERIAL, 2, -1, -1, 1.0, 1.0),
                      ("detail.png", 0x20000004, 3, -1, -1, 4.0, 1.0)]
    m["ifl_text"] = "a.b.c 3\n\tframe2\n   \t \n   frame3.png 0"
    m["overrides"] = {}
    if v <= 18:
        old_model(m, N)
    return m


def old_model(m, N):
    """Versions 18 and older: exporters 115 and 116, meshes with their own arrays, skins
    placed by first skin only, and one edge per version (2 decals at 13, a detail of size
    -0.5 at 15, sub-shapes of 4 and 6 nodes at 16)."""
    v = m["version"]
    m["exporter"] = 116 if v == 18 else 115
    m["materials"][1] = ("glass.png", TRANSLUCENT, 1, -1, -1, 1.0, 0.5)  # cleared borders below 116
    for mesh in m["meshes"]:
        if "parent" in mesh:
            mesh["parent"] = -1
            mesh["merge"] = []
    m["firstSkin"] = [0, 1, 1, 1]  # counts 1, 0, 0, 0
    if v == 13:
        m["decals"].append([N["Decal0"], 1, 5, 1])
        m["subshapes"][0][5] = 2
        m["subshapes"][1][2] = 2
    if v == 15:
        m["details"][3][3] = -0.5
    if v == 16:
        m["names"].append("Extra")
        extra = len(m["names"]) - 1
        m["nodes"].insert(3, [extra, 0])
        m["nodes"][4][1] = -1
        m["nodes"] += [[extra, 4]] * 5
        for o in m["objects"]:
            if o[3] == 3:
                o[3] = 4
        m["subshapes"][0][3], m["subshapes"][1][0], m["subshapes"][1][3] = 4, 4, 6
        m["defaultRot"] = [(0, 0, 0, 32767)] * 10
        m["defaultTrans"] = [(0.0, 0.0, float(i)) for i in range(10)]


def key_layout(m):
    """Assigns each sequence its key bases; returns the key array sizes."""
    v = m["version"]
    rot = trans = uscale = objstates = decalstates = 0
    scales = {1: 0, 2: 0, 4: 0}  # per scale kind: uniform, aligned, arbitrary
    nobjects = len(m["objects"])
    ground = 0
    for s in m["sequences"]:
        s["baseRot"] = rot
        s["baseTrans"] = trans
        kind = 4 if s["flags"] & 4 else 2 if s["flags"] & 2 else 1
        s["baseScale"] = scales[kind]
        scales[kind] += len(s["scale"]) * s["keys"]
        rot += len(s["rot"]) * s["keys"]
        trans += len(s["trans"]) * s["keys"]
        uscale += len(s["scale"]) * s["keys"]
        s["baseObj"] = nobjects + objstates
        objstates += len(set(s["vis"]) | set(s.get("frame", [])) | set(s.get("matframe", []))) * s["keys"]
        s["baseDecal"] = len(m["decals"]) + decalstates
        decalstates += len(s["decal"]) * s["keys"]
        s["firstGround"] = ground
        ground += s["ground"]
    if v < 22:  # ground frames live among the node states (defaults first), after the keys
        g = 0
        for s in m["sequences"]:
            s["firstGround"] = len(m["nodes"]) + rot + g
            g += s["ground"]
        rot += g
        trans = rot
    start = 0
    for s in m["sequences"]:
        s["firstTrigger"] = sum(len(t["triggers"]) for t in m["sequences"][:m["sequences"].index(s)])
        s["start"] = start
        start += s["keys"]
    uscale = scales[1]
    m["_aligned"], m["_arbitrary"] = scales[2], scales[4]
    return rot, trans, uscale, objstates, decalstates, ground


def skin_counts(m):
    """Skins per detail: stored from version 19 on, before that up to the next first skin."""
    if m["version"] > 18:
        return m["skinCount"]
    f = m["firstSkin"] + [len(m["skins"])]
    return [f[d + 1] - f[d] for d in range(len(m["firstSkin"]))]


def skins_model(v):
    """Three skins over four details: detail 0 holds skins 0 and 1, detail 2 skin 2. They
    become an object with meshes at details 0 and 2 (none at 1) and one of skin 1 alone."""
    m = build_model(v)
    m["skins"] = [dict(m["skins"][0]) for _ in range(3)]
    if v <= 18:
        m["firstSkin"] = [0, 2, 2, 3]  # counts from the next first: 2, 0, 1, 0
    else:
        m["firstSkin"], m["skinCount"] = [0, -1, 2, -1], [2, 0, 1, 0]
    return m


def anim_model():
    """A shape for animation tests: a chain Root > A > B and C on Root, two objects, one
    sequence per kind of animation."""
    m = build_model(24)
    names = ["Root", "A", "B", "C", "Body", "Eye", "Detail1", "Cycle", "Once", "Trig", "Vis", "Blend",
             "UScale", "AScale", "RScale", "Ifl", "frames.ifl", "High", "Collision-3", "loscolEye"]
    N = {n: i for i, n in enumerate(names)}
    m["names"] = names
    m["nodes"] = [[N["Root"], -1], [N["A"], 0], [N["B"], 1], [N["C"], 0]]
    m["objects"] = [[N["Body"], 1, 0, 1], [N["loscolEye"], 1, 1, 2]]
    m["decals"] = []
    m["ifl"] = [[N["frames.ifl"], 1]]
    m["subshapes"] = [[0, 0, 0, 4, 2, 0]]
    m["details"] = [[N["Detail1"], 0, 0, 4.0], [N["Collision-3"], 0, 0, -1.0]]
    m["defaultRot"] = [(0, 0, 0, 32767)] * 4
    m["defaultTrans"] = [(0.0, 0.0, float(i)) for i in range(4)]

    def seq(name, flags, keys, duration, rot=(), trans=(), scale=(), vis=(), frame=(), matframe=(), ifl=(),
            triggers=(), priority=0):
        return {"name": N[name], "flags": flags, "keys": keys, "duration": duration, "rot": list(rot),
                "trans": list(trans), "scale": list(scale), "vis": list(vis), "frame": list(frame),
                "matframe": list(matframe), "decal": [], "ifl": list(ifl), "ground": 0,
                "triggers": list(triggers), "priority": priority}
    m["sequences"] = [
        seq("Cycle", 0x10, 10, 1.0, rot=[1], trans=[1]),
        seq("Once", 0x0, 10, 1.0, trans=[1, 2]),
        seq("Trig", 0x30, 2, 1.0, trans=[3], triggers=[(0x80000001, 0.0625), (0x80000002, 0.125), (0xC0000004, 0.5)]),
        seq("Vis", 0x0, 2, 1.0, vis=[1], frame=[1], matframe=[1]),
        seq("Blend", 0x8, 3, 0.75, rot=[2], trans=[2]),
        seq("UScale", 0x1, 2, 1.0, scale=[1]),
        seq("AScale", 0x2, 2, 1.0, scale=[1]),
        seq("RScale", 0x4, 2, 1.0, scale=[1, 3]),
        seq("Ifl", 0x10, 2, 0.5, ifl=[0]),
        seq("High", 0x0, 2, 1.0, trans=[1], priority=5),
    ]
    # Key states of "Vis": hidden, frame 0, material frame 0; then shown, frame 2, material frame 3.
    m["objStateKeys"] = [(0.0, 0, 0), (1.0, 2, 3)]
    tri = plain_mesh(3, [(0, 3, LIST | 0)], [0, 1, 2])
    m["meshes"] = [tri, plain_mesh(3, [(0, 3, LIST | 0)], [0, 1, 2])]
    m["skins"] = []
    m["materials"] = [("body.png", 0x3, 0, -1, -1, 1.0, 1.0), ("frames.ifl", IFL_MATERIAL, 1, -1, -1, 1.0, 1.0)]
    return m


# The cube's faces: outward axis, texture name and colour. The face toward the viewer of a
# shape object at rest is the -y one.
CUBE_FACES = [((1, 0, 0), "xpos", (255, 0, 0)), ((-1, 0, 0), "xneg", (0, 255, 0)),
              ((0, 1, 0), "ypos", (0, 0, 255)), ((0, -1, 0), "yneg", (255, 255, 0)),
              ((0, 0, 1), "zpos", (255, 0, 255)), ((0, 0, -1), "zneg", (0, 255, 255))]
# The base colour of every face of the detail-textured cube, and its detail texture's grey.
DETAIL_BASE = (100, 60, 140)
DETAIL_GREY = 192


def cube_model(detail=False, two=False, billboard=False):
    """A unit cube (-1..1) on one node, one triangle-list face per material; faces wind
    clockwise seen from outside. Its sequence "Trig" (cyclic, 1 s, two keys) carries
    triggers 1 at 0.1, 3 at 0.5 and 2 (with the reverse bit) at 0.75."""
    m = build_model(24)
    names = ["Root", "Cube", "Detail0", "Trig", "Still"]
    N = {n: i for i, n in enumerate(names)}
    m["names"] = names
    m["header"] = (3 ** 0.5, 1.0, 0.0, 0.0, 0.0, -1, -1, -1, 1, 1, 1)
    m["nodes"] = [[N["Root"], -1]]
    m["objects"] = [[N["Cube"], 1, 0, 0]]
    m["decals"] = []
    m["ifl"] = []
    m["subshapes"] = [[0, 0, 0, 1, 1, 0]]
    m["details"] = [[N["Detail0"], 0, 0, 4.0]]
    if billboard:  # one view (from +y) of detail 0, 64 pixels square
        m["names"].append("Billboard")
        m["details"].append([len(m["names"]) - 1, -1, 1 | (64 << 23), 1.0])
    m["defaultRot"] = [(0, 0, 0, 32767)]
    m["defaultTrans"] = [(0.0, 0.0, 0.0)]
    m["sequences"] = [
        {"name": N["Trig"], "flags": 0x30, "keys": 2, "duration": 1.0, "rot": [], "trans": [], "scale": [],
         "vis": [], "decal": [], "ifl": [], "ground": 0,
         "triggers": [(0x80000001, 0.1), (0x80000004, 0.5), (0xC0000002, 0.75)]},
        {"name": N["Still"], "flags": 0x0, "keys": 2, "duration": 0.5, "rot": [], "trans": [], "scale": [],
         "vis": [], "decal": [], "ifl": [], "ground": 0, "triggers": []},
    ]
    verts, norms, tverts, prims, indices = [], [], [], [], []
    for f, (n, _, _) in enumerate(CUBE_FACES):
        axis = [i for i in range(3) if n[i]][0]
        u, v = [i for i in range(3) if i != axis]
        corners = []
        for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = list(n)
            p[u], p[v] = a, b
            corners.append(tuple(float(c) for c in p))
        e1 = [corners[1][i] - corners[0][i] for i in range(3)]
        e2 = [corners[2][i] - corners[0][i] for i in range(3)]
        cross = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        if sum(cross[i] * n[i] for i in range(3)) > 0:  # must point inward
            corners.reverse()
        base = len(verts)
        verts += corners
        norms += [tuple(float(c) for c in n)] * 4
        tverts += [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]
        prims.append((len(indices), 6, LIST | (f % 2 if two else f)))
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    mesh = plain_mesh(24, prims, indices)
    mesh["verts"], mesh["norms"], mesh["tverts"] = verts, norms, tverts
    m["meshes"] = [mesh]
    m["skins"] = []
    # Self-illuminating, no mipmaps, clamped; the detail cube's faces share one detail map.
    if detail:
        m["materials"] = [("base%d.png" % f, 0xA0, f, -1, 6, 1.0, 1.0) for f in range(6)]
        m["materials"].append(("detail.png", 0x20000080, 6, -1, -1, 1.0, 1.0))
    else:
        m["materials"] = [(name + ".png", 0xA0, f, -1, -1, 1.0, 1.0) for f, (_, name, _) in enumerate(CUBE_FACES)]
    if two:  # faces alternate between the first two materials
        m["materials"] = m["materials"][:2]
    return m


def nodes64_model():
    """64 nodes in a binary tree (node i's parent is (i - 1) / 2), one triangle on the root,
    and sequences of 8 keys: "Left" turns, moves and scales (uniformly) nodes 0-31, "Right"
    turns and moves 32-47, "Far" and "Far2" 48-63, "Wave" (a blend) turns all 64."""
    m = build_model(24)
    names = ["Root", "Tri", "Detail0", "Left", "Right", "Far", "Far2", "Wave"] + ["N%d" % i for i in range(1, 64)]
    N = {n: i for i, n in enumerate(names)}
    m["names"] = names
    m["nodes"] = [[N["Root"], -1]] + [[N["N%d" % i], (i - 1) // 2] for i in range(1, 64)]
    m["objects"] = [[N["Tri"], 1, 0, 0]]
    m["decals"] = []
    m["ifl"] = []
    m["subshapes"] = [[0, 0, 0, 64, 1, 0]]
    m["details"] = [[N["Detail0"], 0, 0, 4.0]]
    m["defaultRot"] = [(0, 0, 0, 32767)] * 64
    m["defaultTrans"] = [(0.0, 0.0, 1.0)] * 64

    def seq(name, flags, rot=(), trans=(), scale=()):
        return {"name": N[name], "flags": flags, "keys": 8, "duration": 1.0, "rot": list(rot), "trans": list(trans),
                "scale": list(scale), "vis": [], "decal": [], "ifl": [], "ground": 0, "triggers": []}
    m["sequences"] = [seq("Left", 0x11, range(0, 32), range(0, 32), range(0, 32)),
                      seq("Right", 0x10, range(32, 48), range(32, 48)),
                      seq("Far", 0x10, range(48, 64), range(48, 64)),
                      seq("Far2", 0x10, range(48, 64), range(48, 64)),
                      seq("Wave", 0x18, range(0, 64))]
    m["meshes"] = [plain_mesh(3, [(0, 3, LIST | 0)], [0, 1, 2])]
    m["skins"] = []
    m["materials"] = [("body.png", 0x3, 0, -1, -1, 1.0, 1.0)]
    return m


def write_png(path, size, rgb):
    """A solid RGB picture."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes(rgb) * size for _ in range(size))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def write_cubes(outdir):
    write_files(outdir, "cube", cube_model(), expect_json=False)
    write_files(outdir, "cubeDetail", cube_model(detail=True), expect_json=False)
    write_files(outdir, "cube2", cube_model(two=True), expect_json=False)
    write_files(outdir, "cubeBillboard", cube_model(billboard=True), expect_json=False)
    for _, name, colour in CUBE_FACES:
        write_png(os.path.join(outdir, name + ".png"), 8, colour)
    for f in range(6):
        write_png(os.path.join(outdir, "base%d.png" % f), 8, DETAIL_BASE)
    write_png(os.path.join(outdir, "detail.png"), 8, (DETAIL_GREY,) * 3)


# ---------------------------------------------------------------------------------------
# Writing
# ---------------------------------------------------------------------------------------

def flat(rows):
    return [x for row in rows for x in row]


def write_primitives(st, mesh):
    st.i32(len(mesh["prims"]))
    for start, num, word in mesh["prims"]:
        st.u16(start, num)
        st.u32(word)
    st.i32(len(mesh["indices"]))
    st.u16(*mesh["indices"])


def write_mesh(st, mesh, v):
    t = mesh["type"]
    if t == 2:
        return write_decal(st, mesh, v)
    if t > 3:
        return
    own = mesh["parent"] < 0
    st.guard()
    st.i32(mesh["frames"], mesh["matFrames"], mesh["parent"])
    st.f32(0, 0, 0, 1, 1, 1, 0.5, 0.5, 0.5)
    st.i32(2)
    st.i32(len(mesh["verts"]))
    if own:
        st.f32(*flat(mesh["verts"]))
    st.i32(len(mesh["tverts"]))
    if own:
        st.f32(*flat(mesh["tverts"]), *flat(mesh["norms"]))
        if v >= 22:
            st.u8(*([7] * len(mesh["verts"])))
    write_primitives(st, mesh)
    st.i32(len(mesh["merge"]))
    st.u16(*mesh["merge"])
    st.i32(mesh["vertsPerFrame"])
    st.u32(mesh["flags"])
    st.guard()
    if t == 1:
        st.i32(len(mesh["initVerts"]))
        if own:
            st.f32(*flat(mesh["initVerts"]), *flat(mesh["initNorms"]))
            if v >= 22:
                st.u8(*([3] * len(mesh["initVerts"])))
        st.i32(len(mesh["transforms"]))
        if own:
            st.f32(*flat(mesh["transforms"]))
        st.i32(len(mesh["vindex"]))
        if own:
            st.i32(*mesh["vindex"])
            st.i32(*mesh["bindex"])
            st.f32(*mesh["weights"])
        st.i32(len(mesh["nodeIndex"]))
        if own:
            st.i32(*mesh["nodeIndex"])
        st.guard()
    elif t == 3:
        st.i32(len(mesh["clusters"]))
        for c in mesh["clusters"]:
            st.i32(c[0], c[1])
            st.f32(*c[2])
            st.f32(c[3])
            st.i32(c[4], c[5])
        for key in ("startCluster", "firstVerts", "numVerts", "firstTVerts"):
            st.i32(len(mesh[key]))
            st.i32(*mesh[key])
        st.u32(1)
        st.guard()


def write_decal(st, mesh, v):
    if v < 20:
        st.guard()
        st.u32(*([0] * 15))
    write_primitives(st, mesh)
    if v < 20:
        st.u32(0, 0, 0)
        st.guard()
    st.i32(len(mesh["starts"]))
    st.i32(*mesh["starts"])
    if v >= 19:
        for p in mesh["texgenS"]:
            st.f32(*p)
        for p in mesh["texgenT"]:
            st.f32(*p)
    st.i32(mesh["material"])
    st.guard()


def bitset(out, members, words=None):
    w = [0] * 6
    for i in members:
        w[i // 32] |= 1 << (i % 32)
    n = words if words is not None else (max(members) // 32 + 1 if members else 0)
    out += struct.pack("<II", 192, n)
    for i in range(n):
        out += struct.pack("<I", w[i] if i < 6 else 0)


def write_sequence(out, s, v, seven_words=False, with_name=True):
    """A sequence record; versions below 17 store start and end keyframes and no bases."""
    if with_name:
        out += struct.pack("<I", s["name"])
    if v >= 22:
        out += struct.pack("<I", s["flags"])
    if v >= 17:
        out += struct.pack("<i", s["keys"])
    else:
        out += struct.pack("<ii", s["start"], s["start"] + s["keys"])
    out += struct.pack("<f", s["duration"])
    if v < 22:
        out += bytes([1 if s["flags"] & 0x8 else 0, 1 if s["flags"] & 0x10 else 0, 1 if s["flags"] & 0x20 else 0])
    out += struct.pack("<iii", s.get("priority", 0), s["firstGround"], s["ground"])
    nn = len(s["_nodes"])
    if v >= 22:
        out += struct.pack("<iiiii", s["baseRot"], s["baseTrans"], s["baseScale"], s["baseObj"], s["baseDecal"])
    elif v >= 17:
        out += struct.pack("<iii", s["baseRot"] + nn, s["baseObj"], s["baseDecal"])
    out += struct.pack("<iif", s["firstTrigger"], len(s["triggers"]), 0.0)
    bitset(out, s["rot"], 7 if seven_words else None)
    if v >= 22:
        bitset(out, s["trans"])
        bitset(out, s["scale"])
    if v < 17:
        bitset(out, [])
    bitset(out, s["decal"])
    bitset(out, s["ifl"])
    bitset(out, s["vis"])
    bitset(out, s.get("frame", []))
    bitset(out, s.get("matframe", []))
    if v < 17:
        bitset(out, [])


def rot_key(i):
    return (0, 0, i, 32767)


def trans_key(i):
    return (0.0, float(i), 0.0)


def object_state(k, keystates):
    """Object state k (negative: a default state)."""
    return (1.0, 0, 0) if k < 0 else keystates[k] if k < len(keystates) else (0.5, k, 0)


def frame_order(m, size, members, base):
    """For a key array of the size: the member-order index stored at each position of the
    frame-order layout of files before version 17."""
    perm = list(range(size))
    for s in m["sequences"]:
        n, k, b = len(members(s)), s["keys"], base(s)
        for f in range(k):
            for j in range(n):
                perm[b + f * n + j] = b + j * k + f
    return perm


def write_shape(m, broken=None):
    """The file's bytes and the number of guards written."""
    v = m["version"]
    ov = m["overrides"]
    st = Streams()
    if broken == "guard":
        st.bad_guard = 3
    nrot, ntrans, nuscale, nobjstates, ndecalstates, nground = key_layout(m)
    for s in m["sequences"]:
        s["_nodes"] = m["nodes"]
    nn = len(m["nodes"])
    st.i32(ov.get("numNodes", nn), len(m["objects"]), len(m["decals"]), len(m["subshapes"]), len(m["ifl"]))
    if v >= 22:
        st.i32(nrot, ntrans, nuscale, m["_aligned"], m["_arbitrary"])
    else:
        st.i32(nn + nrot)
    if v >= 24:
        st.i32(nground)
    st.i32(len(m["objects"]) + nobjstates, len(m["decals"]) + ndecalstates,
           sum(len(s["triggers"]) for s in m["sequences"]), len(m["details"]),
           ov.get("numMeshes", len(m["meshes"])))
    if v < 23:
        st.i32(len(m["skins"]))
    st.i32(len(m["names"]), 0, 0)
    st.guard()
    st.f32(*m.get("header", (2.0, 0.5, 0.0, 0.0, 0.5, -1, -1, 0, 1, 1, 1)))
    st.guard()
    for name, parent in m["nodes"]:
        st.i32(name, parent, -1, -1, -1)
    st.guard()
    for name, num, start, node in m["objects"]:
        st.i32(name, num, start, node, -1, -1)
    st.guard()
    for name, num, start, obj in m["decals"]:
        st.i32(name, num, start, obj, -1)
    st.guard()
    for name, slot in m["ifl"]:
        st.i32(name, slot, 0, 0, 0)
    st.guard()
    # first node, first object, first decal; then the three counts
    st.i32(*[ss[0] for ss in m["subshapes"]])
    st.i32(*[ss[1] for ss in m["subshapes"]])
    st.i32(*[ss[2] for ss in m["subshapes"]])
    st.guard()
    st.i32(*[ss[3] for ss in m["subshapes"]])
    st.i32(*[ss[4] for ss in m["subshapes"]])
    st.i32(*[ss[5] for ss in m["subshapes"]])
    st.guard()
    for q in m["defaultRot"]:
        st.s16v(*q)
    for p in m["defaultTrans"]:
        st.f32(*p)
    for i in range(ntrans):
        st.f32(*trans_key(i))
    for i in range(nrot):
        st.s16v(*rot_key(i))
    st.guard()
    if v >= 22:
        st.f32(*[1.0 + i for i in range(nuscale)])
        for i in range(m["_aligned"]):
            st.f32(1.0 + i, 2.0 + i, 3.0 + i)
        for i in range(m["_arbitrary"]):
            st.f32(1.0 + i, 1.0, 1.0)
        for i in range(m["_arbitrary"]):
            st.s16v(*ARBITRARY_SCALE_ROTS[i % 2])
        st.guard()
    if v >= 24:
        for i in range(nground):
            st.f32(float(i), 0.0, 0.0)
        for i in range(nground):
            st.s16v(0, 0, 0, 32767)
        st.guard()
    keystates = m.get("objStateKeys", [])
    for i in range(len(m["objects"]) + nobjstates):
        k = i - len(m["objects"])
        vis, frame, matframe = object_state(k, keystates)
        st.f32(vis)
        st.i32(frame, matframe)
    st.guard()
    st.i32(*([-1] * len(m["decals"]) + list(range(ndecalstates))))
    st.guard()
    for s in m["sequences"]:
        for state, pos in s["triggers"]:
            st.u32(state)
            st.f32(pos)
    st.guard()
    for name, ss, od, size in m["details"]:
        st.i32(name, ss, od)
        st.f32(size, 0.0, 0.0)
        st.i32(0)
    st.guard()
    for mesh in m["meshes"]:
        st.u32(mesh.get("typeWord", mesh["type"]))
        write_mesh(st, mesh, v)
    st.guard()
    for name in m["names"]:
        st.s8 += name.encode() + b"\0"
    st.guard()
    if v < 23:
        st.i32(*m["firstSkin"])
        st.i32(*m["skinCount"])
        st.guard()
        for skin in m["skins"]:
            write_mesh(st, skin, v)
        st.guard()

    total, start16, start8, block = st.block()
    out = bytearray()
    version = 25 if broken == "version25" else v
    out += struct.pack("<I", (version & 0xFF) | ((m["exporter"] & 0xFFFF) << 16))
    header_end = len(out) + 6
    out += struct.pack("<III", total, start16, start8)
    block_start = len(out)
    out += block
    seq_start = len(out)
    out += struct.pack("<I", len(m["sequences"]))
    for i, s in enumerate(m["sequences"]):
        write_sequence(out, s, v, seven_words=(broken == "bitset7" and i == 1))
    write_material_list(out, m["materials"], v)
    cut = {"trunc-header": header_end, "trunc-block": block_start + len(block) // 2,
           "trunc-sequences": seq_start + 30, "trunc-materials": len(out) - 6}.get(broken)
    if cut is not None:
        out = out[:cut]
    return bytes(out), st.guard_no


def write_material_list(out, mats, v):
    out += struct.pack("<BI", 1, len(mats))
    for name, *_ in mats:
        out += struct.pack("<B", len(name)) + name.encode()
    out += b"".join(struct.pack("<I", mt[1]) for mt in mats)
    for col in (2, 3, 4):
        out += b"".join(struct.pack("<i", mt[col]) for mt in mats)
    out += b"".join(struct.pack("<f", mt[5]) for mt in mats)
    if v >= 21:
        out += b"".join(struct.pack("<f", mt[6]) for mt in mats)


class Flat:
    """One little-endian byte string (the layout of files before version 19)."""

    def __init__(self):
        self.b = bytearray()

    def i32(self, *vals):
        self.b += struct.pack("<%dI" % len(vals), *[x & 0xFFFFFFFF for x in vals])

    def f32(self, *vals):
        self.b += struct.pack("<%df" % len(vals), *vals)

    def s16(self, *vals):
        self.b += struct.pack("<%dh" % len(vals), *vals)

    def u16(self, *vals):
        self.b += struct.pack("<%dH" % len(vals), *vals)

    def counted(self, rows, pack):
        self.i32(len(rows))
        for r in rows:
            pack(*r) if isinstance(r, (tuple, list)) else pack(r)


def write_old_mesh(o, mesh, v):
    t = mesh["type"]
    o.i32(mesh.get("frames", 1), mesh.get("matFrames", 1))
    decal = t == 2
    o.counted([] if decal else mesh["verts"], o.f32)
    o.counted([] if decal else mesh["tverts"], o.f32)
    o.counted([] if decal else mesh["norms"], o.f32)
    o.i32(len(mesh["prims"]))
    for start, num, word in mesh["prims"]:
        if v < 18:
            o.i32(start, num, word)
        else:
            o.u16(start, num)
            o.i32(word)
    o.i32(len(mesh["indices"]))
    (o.i32 if v < 18 else o.u16)(*mesh["indices"])
    o.i32(0 if decal else mesh["vertsPerFrame"], 0 if decal else mesh["flags"])
    if t == 1:
        o.counted(mesh["initVerts"], o.f32)
        o.counted(mesh["initNorms"], o.f32)
        o.counted(mesh["transforms"], o.f32)
        o.counted(mesh["vindex"], o.i32)
        o.counted(mesh["bindex"], o.i32)
        o.counted(mesh["nodeIndex"], o.i32)
        o.counted(mesh["weights"], o.f32)
    elif t == 3:
        o.i32(len(mesh["clusters"]))
        for c in mesh["clusters"]:
            o.i32(c[0], c[1])
            o.f32(*c[2], c[3])
            o.i32(c[4], c[5])
        for key in ("startCluster", "firstVerts", "numVerts", "firstTVerts"):
            o.counted(mesh[key], o.i32)
        o.b += b"\1"
    elif decal:
        o.counted(mesh["starts"], o.i32)
        if v >= 17:
            o.counted([7], o.i32)
            o.counted([8, 9], o.i32)
        o.i32(mesh["material"])


def write_old_shape(m, broken=None):
    """A file of version 18 or older (exporter version in the header); broken as for
    write_shape (files this old have no guards)."""
    v = m["version"]
    nrot, ntrans, nuscale, nobjstates, ndecalstates, nground = key_layout(m)
    for s in m["sequences"]:
        s["_nodes"] = m["nodes"]
    nn, nobj, ndec = len(m["nodes"]), len(m["objects"]), len(m["decals"])
    o = Flat()
    o.b += struct.pack("<I", (25 if broken == "version25" else v) | ((m["exporter"] & 0xFFFF) << 16))
    o.f32(2.0, 0.5, 0.0, 0.0, 0.5, -1, -1, 0, 1, 1, 1)
    o.i32(nn)
    for name, parent in m["nodes"]:
        o.i32(name, parent)
        if v < 17:
            o.b += b"\0"
    for rows in (m["objects"], m["decals"], m["ifl"]):
        o.counted(rows, o.i32)
    ss = m["subshapes"]
    o.i32(len(ss), *[x[0] for x in ss], 99, *[x[1] for x in ss], 99, *[x[2] for x in ss])
    meshes = m["meshes"]
    if v < 16:
        o.counted([-1 if mm["type"] == 4 else i for i, mm in enumerate(meshes)], o.i32)
        meshes = [mm for mm in meshes if mm["type"] != 4]
    if v < 17:
        table = []
        for s in m["sequences"]:
            r, ob = len(s["rot"]), len(set(s["vis"]) | set(s.get("frame", [])) | set(s.get("matframe", [])))
            for f in range(s["keys"]):
                table.append((nn + s["baseRot"] + f * r, s["baseObj"] + f * ob, s["baseDecal"] + f * len(s["decal"])))
        o.counted(table, o.i32)

    def order(size, members, base):
        return frame_order(m, size, members, base) if v < 17 else list(range(size))
    rots = order(nrot, lambda s: s["rot"], lambda s: s["baseRot"])
    o.i32(nn + nrot)
    for q, t in zip(m["defaultRot"], m["defaultTrans"]):
        o.s16(*q)
        o.f32(*t)
    for i in rots:
        o.s16(*rot_key(i))
        o.f32(*trans_key(i))
    objs = order(nobjstates, lambda s: sorted(set(s["vis"]) | set(s.get("frame", [])) | set(s.get("matframe", []))),
                 lambda s: s["baseObj"] - nobj)
    o.i32(nobj + nobjstates)
    for k in [-1] * nobj + objs:
        vis, frame, matframe = object_state(k, m.get("objStateKeys", []))
        o.f32(vis)
        o.i32(frame, matframe)
    decs = order(ndecalstates, lambda s: s["decal"], lambda s: s["baseDecal"] - ndec)
    o.counted(([] if v < 14 else [-1] * ndec) + decs, o.i32)
    trig = [t for s in m["sequences"] for t in s["triggers"]]
    o.i32(len(trig))
    for state, pos in trig:
        o.i32(state)
        o.f32(pos)
    o.i32(len(m["details"]))
    for name, sub, od, size in m["details"]:
        o.i32(name, sub, od)
        o.f32(size)
    seq_start = len(o.b)
    o.i32(len(m["sequences"]))
    for i, s in enumerate(m["sequences"]):
        write_sequence(o.b, s, v, seven_words=(broken == "bitset7" and i == 1))
    o.i32(m["overrides"].get("numMeshes", len(meshes)))
    for mm in meshes:
        o.i32(mm["type"])
        if mm["type"] != 4:
            write_old_mesh(o, mm, v)
    o.i32(len(m["names"]))
    for name in m["names"]:
        o.i32(len(name))
        o.b += name.encode()
    o.i32(1)
    mat_start = len(o.b)
    write_material_list(o.b, m["materials"], v)
    o.i32(len(m["skins"]))
    for skin in m["skins"]:
        write_old_mesh(o, skin, v)
    if m["skins"]:
        o.i32(0, *m["firstSkin"])
    cut = {"trunc-header": 6, "trunc-block": seq_start // 2, "trunc-sequences": seq_start + 30,
           "trunc-materials": mat_start + 10}.get(broken)
    return bytes(o.b[:cut]), old_guards(m, meshes)


def old_guards(m, meshes):
    """The guard points the assembly checks in the streams made of an old file."""
    per_mesh = {0: 2, 1: 3, 2: 3, 3: 3, 4: 0}
    g = 13 + sum(per_mesh[mm["type"]] for mm in meshes) + 2
    return g + 2 + 3 * len(m["skins"])


# ---------------------------------------------------------------------------------------
# What the reader must make of it
# ---------------------------------------------------------------------------------------

def packed(mesh):
    """Primitives after repacking: lists whole triangles, strips and fans of 3+ whole."""
    prims, n = [], 0
    for start, num, word in mesh["prims"]:
        kind = word & 0xC0000000
        if kind == LIST:
            num -= num % 3
        elif num < 3:
            continue
        prims.append([n, num, word])
        n += num
    return prims, n


def polygons(mesh, prims):
    if mesh is None or mesh["type"] > 3:
        return 0
    if mesh["type"] == 2:
        return 0
    if mesh["type"] == 3:
        total, c, steps = 0, 0 if mesh["clusters"] else -1, 0
        while c >= 0 and steps < len(mesh["clusters"]):
            cl = mesh["clusters"][c]
            total += sum(prims[p][1] - 2 for p in range(cl[0], cl[1]))
            c = cl[4]
            steps += 1
        return total
    return sum(p[1] // 3 if (p[2] & 0xC0000000) == LIST else p[1] - 2 for p in prims)


def expect(m, guards, ifl_frames):
    v = m["version"]
    nrot, ntrans, nuscale, nobjstates, ndecalstates, nground = key_layout(m)
    nn = len(m["nodes"])
    names = []
    seen = {}
    for n in m["names"]:  # interned without regard to case: the first spelling wins
        seen.setdefault(n.lower(), n)
        names.append(seen[n.lower()])

    meshes = [None if mm["type"] > 3 else mm for mm in m["meshes"]]
    objects = [list(o) for o in m["objects"]]
    subshapes = [list(s) for s in m["subshapes"]]
    objstates = len(m["objects"]) + nobjstates
    seqs = [dict(s) for s in m["sequences"]]
    new_objects = 0
    if v < 23:  # skins become objects
        base = len(meshes)
        skins = list(m["skins"])
        new_list = []
        left = sum(1 for s in skins if s is not None)
        while left > 0:
            obj = [0, 0, base + len(new_list), -1]
            placed = 0
            for d in range(len(m["details"])):
                first, count = m["firstSkin"][d], skin_counts(m)[d]
                found = None
                if first >= 0:
                    for j in range(first, min(first + count, len(skins))):
                        if skins[j] is not None:
                            found, skins[j] = skins[j], None
                            placed += 1
                            break
                new_list.append(found)
                obj[1] += 1
            while obj[1] > 0 and new_list[-1] is None:
                new_list.pop()
                obj[1] -= 1
            left -= placed
            if obj[1] > 0:
                objects.append(obj)
                new_objects += 1
            if placed == 0:
                break
        meshes += new_list
        if len(subshapes) == 1:
            subshapes[0][4] += new_objects
        objstates += new_objects
        for s in seqs:
            s["baseObj"] += new_objects
    if v < 17:  # bases come from the keyframe table, and only for animated kinds
        for s in seqs:
            objset = set(s["vis"]) | set(s.get("frame", [])) | set(s.get("matframe", []))
            s["baseRot"] = s["baseTrans"] = s["baseRot"] if s["rot"] else -nn
            s["baseObj"] = s["baseObj"] if objset else new_objects
            s["baseDecal"] = s["baseDecal"] if s["decal"] else 0
    if v < 22:
        rot_states = nrot
        for s in seqs:
            s["firstGround"] = 0 if s is seqs[0] else sum(x["ground"] for x in seqs[:seqs.index(s)])
        nground = sum(s["ground"] for s in seqs)
        nrot = ntrans = rot_states
        for s in seqs:
            s["baseScale"] = 0

    packs = [packed(mm) if mm is not None and mm["type"] != 2 else (
        [list(p) for p in mm["prims"]], len(mm["indices"])) if mm is not None else None for mm in meshes]

    # links
    nodes = [[n[0], n[1], -1, -1, -1] for n in m["nodes"]]
    for i, nd in enumerate(nodes):
        p = nd[1]
        if p >= 0:
            if nodes[p][3] < 0:
                nodes[p][3] = i
            else:
                c = nodes[p][3]
                while nodes[c][4] >= 0:
                    c = nodes[c][4]
                nodes[c][4] = i
    objs = [o + [-1, -1] for o in objects]  # name, numMeshes, start, node, next, firstDecal
    for i, o in enumerate(objs):
        if o[3] >= 0:
            if nodes[o[3]][2] < 0:
                nodes[o[3]][2] = i
            else:
                c = nodes[o[3]][2]
                while objs[c][4] >= 0:
                    c = objs[c][4]
                objs[c][4] = i
    for i, d in enumerate(m["decals"]):
        if objs[d[3]][5] < 0:
            objs[d[3]][5] = i

    details = []
    dets = m["details"]
    for i, (name, ss, od, size) in enumerate(dets):
        if size < 0:
            a_in, a_out = 0.0, 0.0
        elif i == len(dets) - 1 or dets[i + 1][3] < 0:
            a_in, a_out = 0.0, -1.0
        elif dets[i + 1][1] < 0:
            a_in, a_out = 0.15, 0.1
        else:
            a_in, a_out = -1.0, -1.0
        poly = 0
        if ss >= 0:
            first, count = subshapes[ss][1], subshapes[ss][4]
            for o in objs[first:first + count]:
                if od < o[1] and meshes[o[2] + od] is not None:
                    poly += polygons(meshes[o[2] + od], packs[o[2] + od][0])
        details.append({"name": names[name], "size": size, "polyCount": poly, "alphaIn": a_in, "alphaOut": a_out})

    merge_start = [0] * len(meshes)
    total = 0
    for o in objs:
        most = 0
        for k in range(o[1]):
            mm = meshes[o[2] + k]
            if mm is not None:
                merge_start[o[2] + k] = total
                most = max(most, len(mm.get("merge", [])))
        total += most

    mats = [[None if (mt[1] & IFL_MATERIAL) else mt[0]] + list(mt[1:]) for mt in m["materials"]]
    for mt in mats:
        if v <= 18 and m["exporter"] < 116 and mt[1] & TRANSLUCENT and not mt[1] & 0x3:
            mt[1] |= 0x100  # older exporters: cleared borders
        if v < 16 and mt[1] & TRANSLUCENT:
            mt[1] |= 0x40  # never environment-mapped
    if v < 21:
        for mt in mats:
            mt[6] = 1.0
    ifl_out, offtimes = [], []
    for name, slot in m["ifl"]:
        first, first_off = len(mats), len(offtimes)
        if ifl_frames is None:
            ifl_out.append([slot, slot, first_off, 0])
            continue
        run = 0
        for fname, count in ifl_frames:
            mats.append([fname, IFL_FRAME, len(mats), -1, -1, 1.0, 1.0])
            run += count
            offtimes.append(run * (1.0 / 30.0))
        ifl_out.append([slot, first, first_off, len(ifl_frames)])

    def translucent(mm, prims):
        for p in prims:
            word = p[2]
            if word & NO_MATERIAL:
                continue
            flags = mats[word & 0x0FFFFFFF][1]
            if not flags & AUX_MAPS and flags & TRANSLUCENT:
                return True
        return False

    first_translucent, any_translucent = [], False
    for ss in subshapes:
        first, count = ss[1], ss[4]
        ft = first + count
        for oi in range(first, first + count):
            o = objs[oi]
            if any(meshes[o[2] + k] is not None and translucent(meshes[o[2] + k], packs[o[2] + k][0])
                   for k in range(o[1])):
                ft = oi
                any_translucent = True
                break
        first_translucent.append(ft)

    flags = 0x40 | (0x80 if any_translucent else 0)
    for s in seqs:
        kind = s["flags"] & 7
        top = 4 if kind & 4 else 2 if kind & 2 else kind
        flags = (flags & ~7) | max(flags & 7, top)

    def kinds(s):
        k = 0
        if s["rot"] or s["trans"] or s["scale"]:
            k |= 1
        if s["vis"]:
            k |= 2
        if s["decal"]:
            k |= 0x10
        if s["ifl"]:
            k |= 0x20
        return k

    ntriggers = sum(len(s["triggers"]) for s in seqs)
    out = {}
    out["version"] = v
    out["guards"] = guards
    out["flags"] = flags
    smallest = [0.0, 0]
    if v <= 18:
        for i, d in enumerate(dets):
            if d[3] > -1.0:
                smallest = [float(int(d[3])), i]
    out["smallest"] = smallest
    out["counts"] = {"nodes": nn, "objects": len(objs), "decals": len(m["decals"]), "subShapes": len(subshapes),
                     "iflMaterials": len(m["ifl"]), "nodeRotations": nrot, "nodeTranslations": ntrans,
                     "uniformScales": nuscale if v >= 22 else 0, "alignedScales": 0, "arbitraryScales": 0,
                     "groundFrames": nground, "objectStates": objstates,
                     "decalStates": len(m["decals"]) + ndecalstates, "triggers": ntriggers,
                     "details": len(dets), "meshes": len(meshes), "names": len(names), "sequences": len(seqs)}
    out["names"] = names
    out["nodes"] = [[n[0], n[1], n[2], n[3], n[4]] for n in nodes]
    out["objects"] = objs
    out["subShapes"] = [[s[0], s[3], s[1], s[4], s[2], s[5], ft] for s, ft in zip(subshapes, first_translucent)]
    out["details"] = details
    out["meshes"] = [None if mm is None else {"type": mm["type"], "verts": len(mm.get("verts", [])),
                                              "primitives": packs[i][0], "indices": packs[i][1],
                                              "merge": len(mm.get("merge", [])), "mergeStart": merge_start[i]}
                     for i, mm in enumerate(meshes)]
    out["mergeBufferSize"] = total
    out["sequences"] = [{"name": names[s["name"]], "flags": s["flags"], "keyframes": s["keys"],
                         "duration": s["duration"], "kinds": kinds(s),
                         "bases": [s["baseRot"], s["baseTrans"], s["baseScale"], s["baseObj"], s["baseDecal"]],
                         "ground": [s["firstGround"], s["ground"]],
                         "triggers": [[st, pos] for st, pos in s["triggers"]]} for s in seqs]
    out["materials"] = mats
    out["ifl"] = ifl_out
    out["iflOffTimes"] = offtimes
    return out


def js(v):
    if v is None:
        return "null"
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        return "%.6g" % f32(v)
    if isinstance(v, str):
        return '"' + v.replace("\\", "\\\\").replace('"', '\\"') + '"'
    if isinstance(v, (list, tuple)):
        return "[" + ",".join(js(x) for x in v) + "]"
    return "{" + ",".join('"%s":%s' % (k, js(x)) for k, x in v.items()) + "}"


def dump(d):
    return "{\n" + ",\n".join('  "%s": %s' % (k, js(x)) for k, x in d.items()) + "\n}\n"


def ifl_frames_of(text):
    frames = []
    for line in text.split("\n"):
        line = line.replace("\t", " ").lstrip(" ")
        if not line:
            continue
        name, _, rest = line.partition(" ")
        name = name.split(".")[0]
        digits = ""
        for c in rest.lstrip(" "):
            if not c.isdigit():
                break
            digits += c
        frames.append((name, int(digits) if digits and int(digits) else 1))
    return frames


# ---------------------------------------------------------------------------------------
# Sequence files
# ---------------------------------------------------------------------------------------

DSQ_KEYS = 1000  # key values of sequence files start here (rot_key, trans_key)


def dsq_model(v):
    """Nodes "arm" and "Glass" (nodes 1 and 3 of the test shape) and two sequences: Wave
    turns both over 3 keys and has a trigger, Walk moves Glass over 2 keys with 2 ground
    frames (and a uniform scale from version 22)."""
    seqs = [
        {"name": "Wave", "flags": 0x10, "keys": 3, "duration": 0.6, "rot": [0, 1], "trans": [0, 1], "scale": [],
         "ground": 0, "triggers": [(0x80000001, 0.5)]},
        {"name": "Walk", "flags": 0x1 if v >= 22 else 0, "keys": 2, "duration": 0.4, "rot": [1], "trans": [1],
         "scale": [1] if v >= 22 else [], "ground": 2, "triggers": []},
    ]
    nodes = ["arm", "Glass"]
    rot = scale = start = trig = 0
    for s in seqs:
        s.update({"vis": [], "decal": [], "ifl": [], "baseObj": 0, "baseDecal": 0, "_nodes": nodes, "start": start,
                  "baseRot": rot, "baseTrans": rot, "baseScale": scale, "firstTrigger": trig})
        rot += len(s["rot"]) * s["keys"]
        scale += len(s["scale"]) * s["keys"]
        start += s["keys"]
        trig += len(s["triggers"])
    ground = 0
    for s in seqs:  # before 22 ground frames are node states after the keys
        s["firstGround"] = ground + (len(nodes) + rot if v < 22 else 0)
        ground += s["ground"]
    return {"version": v, "nodes": nodes, "objects": 3, "sequences": seqs, "rot": rot, "scale": scale,
            "ground": ground}


def write_dsq(d):
    v, seqs, n = d["version"], d["sequences"], len(d["nodes"])
    o = Flat()
    o.i32(v, n)
    for name in d["nodes"]:
        o.i32(len(name))
        o.b += name.encode()
    o.i32(0, d["objects"])
    if v < 17:
        table = [(n + s["baseRot"] + f * len(s["rot"]), 0, 0) for s in seqs for f in range(s["keys"])]
        o.counted(table, o.i32)
    keys = [DSQ_KEYS + i for i in (frame_order(d, d["rot"], lambda s: s["rot"], lambda s: s["baseRot"])
                                   if v < 17 else range(d["rot"]))]
    grounds = [DSQ_KEYS + d["rot"] + g for g in range(d["ground"])]
    if v < 22:
        o.i32(len(keys) + len(grounds))
        for k in keys + grounds:
            o.s16(*rot_key(k))
            o.f32(*trans_key(k))
    else:
        o.counted([rot_key(k) for k in keys], o.s16)
        o.counted([trans_key(k) for k in keys], o.f32)
        o.counted([2.0 + i for i in range(d["scale"])], o.f32)
        o.i32(0, 0)  # aligned, arbitrary scales
        o.i32(len(grounds))
        for k in grounds:
            o.f32(*trans_key(k))
        for k in grounds:
            o.s16(*rot_key(k))
    o.i32(0, 0)
    o.i32(len(seqs))
    for s in seqs:
        o.i32(len(s["name"]))
        o.b += s["name"].encode()
        write_sequence(o.b, s, v, with_name=False)
    if v >= 9:
        trig = [t for s in seqs for t in s["triggers"]]
        o.i32(len(trig))
        for state, pos in trig:
            o.i32(state)
            o.f32(pos)
    return bytes(o.b)


def expect_import(out, d):
    """The manifest of a shape (expect's dict) after importing the sequence file d."""
    v, c = d["version"], out["counts"]
    states = d["rot"] + (d["ground"] if v < 22 else 0)
    rot0, uscale0, ground0, trig0 = c["nodeRotations"], c["uniformScales"], c["groundFrames"], c["triggers"]
    c["nodeRotations"] += states
    c["nodeTranslations"] += states
    c["uniformScales"] += d["scale"]
    c["groundFrames"] += d["ground"]
    c["triggers"] += sum(len(s["triggers"]) for s in d["sequences"])
    c["names"] += len(d["sequences"])
    c["sequences"] += len(d["sequences"])
    out["names"] = out["names"] + [s["name"] for s in d["sequences"]]
    ground = ground0
    for s in d["sequences"]:
        flags = s["flags"] if v >= 22 else s["flags"] & 0x38
        out["sequences"].append({
            "name": s["name"], "flags": flags, "keyframes": s["keys"], "duration": s["duration"], "kinds": 1,
            "bases": [rot0 + s["baseRot"], rot0 + s["baseTrans"], uscale0 + s["baseScale"] if flags & 1 else 0, 0, 0],
            "ground": [ground, s["ground"]], "triggers": [[st, pos] for st, pos in s["triggers"]]})
        ground += s["ground"]
    return out


# ---------------------------------------------------------------------------------------
# Broken and mutated files
# ---------------------------------------------------------------------------------------

def break_model(m, kind):
    if kind == "count":
        m["overrides"]["numMeshes"] = 100000
    elif kind == "index":
        m["objects"][0][3] = 99
    elif kind == "cycle":
        m["meshes"][3]["clusters"][1] = (1, 2, (0.0, 1.0, 0.0), 0.5, 0, 0)
    elif kind == "keys0":
        m["sequences"][2]["keys"] = 0
    elif kind == "ifldots":
        m["names"][m["names"].index("textures\\frames.ifl")] = "..\\frames.ifl"


def mutate_model(m, seed):
    rnd = random.Random(seed)
    edits = [
        lambda: m["nodes"].__setitem__(rnd.randrange(len(m["nodes"])), [0, rnd.randint(-2, 5)]),
        lambda: m["objects"][rnd.randrange(len(m["objects"]))].__setitem__(rnd.randrange(4), rnd.randint(-3, 12)),
        lambda: m["details"][rnd.randrange(len(m["details"]))].__setitem__(rnd.randrange(3), rnd.randint(-2, 5)),
        lambda: m["sequences"][rnd.randrange(4)].__setitem__("keys", rnd.randint(-1, 6)),
        lambda: m["sequences"][rnd.randrange(4)].__setitem__("rot", [rnd.randrange(192)]),
        lambda: m["subshapes"][rnd.randrange(2)].__setitem__(rnd.randrange(6), rnd.randint(-1, 6)),
        lambda: m["meshes"][0]["indices"].__setitem__(rnd.randrange(18), rnd.randint(0, 20)),
        lambda: m["meshes"][1].__setitem__("parent", rnd.randint(-1, 8)),
        lambda: m["meshes"][0]["merge"].__setitem__(0, rnd.randint(0, 12)),
        lambda: m["meshes"][3]["clusters"].__setitem__(0, (0, rnd.randint(0, 4), (0.0, 0.0, 1.0), 0.0,
                                                           rnd.randint(-1, 2), rnd.randint(-1, 2))),
        lambda: m["decals"][0].__setitem__(3, rnd.randint(-2, 5)),
        lambda: m["ifl"][0].__setitem__(1, rnd.randint(-2, 8)),
        lambda: m["meshes"][rnd.randrange(len(m["meshes"]))].__setitem__("typeWord", rnd.randint(0, 5)),
    ]
    for _ in range(rnd.randint(1, 4)):
        try:
            rnd.choice(edits)()
        except (KeyError, IndexError, TypeError):
            pass


# ---------------------------------------------------------------------------------------
# The large shape (benchmark)
# ---------------------------------------------------------------------------------------

LARGE_MESHES = 64
LARGE_VERTS = 200000 // LARGE_MESHES  # 3,125 each


def large_model(v=24):
    m = build_model(24)
    m["version"] = v
    m["names"] = ["Root", "Detail1", "Mesh", "tex.png"]
    m["nodes"] = [[0, -1]]
    m["objects"] = [[2, 1, i, 0] for i in range(LARGE_MESHES)]
    m["decals"] = []
    m["ifl"] = []
    m["subshapes"] = [[0, 0, 0, 1, LARGE_MESHES, 0]]
    m["details"] = [[1, 0, 0, 1.0]]
    m["defaultRot"] = [(0, 0, 0, 32767)]
    m["defaultTrans"] = [(0.0, 0.0, 0.0)]
    m["sequences"] = [{"name": 0, "flags": 0x10, "keys": 2, "duration": 1.0, "rot": [0], "trans": [0], "scale": [],
                       "vis": [], "decal": [], "ifl": [], "ground": 0, "triggers": []}]
    meshes = []
    n = LARGE_VERTS
    for k in range(LARGE_MESHES):
        verts = [(float(i % 50) + k, float(i // 50), float(k)) for i in range(n)]
        idx = []
        for i in range(n - 2):
            idx += [i, i + 1, i + 2]
        mesh = plain_mesh(n, [(0, len(idx), LIST | 0)], idx)
        mesh["verts"] = verts
        meshes.append(mesh)
    m["meshes"] = meshes
    m["skins"] = []
    m["materials"] = [("tex.png", 0x3, 0, -1, -1, 1.0, 1.0)]
    return m


def write_glb(path, m):
    """The large shape's meshes as binary glTF (positions, normals, texture coordinates, indices)."""
    bin_data = bytearray()
    views, accessors, meshes = [], [], []

    def add(data, target, count, ctype, atype, mn=None, mx=None):
        while len(bin_data) % 4:
            bin_data.append(0)
        views.append({"buffer": 0, "byteOffset": len(bin_data), "byteLength": len(data), "target": target})
        bin_data.extend(data)
        acc = {"bufferView": len(views) - 1, "componentType": ctype, "count": count, "type": atype}
        if mn is not None:
            acc["min"], acc["max"] = mn, mx
        accessors.append(acc)
        return len(accessors) - 1

    for mesh in m["meshes"]:
        vs = mesh["verts"]
        pos = b"".join(struct.pack("<fff", *p) for p in vs)
        mn = [min(p[i] for p in vs) for i in range(3)]
        mx = [max(p[i] for p in vs) for i in range(3)]
        a_pos = add(pos, 34962, len(vs), 5126, "VEC3", mn, mx)
        a_nrm = add(b"".join(struct.pack("<fff", *p) for p in mesh["norms"]), 34962, len(vs), 5126, "VEC3")
        a_uv = add(b"".join(struct.pack("<ff", *p) for p in mesh["tverts"]), 34962, len(vs), 5126, "VEC2")
        a_idx = add(struct.pack("<%dH" % len(mesh["indices"]), *mesh["indices"]), 34963, len(mesh["indices"]),
                    5123, "SCALAR")
        meshes.append({"primitives": [{"attributes": {"POSITION": a_pos, "NORMAL": a_nrm, "TEXCOORD_0": a_uv},
                                       "indices": a_idx, "mode": 4}]})
    while len(bin_data) % 4:
        bin_data.append(0)
    doc = {"asset": {"version": "2.0", "generator": "dtsgen"}, "scene": 0,
           "scenes": [{"nodes": list(range(len(meshes)))}],
           "nodes": [{"mesh": i} for i in range(len(meshes))], "meshes": meshes,
           "accessors": accessors, "bufferViews": views, "buffers": [{"byteLength": len(bin_data)}]}
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(bin_data)))
        f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
        f.write(struct.pack("<II", len(bin_data), 0x004E4942) + bytes(bin_data))


# ---------------------------------------------------------------------------------------

def write_files(outdir, stem, m, broken=None, expect_json=True):
    data, guards = write_old_shape(m, broken) if m["version"] <= 18 else write_shape(m, broken)
    with open(os.path.join(outdir, stem + ".dts"), "wb") as f:
        f.write(data)
    if expect_json:
        frames = None if broken == "ifldots" else ifl_frames_of(m["ifl_text"])
        with open(os.path.join(outdir, stem + ".expect.json"), "w") as f:
            f.write(dump(expect(m, guards, frames)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("outdir")
    ap.add_argument("--version", type=int)
    ap.add_argument("--broken")
    ap.add_argument("--mutate", type=int)
    ap.add_argument("--large", action="store_true")
    ap.add_argument("--anim", action="store_true")
    ap.add_argument("--skins", action="store_true")
    ap.add_argument("--dsq", action="store_true")
    ap.add_argument("--cube", action="store_true")
    ap.add_argument("--nodes64", action="store_true")
    a = ap.parse_args()
    os.makedirs(a.outdir, exist_ok=True)
    versions = [a.version] if a.version else list(range(24, 14, -1)) + [13]
    # The shapes name "textures\\frames.ifl"; the copy beside them is what a name reaching
    # out of its folder ("..\\frames.ifl" from a folder below) would find.
    os.makedirs(os.path.join(a.outdir, "textures"), exist_ok=True)
    for path in ("frames.ifl", os.path.join("textures", "frames.ifl")):
        with open(os.path.join(a.outdir, path), "w") as f:
            f.write(build_model(24)["ifl_text"])
    if a.cube:
        write_cubes(a.outdir)
        return 0
    if a.nodes64:
        write_files(a.outdir, "nodes64", nodes64_model(), expect_json=False)
        return 0
    if a.anim:
        write_files(a.outdir, "anim", anim_model(), expect_json=False)
        return 0
    if a.dsq:
        base = build_model(24)
        data, guards = write_shape(base)
        with open(os.path.join(a.outdir, "shape-v24.dts"), "wb") as f:
            f.write(data)
        for v in (24, 21, 16):
            d = dsq_model(v)
            with open(os.path.join(a.outdir, "seq-v%d.dsq" % v), "wb") as f:
                f.write(write_dsq(d))
            with open(os.path.join(a.outdir, "seq-v%d.expect.json" % v), "w") as f:
                f.write(dump(expect_import(expect(build_model(24), guards, ifl_frames_of(base["ifl_text"])), d)))
        for stem, nodes in (("dup", ["Hand", "hand"]), ("missing", ["Arm", "Nowhere"]), ("outside", None)):
            d = dsq_model(24)
            if nodes:
                d["nodes"] = nodes
            else:  # visibility keys past the object states of the shape
                d["sequences"][0].update({"vis": [0], "baseObj": 40})
            with open(os.path.join(a.outdir, stem + ".dsq"), "wb") as f:
                f.write(write_dsq(d))
        return 0
    if a.skins:
        for v in (21, 18):
            write_files(a.outdir, "skins-v%d" % v, skins_model(v))
        return 0
    if a.large and a.version:
        write_files(a.outdir, "large-v%d" % a.version, large_model(a.version), expect_json=False)
        return 0
    if a.large:
        m = large_model()
        write_files(a.outdir, "large", m, expect_json=False)
        write_glb(os.path.join(a.outdir, "large.glb"), m)
        return 0
    for v in versions:
        if a.broken:
            kinds = BROKEN if a.broken == "all" else [a.broken]
            if v <= 18:  # files this old have no guards
                kinds = [k for k in kinds if k != "guard"]
            for kind in kinds:
                if kind not in BROKEN:
                    sys.exit("dtsgen: unknown kind %s (one of: %s)" % (kind, ", ".join(BROKEN)))
                m = build_model(v)
                break_model(m, kind)
                write_files(a.outdir, "broken-%s-v%d" % (kind, v), m, kind, expect_json=(kind == "ifldots"))
        elif a.mutate is not None:
            m = build_model(v)
            mutate_model(m, a.mutate)
            write_files(a.outdir, "mutate-%d-v%d" % (a.mutate, v), m, expect_json=False)
        else:
            write_files(a.outdir, "shape-v%d" % v, build_model(v))
    return 0


if __name__ == "__main__":
    sys.exit(main())
