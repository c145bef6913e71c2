# The demo's menu shows a 3D cube spinning in its own scene window beside the buttons: the
# window's square holds the cube's face colours (several faces at once, as it is turned), and
# what it shows changes from one frame to a later one.
import os, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, skip_splash, xdotool
from demoFiles import demo_files

engine = sys.argv[1]
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
main, files = demo_files()

# The scene window's square on the 1024 x 768 menu, and the cube's self-lit face colours.
AREA = "200x200+744+300"
FACES = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (255, 0, 255), (0, 255, 255)]


def face_pixels(png):
    """Pixels of each face colour (within 3 per channel) inside the square."""
    out = subprocess.run(["convert", png, "-crop", AREA, "+repage", "-depth", "8", "-format", "%c",
                          "histogram:info:"], capture_output=True, text=True, timeout=30).stdout
    counts = [0] * len(FACES)
    for line in out.splitlines():
        n, _, rest = line.strip().partition(":")
        rgb = tuple(int(float(v)) for v in rest[rest.index("(") + 1:rest.index(")")].split(",")[:3])
        for i, face in enumerate(FACES):
            if all(abs(a - b) <= 3 for a, b in zip(rgb, face)):
                counts[i] += int(n)
    return counts


with Game(engine, main, files=files, env=env) as g:
    g.wait_for_line("Hello, player!")
    win = g.window("Orvane Demo")
    xdotool("windowactivate", "--sync", win)
    skip_splash(g, win)
    g.send('function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }')
    first = None
    for attempt in range(40):
        counts = face_pixels(g.shot())
        if sum(1 for c in counts if c > 200) >= 2:
            first = counts
            break
        time.sleep(0.1)
    assert first, ("the cube's faces do not show", counts, g.output()[-20:])
    assert sum(first) > 4000, first
    for attempt in range(40):
        time.sleep(0.1)
        counts = face_pixels(g.shot())
        if counts != first:
            break
    assert counts != first, ("the cube does not turn", counts)
    assert sum(1 for c in counts if c > 200) >= 2, counts
    assert not [l for l in g.output() if "runtime error" in l or "Sanitizer" in l or "rror" in l], g.output()

print("ok")
