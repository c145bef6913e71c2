# Shape vectors in a scene window: a filled three-vertex primitive (it points left) with a
# blue outline is red left of its centre and background right of it, the probes swap when it
# is flipped in x, a quarter turn points it up, and without fill mode its centre is
# background; a filled square shows its fill inside and its outline colour on its edge.
import os, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "640 480 32";
if (!createCanvas("Shape Window"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControlProfile(BackProfile) { opaque = true; fillColor = "0 64 0 255"; };
new k2dSceneGraph(S);
// The scene window does not clear: an opaque parent repaints the background every frame.
new GuiControl(Back) { profile = BackProfile; Position = "0 0"; Extent = "640 480"; };
new k2dSceneWindow(W) { Position = "0 0"; Extent = "640 480"; };
Back.add(W);
W.setSceneGraph(S);
Canvas.setContent(Back);
new k2dShapeVector(V) { scenegraph = S; Size = "20 20"; Position = "0 0"; };
V.setPolyPrimitive(3);
V.setFillColor("1 0 0");
V.setLineColor("0 0 1");
V.setFillMode(true);
function shot(%n) { Canvas.repaint(); Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready");
'''

RED, BLUE = "srgb(255,0,0)", "srgb(0,0,255)"
# The default camera shows 100 x 75 world units in 640 x 480 pixels: 6.4 pixels a unit, the
# object's centre at (320, 240) and its half width 64 pixels; 0.6 half-widths is 38.4 pixels.
LEFT, RIGHT, CENTRE, Y = 282, 358, 320, 240

def near(png, x, y, colour):
    out = subprocess.run(["convert", png, "-crop", "5x5+%d+%d" % (x - 2, y - 2), "txt:"],
                         capture_output=True, text=True, timeout=30).stdout
    return colour in out

env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
with Game(engine, script, env=env) as g:
    g.wait_for_line("ready")
    take = g.shot
    # The object draws once it has been through a scene tick: a bounded number of frames.
    for attempt in range(30):
        png = take()
        if pixel(png, LEFT, Y) == RED:
            break
        time.sleep(0.1)
    background = pixel(png, 10, 10)
    assert background == "srgb(0,64,0)", background
    assert pixel(png, LEFT, Y) == RED, pixel(png, LEFT, Y)
    assert pixel(png, RIGHT, Y) == background, pixel(png, RIGHT, Y)
    assert near(png, CENTRE - 64, Y, "#0000FF"), "no outline at the left vertex"

    g.send("V.setFlipX(true);")
    png = take()
    assert pixel(png, RIGHT, Y) == RED, pixel(png, RIGHT, Y)
    assert pixel(png, LEFT, Y) == background, pixel(png, LEFT, Y)

    # A quarter turn clockwise on screen (as every scene object turns) points it up.
    g.send("V.setFlipX(false); V.setRotation(90);")
    png = take()
    assert pixel(png, CENTRE, Y - 38) == RED, pixel(png, CENTRE, Y - 38)
    assert pixel(png, CENTRE, Y + 38) == background, pixel(png, CENTRE, Y + 38)
    g.send("V.setRotation(0); V.setFlipX(true);")

    g.send("V.setFillMode(false);")
    png = take()
    assert pixel(png, CENTRE, Y) == background, pixel(png, CENTRE, Y)
    assert near(png, CENTRE + 64, Y, "#0000FF"), "the outline stays without fill"

    g.send("V.setFillMode(true); V.setFlipX(false); V.setPolyPrimitive(4);")
    png = take()
    assert pixel(png, CENTRE, Y) == RED, pixel(png, CENTRE, Y)
    assert pixel(png, CENTRE + 50, Y + 50) == RED, pixel(png, CENTRE + 50, Y + 50)
    for x, y in ((CENTRE - 64, Y), (CENTRE + 64, Y), (CENTRE, Y - 64), (CENTRE, Y + 64)):
        assert near(png, x, y, "#0000FF"), "no outline near (%d, %d)" % (x, y)
    assert pixel(png, CENTRE + 70, Y) == background, pixel(png, CENTRE + 70, Y)

    g.send("quit();")
    assert g.wait(30) == 0, "\n".join(g.output()[-30:])
    assert not [l for l in g.output() if "runtime error" in l or "Sanitizer" in l], g.output()
print("ok")
