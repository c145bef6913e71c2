# Click counts from real X input: two quick clicks count 1 and 2; a click after a 10-pixel
# move starts counting again.
# xrun: --wm
import os, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "320 320 32";
if (!createCanvas("Clicks"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; };
new GuiControl(Content) { Extent = "320 320";
   new GuiControl(Target) { Position = "100 100"; Extent = "100 100"; }; };
Canvas.setContent(Content);
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

def clicks(g, tag, count):
    """The click counts of the next presses, as they reach the canvas (bounded wait)."""
    got = []
    for attempt in range(50):
        g.send('echo("%s%d " @ Canvas.testSeamClickLog());' % (tag, attempt))
        got += g.wait_for_line("%s%d " % (tag, attempt)).split()[1:]
        if len(got) >= count:
            break
    return " ".join(got)

with Game(engine, script, env=env) as g:
    g.wait_for_line("ready")
    win = g.window("Clicks")
    xdotool("windowactivate", "--sync", win)
    xdotool("mousemove", "--window", win, "--sync", 150, 150)
    clicks(g, "before", 0)
    xdotool("click", "--repeat", 2, "--delay", 100, 1)
    got = clicks(g, "double", 2)
    assert got == "1 2", got
    # Past the double-click time, then click, move 10 pixels, click.
    time.sleep(1.0)
    xdotool("click", 1)
    xdotool("mousemove_relative", "--sync", 10, 0)
    xdotool("click", 1)
    got = clicks(g, "moved", 2)
    assert got == "1 1", got
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
