# The demo's console in a window: the tilde key opens it over the menu with the input line
# focused; a typed line runs as script on Return and its output joins the log, which stays
# at the bottom; Tab completes "ech" to "echo"; tilde again, or Escape, closes it.
# xrun: --wm
import os, sys
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, xdotool, skip_splash

engine = sys.argv[1]
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
demo = os.path.join(os.path.dirname(__file__), "../../../demo")
# The demo's files (its scripts, game and gallery) as the game's files.
files = {}
for folder, _, names in os.walk(demo):
    for n in names:
        if not n.endswith(".dso") and "shots" not in folder:
            path = os.path.join(folder, n)
            files[os.path.relpath(path, demo)] = open(path, "rb").read()


def ask(g, expression, tag):
    """The value of a script expression, through the engine's standard input."""
    g.send('echo("%s=" @ (%s));' % (tag, expression))
    return g.wait_for_line(tag + "=")[len(tag) + 1:]


def until(g, expression, want, tag):
    for attempt in range(50):
        got = ask(g, expression, "%s%d" % (tag, attempt))
        if got == want:
            return
    raise AssertionError("%s: %r, not %r" % (expression, got, want))


with Game(engine, files.pop("main.cs").decode(), files=files, env=env) as g:
    g.wait_for_line("Hello, player!")
    win = g.window("Orvane Demo")
    xdotool("windowactivate", "--sync", win)
    skip_splash(g, win)
    xdotool("key", "--window", win, "grave")
    until(g, "DemoConsoleDialog.isAwake()", "1", "open")
    assert ask(g, 'DemoConsoleInput.getValue()', "typed") == "", "the tilde typed itself"

    xdotool("type", "--window", win, "--delay", "40", 'echo("forty" @ 6 * 7);')
    xdotool("key", "--window", win, "Return")
    g.wait_for_line("forty42")
    # More lines than the log shows: it follows them down.
    g.send('for ($demoTestLine = 0; $demoTestLine < 40; $demoTestLine++) echo("line " @ $demoTestLine);')
    g.wait_for_line("line 39")
    until(g, "DemoConsoleScroll.getScrollPositionY() > 0", "1", "followed")

    xdotool("type", "--window", win, "--delay", "40", "ech")
    xdotool("key", "--window", win, "Tab")
    until(g, "DemoConsoleInput.getValue()", "echo", "tab")

    xdotool("key", "--window", win, "grave")
    until(g, "DemoConsoleDialog.isAwake()", "0", "closed")
    # Escape in the input line closes it too; on the menu Escape quits.
    g.send("toggleDemoConsole();")
    until(g, "DemoConsoleDialog.isAwake()", "1", "again")
    xdotool("key", "--window", win, "Escape")
    until(g, "DemoConsoleDialog.isAwake()", "0", "escaped")
    xdotool("key", "--window", win, "Escape")
    assert g.wait(10) == 0, "\n".join(g.output()[-30:])
print("ok")
