"""The demo game's files (demo/), as a Game's files: main.cs's text and the rest by name."""
import os

DEMO = os.path.normpath(os.path.join(os.path.dirname(__file__), "../../../demo"))


def demo_files(drop=()):
    """Every file of the demo except compiled scripts and the named ones; main.cs apart."""
    files = {}
    for folder, _, names in os.walk(DEMO):
        for n in names:
            path = os.path.join(folder, n)
            rel = os.path.relpath(path, DEMO)
            if not n.endswith(".dso") and "shots" not in folder and rel not in drop:
                files[rel] = open(path, "rb").read()
    return files.pop("main.cs").decode(), files


def click(xdotool, win, x, y):
    xdotool("mousemove", "--window", win, "--sync", x, y)
    xdotool("click", 1)
