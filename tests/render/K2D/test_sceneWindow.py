# A scene window in a real window: the debug box of an object at the default camera and at
# zoom 2, a control attached with sizeControl, the largest texture size against glxinfo,
# and object mouse events from real clicks (click count, shift, leaving, deleting).
# xrun: --wm
import os, re, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "640 480 32";
if (!createCanvas("Scene Window"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; modal = true; };
new k2dSceneGraph(S);
new k2dSceneWindow(W) { Position = "0 0"; Extent = "640 480"; useObjectMouseEvents = 1; };
W.setSceneGraph(S);
Canvas.setContent(W);
new k2dSceneObject(A) { scenegraph = S; Size = "20 20"; Position = "0 0"; UseMouseEvents = 1; };
new k2dSceneObject(D) { scenegraph = S; Size = "10 10"; Position = "35 0"; UseMouseEvents = 1; };
new GuiControl(Tag) { Position = "0 0"; Extent = "5 5"; };
A.attachGui(Tag, W, true);
S.setDebugOn(1);
function A::onMouseDown(%this, %mod, %point, %clicks) { echo("A down " @ %mod @ " " @ %clicks); }
function A::onMouseLeave(%this, %mod, %point, %clicks) { echo("A leave"); }
function D::onMouseDown(%this, %mod, %point, %clicks) { echo("D down"); %this.delete(); }
function shot(%n) { Canvas.repaint(); Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready " @ getK2DMaxTextureSize());
'''

def cyan_near(png, x, y):
    out = subprocess.run(["convert", png, "-crop", "3x3+%d+%d" % (x - 1, y - 1), "txt:"],
                         capture_output=True, text=True, timeout=30).stdout
    return "#00FFFF" in out

env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
with Game(engine, script, env=env) as g:
    ready = g.wait_for_line("ready ")
    limits = subprocess.run(["glxinfo", "-l"], capture_output=True, text=True, timeout=30).stdout
    expected = re.search(r"GL_MAX_TEXTURE_SIZE = (\d+)", limits).group(1)
    assert ready.split()[1] == expected, (ready, expected)
    win = g.window("Scene Window")

    # The object is drawn once it has been through a scene tick: try a bounded number of frames.
    for zoom, (x, y) in ((1, (256, 176)), (2, (192, 112))):
        g.send("W.setCurrentCameraZoom(%d);" % zoom)
        found = False
        for attempt in range(20):
            n = "%d_%d" % (zoom, attempt)
            g.send("shot(\"%s\");" % n)
            g.wait_for_line("shot " + n)
            if cyan_near(g.path("shot%s.png" % n), x, y):
                found = True
                break
            time.sleep(0.1)
        assert found, "no cyan pixel near (%d, %d) at zoom %d" % (x, y, zoom)
        if zoom == 1:
            g.send('echo("tag " @ Tag.getPosition() SPC Tag.getExtent());')
            assert g.wait_for_line("tag ").split()[1:] == ["256", "176", "128", "128"], g.output()[-3:]
    # The tag would take the clicks meant for A.
    g.send("A.detachGui(); Tag.delete(); W.setCurrentCameraZoom(1); echo(\"zoom back\");")
    g.wait_for_line("zoom back")

    # A plain click on A, then one with the left shift held.
    xdotool("windowactivate", "--sync", win)
    xdotool("mousemove", "--window", win, 320, 240)
    time.sleep(0.3)
    xdotool("click", "--window", win, 1)
    g.wait_for_line("A down 0 1")
    time.sleep(1.0)   # past the double-click time
    xdotool("keydown", "Shift_L")
    time.sleep(0.3)
    xdotool("click", 1)
    xdotool("keyup", "Shift_L")
    g.wait_for_line("A down 1 1")

    # Moving off A sends one leave.
    xdotool("mousemove", "--window", win, 20, 20)
    time.sleep(0.3)
    xdotool("mousemove", "--window", win, 25, 22)
    time.sleep(0.3)
    g.send('echo("moved");')
    g.wait_for_line("moved")
    assert sum(1 for l in g.output() if l == "A leave") == 1, g.output()

    # D deletes itself from its own callback.
    xdotool("mousemove", "--window", win, 320 + 224, 240)
    time.sleep(0.3)
    xdotool("click", "--window", win, 1)
    g.wait_for_line("D down")
    g.send('echo("D exists " @ isObject(D));')
    g.wait_for_line("D exists 0")
    # The statistics banner: its background from the window's top-left corner, with text.
    g.send('S.setDebugOn(0); W.setDebugBanner("DejaVu Sans Mono", 12, "1 1 1", "0 0 1 1"); shot("banner");')
    g.wait_for_line("shot banner")
    assert pixel(g.path("shotbanner.png"), 2, 2) == "srgb(0,0,255)", pixel(g.path("shotbanner.png"), 2, 2)
    colours = subprocess.run(["convert", g.path("shotbanner.png"), "-crop", "600x60+0+0", "-unique-colors", "txt:"],
                             capture_output=True, text=True, timeout=30).stdout
    assert "#FFFFFF" in colours, colours
    g.send("quit();")
    assert g.wait(30) == 0, "\n".join(g.output()[-30:])
    assert not [l for l in g.output() if "runtime error" in l or "Sanitizer" in l], g.output()
print("ok")
