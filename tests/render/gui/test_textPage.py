# The gallery's "Text" page on its own (a stand-in for the gallery's main script adds it):
# each control's colour at its place, and typing into the first editor changes the label
# bound to the same variable, which sizes itself to the new text; a spinner dragged from
# steps up while the mouse is held above it.
# xrun: --wm
import os, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool

engine = sys.argv[1]
page = open(os.path.join(os.path.dirname(__file__), "../../../demo/gallery/pages/text.cs")).read()
script = r'''
$pref::Video::windowedRes = "640 480 32";
if (!createCanvas("Text page"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; opaque = true; fillColor = "40 50 70"; };
function galleryAddPage(%name, %control) { $pageName = %name; $page = %control; }
exec("pages/text.cs");
new GuiControl(Root) { Extent = "640 480"; };
Root.add($page);
Canvas.setContent(Root);
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready " @ $pageName);
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

with Game(engine, script, files={"pages/text.cs": page}, env=env) as g:
    g.wait_for_line("ready Text")
    win = g.window("Text page")
    png = g.shot()
    probes = {
        (430, 95): "srgb(210,215,225)",   # password editor
        (430, 135): "srgb(215,235,215)",  # digits-only editor
        (260, 232): "srgb(235,225,200)",  # spinner
        (293, 227): "srgb(0,0,0)",        # the spinner's up arrow
    }
    for (x, y), want in probes.items():
        assert pixel(png, x, y) == want, ((x, y), pixel(png, x, y))
    g.send('echo("width " @ getWord(GalleryTextBound.getExtent(), 0));')
    before = int(g.wait_for_line("width ").split()[1])

    xdotool("windowactivate", "--sync", win)
    xdotool("mousemove", "--window", win, "--sync", 300, 60)
    xdotool("click", "--repeat", 2, "--delay", 80, 1)
    xdotool("type", "--window", win, "--delay", 30, "Hi")
    for attempt in range(50):
        g.send('echo("label%d=" @ GalleryTextBound.text @ "|" @ getWord(GalleryTextBound.getExtent(), 0));' % attempt)
        text, width = g.wait_for_line("label%d=" % attempt).split("=", 1)[1].split("|")
        if text == "Hi":
            break
        time.sleep(0.1)
    assert text == "Hi", text
    assert int(width) < before, (width, before)
    # The focused editor shows its highlight fill.
    png = g.shot()
    assert pixel(png, 430, 55) == "srgb(255,255,255)", pixel(png, 430, 55)

    # Dragging from the spinner's text to far above it counts up every frame, though
    # nothing under the mouse changes, until the range stops it.
    xdotool("mousemove", "--window", win, "--sync", 200, 232)
    xdotool("mousedown", 1)
    xdotool("mousemove", "--window", win, "--sync", 200, 180)
    xdotool("mousemove", "--window", win, "--sync", 200, 125)
    for attempt in range(100):
        g.send('echo("spin%d=" @ GalleryTextSpinner.getText());' % attempt)
        value = g.wait_for_line("spin%d=" % attempt).split("=", 1)[1]
        if value == "10.00":
            break
        time.sleep(0.1)
    xdotool("mouseup", 1)
    assert value == "10.00", value
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
