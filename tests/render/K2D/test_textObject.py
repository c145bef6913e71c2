# Text objects in a scene window with DejaVu Sans: with Right alignment each line's ink ends
# at the object's right edge, with Center its two margins match, and the glyphs scale to
# the line height on screen (32 pixels): a capital's ink is about three quarters of it.
import os, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "640 480 32";
$GUI::fontCacheDirectory = "fonts";
if (!createCanvas("Text Window"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControlProfile(BackProfile) { opaque = true; fillColor = "0 64 0 255"; };
new k2dSceneGraph(S);
new GuiControl(Back) { profile = BackProfile; Position = "0 0"; Extent = "640 480"; };
new k2dSceneWindow(W) { Position = "0 0"; Extent = "640 480"; };
Back.add(W);
W.setSceneGraph(S);
Canvas.setContent(Back);
new k2dTextObject(T) { scenegraph = S; Position = "0 0"; };
T.font = "DejaVu Sans";
T.fontSizes = "16 32 64";
T.wordWrap = true;
T.setSize("60 20");
T.lineHeight = 5;
T.aspectRatio = 1;
T.textColor = "1 1 1 1";
T.text = "First line\nab\nLast One";
function shot(%n) { Canvas.repaint(); Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready");
'''

# The default camera shows 100 x 75 units in 640 x 480 pixels (6.4 a unit): the object
# spans x 128..511 and y 176..303, three lines of 32 pixels.
LEFT, RIGHT, TOP, LINE = 128, 512, 176, 32

def frame(png):
    """Width, height and RGB bytes of a screenshot."""
    data = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, timeout=30).stdout
    return 640, 480, data

def ink_columns(shot, y0, y1):
    w, h, data = shot
    xs = [x for y in range(y0, y1) for x in range(w) if data[3 * (y * w + x)] > 128]
    return (min(xs), max(xs)) if xs else (None, None)

env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
with Game(engine, script, env=env) as g:
    g.wait_for_line("ready")
    take = g.shot
    failures = []
    for align in ("Right", "Center"):
        g.send("T.textAlign = \"%s\";" % align)
        # The object draws once it has been through a scene tick: a bounded number of frames.
        for attempt in range(30):
            shot = frame(take())
            if ink_columns(shot, TOP, TOP + LINE)[0] is not None:
                break
            time.sleep(0.1)
        for line in range(3):
            lo, hi = ink_columns(shot, TOP + LINE * line, TOP + LINE * (line + 1))
            if lo is None:
                failures.append("%s: no ink on line %d" % (align, line))
                continue
            miss = (RIGHT - 1 - hi) if align == "Right" else (lo - LEFT) - (RIGHT - 1 - hi)
            if abs(miss) > 3:
                failures.append("%s line %d: ink %d..%d, off by %d" % (align, line, lo, hi, miss))
    # A capital is about 23 pixels tall (cap height 0.73 of the line).
    w, h, data = shot
    rows = [y for y in range(TOP, TOP + LINE) if any(data[3 * (y * w + x)] > 128 for x in range(LEFT, RIGHT))]
    if not rows or not 18 <= rows[-1] - rows[0] + 1 <= 28:
        failures.append("first line's ink rows: %s" % (rows[:1] + rows[-1:]))
    g.send("quit();")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
