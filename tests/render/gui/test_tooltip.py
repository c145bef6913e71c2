# A tooltip of a control in the window's bottom-right corner is drawn wholly inside the
# window; the mouse reaches the control through the window system.
import os, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "320 320 32";
if (!createCanvas("Tooltip"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; modal = true; };
new GuiControlProfile(TipProfile) { fontType = "DejaVu Sans"; fontSize = 14; modal = true;
   opaque = false; fillColor = "255 255 0"; borderColor = "0 0 255"; fontColor = "0 0 0"; };
new GuiControl(Content) { Extent = "320 320";
   new GuiControl(Corner) { Profile = TipProfile; Position = "280 290"; Extent = "40 30"; hovertime = 0;
      tooltip = "A tooltip that is rather long"; }; };
Canvas.setContent(Content);
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
with Game(engine, script, env=env) as g:
    g.wait_for_line("ready")
    win = g.window("Tooltip")
    xdotool("mousemove", "--window", win, 310, 315)
    box = ""
    for attempt in range(20):   # bounded: the move reaches the engine with its next events
        g.send('Canvas.repaint(); Canvas.repaint(); screenShot("shot.png", "PNG"); echo("shot %d");' % attempt)
        g.wait_for_line("shot %d" % attempt)
        out = subprocess.run(["convert", g.path("shot.png"), "-fill", "black", "+opaque", "srgb(255,255,0)",
                              "-fill", "white", "-opaque", "srgb(255,255,0)", "-trim", "info:"],
                             capture_output=True, text=True, timeout=30).stdout
        geometry = out.split()[2:4]   # "WxH", "320x320+X+Y"
        if geometry and geometry[0] != "1x1":
            box = geometry
            break
        time.sleep(0.2)
    assert box, "no tooltip drawn"
    w, h = map(int, box[0].split("x"))
    x, y = map(int, box[1].split("+")[1:3])
    assert w > 100 and h > 5, box
    assert 0 <= x and x + w <= 320 and 0 <= y and y + h <= 320, box
    assert x + w > 280, box   # the tooltip was moved left by the window's edge, not elsewhere
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
