# 3D shapes in a scene window: dtsgen's cube shows one colour per face, and turning it with
# setShapeRotation brings the expected face to the viewer; the object's blend alpha mixes it
# with the white scene behind; the "D3D" display device leaves its rectangle empty; and a
# detail-textured cube draws the same colours whichever way its detail texture is applied
# (one pass, one pass faded, extra pass), each method forced by hiding GL features; a
# billboard detail draws its picture of the shape.
import os, subprocess, sys, tempfile, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel

engine = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
dtsgen = os.path.join(here, "..", "..", "..", "tools", "dts", "dtsgen.py")

files = {}
with tempfile.TemporaryDirectory() as d:
    subprocess.run([sys.executable, dtsgen, d, "--cube"], check=True, timeout=60)
    for name in os.listdir(d):
        if name.endswith((".dts", ".png")):
            with open(os.path.join(d, name), "rb") as f:
                files["shapes/" + name] = f.read()

script = r'''
$pref::Video::windowedRes = "640 480 32";
if (!createCanvas("Shape Window"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControlProfile(BackProfile) { opaque = true; fillColor = "255 255 255 255"; };
new k2dSceneGraph(S);
new GuiControl(Back) { profile = BackProfile; Position = "0 0"; Extent = "640 480"; };
new k2dSceneWindow(W) { Position = "0 0"; Extent = "640 480"; };
Back.add(W);
W.setSceneGraph(S);
Canvas.setContent(Back);
new k2dShape3D(C) { scenegraph = S; Size = "40 40"; Position = "0 0"; };
if (!C.setShape("shapes/cube.dts"))
   echo("no shape");
function shot(%n) { Canvas.repaint(); Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n @ " method " @ testSeamShapeDetailMethod()); }
echo("ready");
'''

# The default camera shows 100 x 75 world units in 640 x 480 pixels: the 40-unit object
# covers 256 pixels around the window's centre.
CX, CY = 320, 240
WHITE = (255, 255, 255)

def rgb(text):
    return tuple(int(round(float(v))) for v in text[text.index("(") + 1:text.index(")")].split(",")[:3])

def close(got, want, within=3):
    return all(abs(a - b) <= within for a, b in zip(got, want))

env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
with Game(engine, script, files=files, env=env) as g:
    g.wait_for_line("ready")
    assert not any("no shape" in l for l in g.output()), g.output()

    def probe(command=None):
        if command:
            g.send(command)
        png = g.shot()
        return rgb(pixel(png, CX, CY)), png

    # The object draws once it has been through a scene tick: a bounded number of frames.
    for attempt in range(30):
        centre, png = probe()
        if centre != WHITE:
            break
        time.sleep(0.1)
    assert rgb(pixel(png, 10, 10)) == WHITE

    # Script x and y are the screen's axes, z the depth; each turn shows one face.
    faces = [("0 0 0", (255, 255, 0)),      # -y, toward the viewer at rest
             ("0 0 90", (255, 255, 0)),     # about the view axis: the same face
             ("90 0 0", (255, 0, 255)),     # the top tips forward
             ("-90 0 0", (0, 255, 255)),    # the bottom tips forward
             ("0 90 0", (0, 255, 0)),       # the left side turns to the front
             ("0 -90 0", (255, 0, 0)),      # the right side
             ("0 180 0", (0, 0, 255))]      # the back
    for rotation, colour in faces:
        got, _ = probe('C.setShapeRotation("%s");' % rotation)
        assert got == colour, (rotation, got, colour)

    # Half the blend alpha over the white scene: half yellow, half white.
    got, _ = probe('C.setShapeRotation("0 0 0"); C.setBlendAlpha(0.5);')
    assert close(got, (255, 255, 128)), got
    got, _ = probe('C.setBlendAlpha(1);')
    assert got == (255, 255, 0), got

    # No shape drawing on the "D3D" device: the rectangle stays the scene's.
    got, _ = probe('$pref::Video::displayDevice = "D3D";')
    assert got == WHITE, got
    got, _ = probe('$pref::Video::displayDevice = "OpenGL";')
    assert got == (255, 255, 0), got

    # The detail cube: base (100, 60, 140) times twice the detail's grey (192 / 255) at fade
    # 1; at fade f the detail moves toward mid grey, so the factor is 2 (g f + (1 - f) / 2).
    base, grey = (100, 60, 140), 192 / 255.0
    def detailed(fade):
        k = 2 * (grey * fade + 0.5 * (1 - fade))
        return tuple(min(255, c * k) for c in base)

    g.send('C.setShape("shapes/cubeDetail.dts");')
    # (features hidden: multitexture, combine; intra-detail; method expected; fade)
    cases = [("0 0", 1.0, 5, 1.0), ("0 0", 0.25, 6, 0.5), ("1 0", 1.0, 7, 1.0), ("1 0", 0.25, 7, 0.5),
             ("0 1", 1.0, 7, 1.0)]
    for hidden, intra, method, fade in cases:
        g.send('testSeamSuppressGLFeatures(%s); C.setDetailLevel(0, %s);' % (hidden.replace(" ", ", "), intra))
        got, _ = probe()
        line = g.wait_for_line("shot %d " % g.shots)
        assert line.endswith("method %d" % method), (hidden, intra, line)
        assert close(got, detailed(fade)), (hidden, intra, got, detailed(fade))

    # The plain cube uses no detail texture at all.
    g.send('testSeamSuppressGLFeatures(0, 0); C.setShape("shapes/cube.dts");')
    got, _ = probe()
    assert g.wait_for_line("shot %d " % g.shots).endswith("method 4")
    assert got == (255, 255, 0), got
    # A billboard detail after detail 0: one picture of the cube taken from +y (its blue back
    # face). A new object starts at intra-detail 0 and so shows only the billboard; detail 0
    # at intra 1 shows the front again.
    g.send('C.delete(); new k2dShape3D(C) { scenegraph = S; Size = "40 40"; Position = "0 0"; };'
           'C.setShape("shapes/cubeBillboard.dts");')
    got, _ = probe()
    assert close(got, (0, 0, 255)), got
    got, _ = probe('C.setDetailLevel(0, 1);')
    assert got == (255, 255, 0), got
    got, _ = probe('C.setDetailLevel(1, 0);')
    assert close(got, (0, 0, 255)), got
    # Detail 0 cross-fades into the billboard below intra 0.25 (fade widths 0.15 in, 0.1
    # out): at 0.2 the billboard fades in under the whole cube, at 0.05 the cube is half
    # faded over the whole billboard.
    for intra, colour in ((0.3, (255, 255, 0)), (0.2, (255, 255, 0)), (0.05, (128, 128, 128))):
        got, _ = probe('C.setDetailLevel(0, %s);' % intra)
        assert close(got, colour), (intra, got, colour)
    g.send("quit();")
    g.wait()
print("ok")
