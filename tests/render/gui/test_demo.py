# The demo game in a window: it draws its GUI, Escape quits it, and so does closing its
# window through the window manager.
# xrun: --wm
import os, subprocess, sys
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool

engine = sys.argv[1]
# Mesa's software driver is unloaded with the GL context and leaves a few allocations that
# the leak checker can no longer name: leaks are not checked in this driver's engines.
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
demo = open(os.path.join(os.path.dirname(__file__), "../../../demo/main.cs")).read()

with Game(engine, demo, env=env) as g:
    g.wait_for_line("Hello, player!")
    win = g.window("Orvane Demo")
    g.send('Canvas.repaint(); screenShot("shot.png", "PNG"); echo("shot taken");')
    g.wait_for_line("shot taken")
    # The panel's fill in a corner, the label's fill in the middle.
    assert pixel(g.path("shot.png"), 20, 20) == "srgb(40,60,90)", pixel(g.path("shot.png"), 20, 20)
    assert pixel(g.path("shot.png"), 200, 215) == "srgb(70,100,150)", pixel(g.path("shot.png"), 200, 215)
    xdotool("windowactivate", "--sync", win)
    xdotool("key", "--window", win, "Escape")
    rc = g.wait(10)
    assert rc == 0, "\n".join(g.output()[-30:])
    assert "Goodbye." in g.output()

with Game(engine, demo, env=env) as g:
    g.window("Orvane Demo")
    subprocess.run(["wmctrl", "-c", "Orvane Demo"], check=True, timeout=10)
    assert g.wait(10) == 0

print("ok")
