# The demo's Help screen: the menu's "Help" button shows a markup page in a scroll control;
# a click on a contents link scrolls the page to its section's line tag, and "Menu" returns.
# xrun: --wm
import os, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, game_files, xdotool, skip_splash

engine = sys.argv[1]
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
demo = os.path.join(os.path.dirname(__file__), "../../../demo")

asked = [0]


def ask(g, expr):
    asked[0] += 1
    tag = "answer%d" % asked[0]
    g.send('echo("%s=" @ (%s));' % (tag, expr))
    return g.wait_for_line(tag + "=").split("=", 1)[1]


def until(g, expr, test):
    """Asks until test(value) holds: X input may reach the engine after a later console line."""
    for _ in range(50):
        got = ask(g, expr)
        if test(got):
            return got
        time.sleep(0.1)
    raise AssertionError("%s is %r" % (expr, got))


def click(win, x, y):
    xdotool("mousemove", "--window", win, "--sync", x, y)
    xdotool("click", 1)


files = game_files(demo)
with Game(engine, files.pop("main.cs").decode(), files=files, env=env) as g:
    g.wait_for_line("Hello, player!")
    win = g.window("Orvane Demo")
    xdotool("windowactivate", "--sync", win)
    skip_splash(g, win)
    click(win, 511, 565)  # "Help"
    until(g, "isObject(HelpContent) && Canvas.getContent() == HelpContent.getId()", lambda v: v == "1")
    assert ask(g, "HelpScroll.getScrollPositionY()") == "0"
    click(win, 200, 159)  # "3. Writing a game"
    # The section's tag comes into view (at the bottom of the view, as scrollRectVisible
    # moves no further than it must).
    until(g, "HelpScroll.getScrollPositionY()", lambda v: int(v) > 0)
    click(win, 160, 30)   # "Menu"
    until(g, "Canvas.getContent() == DemoContent.getId()", lambda v: v == "1")
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
