# The demo's "Options" button opens a window with a tab book of three pages (Video, Sound,
# Controls); a click on a tab shows its page, and the window's close button closes it.
# xrun: --wm
import os, shutil, sys, tempfile, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool, skip_splash

engine = sys.argv[1]
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
asked = [0]

def expect(g, expr, want):
    """Asks until the expression gives want (bounded: 50 tries, 0.1 s apart)."""
    for _ in range(50):
        asked[0] += 1
        tag = "answer%d" % asked[0]
        g.send('echo("%s=" @ %s);' % (tag, expr))
        got = g.wait_for_line(tag + "=").split("=", 1)[1]
        if got == want:
            return
        time.sleep(0.1)
    raise AssertionError("%s is %r, not %r" % (expr, got, want))

def click(win, x, y):
    xdotool("mousemove", "--window", win, "--sync", x, y)
    xdotool("click", 1)

# The demo as it ships, copied (the engine writes its preferences beside it).
work = tempfile.mkdtemp(prefix="orvane-demo-options-")
demo = os.path.join(work, "demo")
shutil.copytree(os.path.join(os.path.dirname(__file__), "../../../demo"), demo,
                ignore=shutil.ignore_patterns("*.dso", "shots"))
with Game(engine, "", args=["-project", demo], env=env) as g:
    g.wait_for_line("Hello, player!")
    win = g.window("Orvane Demo")
    xdotool("windowactivate", "--sync", win)
    skip_splash(g, win)
    # The Options button: the menu's last row (362 220 + 0 290, 300 x 30).
    click(win, 512, 525)
    g.wait_for_line("Options opened.")
    expect(g, "DemoOptionsWindow.isAwake() SPC DemoOptionsBook.getCount()", "1 3")
    expect(g, "DemoOptionsBook.getObject(0).getValue() SPC DemoOptionsBook.getObject(1).getValue() SPC "
              "DemoOptionsBook.getObject(2).getValue()", "Video Sound Controls")
    # The window (262 184, 500 x 400) shows its title bar (unfocused: the name field on
    # the menu keeps the key focus) and the first page.
    g.send('Canvas.repaint(); screenShot("options.png", "PNG"); echo("shot taken");')
    g.wait_for_line("shot taken")
    png = os.path.join(demo, "options.png")
    assert pixel(png, 300, 190) == "srgb(104,112,128)", pixel(png, 300, 190)
    assert pixel(png, 300, 300) == "srgb(170,190,230)", pixel(png, 300, 300)
    # The second tab (from x 270 + 100, 26 high under the title) shows its page.
    click(win, 262 + 8 + 150, 184 + 28 + 13)
    expect(g, "DemoOptionsBook.getObject(1).isVisible() SPC DemoOptionsBook.getObject(0).isVisible()", "1 0")
    # The close button: the last 16 pixels of the title bar, from 6 pixels down.
    click(win, 262 + 500 - 6 - 8, 184 + 2 + 8)
    g.wait_for_line("Options closed.")
    expect(g, "DemoOptionsWindow.isAwake()", "0")
    g.send("quit();")
    assert g.wait(20) == 0
shutil.rmtree(work, ignore_errors=True)
print("ok")
