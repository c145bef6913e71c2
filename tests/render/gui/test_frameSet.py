# A frame set's divider dragged with real X input: it follows the mouse and stops where the
# right child's minimum width of 100 begins; the divider is drawn black between the frames.
# xrun: --wm
import os, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "320 320 32";
if (!createCanvas("Frames"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; opaque = true; fillColor = "255 255 255"; };
new GuiControlProfile(ChildProfile) { modal = false; opaque = true; fillColor = "0 128 0"; };
new GuiControl(Content) { Extent = "320 320";
   new GuiFrameSetCtrl(Frames) { Extent = "320 320";
      new GuiControl() { Profile = ChildProfile; };
      new GuiControl() { Profile = ChildProfile; MinExtent = "100 10"; }; }; };
Canvas.setContent(Content);
Frames.addColumn();
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready " @ Frames.getColumnOffset(1));
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
asked = [0]

def ask(g, expr):
    asked[0] += 1
    tag = "answer%d" % asked[0]
    g.send('echo("%s=" @ %s);' % (tag, expr))
    return g.wait_for_line(tag + "=").split("=", 1)[1]

def expect(g, expr, want):
    """Asks until the expression gives want: X input may reach the engine after a console
    line sent later (bounded: 50 tries, 0.1 s apart)."""
    for _ in range(50):
        got = ask(g, expr)
        if got == want:
            return
        time.sleep(0.1)
    raise AssertionError("%s is %r, not %r" % (expr, got, want))

with Game(engine, script, env=env) as g:
    # Two columns on 320: offsets 0 and 162, the divider on x 158..161.
    assert g.wait_for_line("ready ") == "ready 162", g.output()
    win = g.window("Frames")
    xdotool("windowactivate", "--sync", win)
    png = g.shot()
    assert pixel(png, 160, 100) == "srgb(0,0,0)", pixel(png, 160, 100)
    assert pixel(png, 156, 100) == "srgb(0,128,0)", pixel(png, 156, 100)

    xdotool("mousemove", "--window", win, "--sync", 160, 100)
    xdotool("mousedown", 1)
    xdotool("mousemove", "--window", win, "--sync", 180, 100)
    xdotool("mousemove", "--window", win, "--sync", 200, 100)
    expect(g, "Frames.getColumnOffset(1)", "202")
    # Past the right child's minimum width the divider stays at 320 - 100.
    xdotool("mousemove", "--window", win, "--sync", 250, 100)
    xdotool("mousemove", "--window", win, "--sync", 300, 100)
    xdotool("mouseup", 1)
    expect(g, "Frames.getColumnOffset(1)", "220")
    png = g.shot()
    assert pixel(png, 218, 100) == "srgb(0,0,0)", pixel(png, 218, 100)
    assert pixel(png, 214, 100) == "srgb(0,128,0)", pixel(png, 214, 100)
    assert pixel(png, 221, 100) == "srgb(0,128,0)", pixel(png, 221, 100)
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
