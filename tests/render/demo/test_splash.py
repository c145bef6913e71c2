# The demo's opening splash: its title image fades in over the window (the image's dark blue
# and gold bar found in a frame once the fade-in is over, half dark halfway into it), then
# the menu takes the window when the fade-out has ended; a click or a key skips it at once.
# The splash's clock is the platform tick count, pinned through the test seam.
# xrun: --wm
import os, sys
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool
from demoFiles import demo_files, click

engine = sys.argv[1]
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
START = 1000000
BLUE, GOLD = (10, 10), (512, 480)  # the image's background and its bar, stretched 2x


def shot(g, name, ms):
    g.send('testSeamSetTickCount(%d); Canvas.repaint(); screenShot("%s", "PNG"); echo("shot %s");'
           % (START + ms, name, name))
    g.wait_for_line("shot " + name)
    return g.path(name)


def rgb(png, xy):
    return tuple(int(v) for v in pixel(png, *xy)[5:-1].split(","))


def show_again(g, tag):
    """Shows the splash anew with the clock pinned at its start."""
    g.send("testSeamSetTickCount(%d); Canvas.setContent(DemoContent); splashShow();" % START)
    g.poll("Canvas.getContent().getName()", tag, lambda v: v == "DemoSplash")


def on_menu(g, tag):
    return g.poll("(Canvas.getContent() == DemoContent.getId())", tag, lambda v: v == "1")


main, files = demo_files()
with Game(engine, main, files=files, env=env) as g:
    win = g.window("Orvane Demo")
    xdotool("windowactivate", "--sync", win)
    show_again(g, "first")
    png = shot(g, "shown.png", 1500)
    assert rgb(png, BLUE) == (16, 32, 64), pixel(png, *BLUE)
    assert rgb(png, GOLD) == (224, 176, 48), pixel(png, *GOLD)
    half = rgb(shot(g, "half.png", 500), GOLD)
    assert all(abs(h - c * 128 / 255) <= 2 for h, c in zip(half, (224, 176, 48))), half
    # Still the splash until its fade-out has ended; then the menu.
    shot(g, "late.png", 3900)
    g.poll("Canvas.getContent().getName()", "late", lambda v: v == "DemoSplash", tries=1)
    shot(g, "over.png", 4100)
    on_menu(g, "timed")
    assert rgb(shot(g, "menu.png", 4200), BLUE) == (40, 60, 90)

    # A click or a key skips it with the clock stood still.
    show_again(g, "toclick")
    click(xdotool, win, 5, 5)
    on_menu(g, "clicked")
    show_again(g, "tokey")
    xdotool("key", "--window", win, "space")
    on_menu(g, "keyed")
    g.send("testSeamSetTickCount(-1); quit();")
    assert g.wait(20) == 0, "\n".join(g.output()[-30:])
    assert not [l for l in g.output() if "runtime error" in l or "Sanitizer" in l], g.output()
print("ok")
