# Bitmap controls and the colour picker in a window: each gradient picker's value after a
# frame is the colour the screenshot shows beside its selector; a tiled 64-pixel image
# moved by setValue(300, 0) starts 12 pixels left of the control; a 1 x 1 picker draws
# and reads without fault; a bitmap border frames its content with eight profile pieces and
# fills it over the children, and a profile of seven pieces keeps the control from waking.
import os, subprocess, sys
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel

engine = sys.argv[1]

def png(*args):
    return subprocess.run(["convert", *args, "png:-"], capture_output=True, check=True, timeout=30).stdout

# 64 x 64 blue with a red first column: the red columns mark where tiles begin.
tile = png("-size", "64x64", "xc:blue", "-fill", "red", "-draw", "rectangle 0,0 0,63")

def pieces(n):
    """A bitmap array: n green 4 x 4 pieces in a row under a magenta top row, split by
    magenta columns."""
    draw = ["-draw", " ".join("rectangle %d,1 %d,4" % (5 * k, 3 + 5 * k) for k in range(n))]
    return png("-size", "%dx6" % (5 * n), "xc:magenta", "-fill", "lime", *draw)

modes = ["HorizColor", "VertColor", "HorizBrightnessColor", "VertBrightnessColor", "BlendColor",
         "HorizAlpha", "VertAlpha"]
# Selector points inside 140 x 60 pickers, away from the segment joins.
points = [(30, 20), (60, 40), (75, 30), (50, 10), (90, 25), (100, 30), (70, 45)]

script = r'''
$pref::Video::windowedRes = "640 480 32";
if (!createCanvas("Media"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { opaque = true; fillColor = "40 50 70"; };
new GuiControl(Root) { Extent = "640 480"; };
Canvas.setContent(Root);
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
'''
for i, (mode, (sx, sy)) in enumerate(zip(modes, points)):
    x, y = 10 + (i % 4) * 150, 10 + (i // 4) * 70
    script += ('Root.add(new GuiColorPickerCtrl(P%d) { Position = "%d %d"; Extent = "140 60"; '
               'DisplayMode = "%s"; });\nP%d.setSelectorPos("%d %d");\n' % (i, x, y, mode, i, sx, sy))
script += r'''
Root.add(new GuiColorPickerCtrl(Tiny) { Position = "600 400"; MinExtent = "0 0"; Extent = "1 1"; DisplayMode = "BlendColor"; });
Tiny.setSelectorPos("5 5");
Root.add(new GuiBitmapCtrl(Tiles) { Position = "100 200"; Extent = "200 80"; bitmap = "tile.png"; wrap = true; });
Tiles.setValue(300, 0);
new GuiControlProfile(Border8) { opaque = true; fillColor = "255 255 0"; bitmap = "eight.png"; };
new GuiControlProfile(Border7) { bitmap = "seven.png"; };
Root.add(new GuiBitmapBorderCtrl(Frame8) { Profile = Border8; Position = "400 200"; Extent = "80 60";
   new GuiBitmapCtrl() { Position = "10 10"; Extent = "20 20"; bitmap = "tile.png"; }; });
Root.add(new GuiBitmapBorderCtrl(Frame7) { Profile = Border7; Position = "500 200"; Extent = "80 60"; });
Canvas.repaint();
echo("frame7 " @ isObject(Frame7));
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

def channel(v):
    return float(v) * 255.0

with Game(engine, script, files={"tile.png": tile, "eight.png": pieces(8), "seven.png": pieces(7)}, env=env) as g:
    g.wait_for_line("ready")
    values = {}
    for i in range(len(modes)):
        g.send('echo("value%d=" @ P%d.getValue() @ "|" @ P%d.getSelectorPos());' % (i, i, i))
        values[i] = g.wait_for_line("value%d=" % i).split("=", 1)[1]
    shot = g.shot()
    for i, mode in enumerate(modes):
        value, sel = values[i].split("|")
        r, gr, b, a = value.split()
        sx, sy = map(int, sel.split())
        x, y = 10 + (i % 4) * 150, 10 + (i // 4) * 70
        seen = pixel(shot, x + sx + 1, y + sy)
        want = tuple(int(c) for c in seen[len("srgb("):-1].split(","))
        got = (channel(r), channel(gr), channel(b))
        assert all(abs(w - c) <= 1.0 for w, c in zip(want, got)), (mode, got, want)
        assert float(a) == 1.0, (mode, a)
        # A real gradient colour, not the window's background.
        assert want != (40, 50, 70), (mode, want)

    # The tiles start (300 + 32) mod 256 = 76 pixels in, 76 mod 64 = 12 left of the edge:
    # the first red column inside the control is at 100 - 12 + 64 = 152.
    row = 240
    reds = [x for x in range(100, 300) if pixel(shot, x, row) == "srgb(255,0,0)"]
    assert reds == [152, 216, 280], reds
    assert pixel(shot, 100, row) == "srgb(0,0,255)", pixel(shot, 100, row)

    # The frame: corner and edge pieces, the inside filled over the child bitmap.
    assert g.wait_for_line("frame7 ") == "frame7 0"
    frame = {(400, 200): "srgb(0,255,0)", (440, 201): "srgb(0,255,0)", (479, 259): "srgb(0,255,0)",
             (401, 230): "srgb(0,255,0)", (415, 215): "srgb(255,255,0)", (440, 230): "srgb(255,255,0)"}
    for (x, y), want in frame.items():
        assert pixel(shot, x, y) == want, ((x, y), pixel(shot, x, y))
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
