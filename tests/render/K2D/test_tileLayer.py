# Tile layers in a scene window: a 4x3 layer of four coloured frames (the last one yellow on
# its left half and magenta on its right) shows each cell's colour at its probes; flip X
# mirrors the two-coloured frame; a pan of half a tile with wrap X shifts the probes by half
# a cell and brings the first column in at the right; a script tile fires "onTileScript"
# once when it first shows, not while off screen, and again after resetLayer; a test tile's
# colour changes between screenshots half a second apart.
import os, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "640 480 32";
if (!createCanvas("Tile Window"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControlProfile(BackProfile) { opaque = true; fillColor = "0 64 0 255"; };
new k2dSceneGraph(S);
new GuiControl(Back) { profile = BackProfile; Position = "0 0"; Extent = "640 480"; };
new k2dSceneWindow(W) { Position = "0 0"; Extent = "640 480"; };
Back.add(W);
W.setSceneGraph(S);
Canvas.setContent(Back);
// Image files are named from scripts in a game folder.
exec("game/tiles.cs");
$L = S.getGlobalTileMap().createTileLayer(4, 3, 10, 10);
$L.setSize("40 30");
$L.setPosition("0 0");
for (%x = 0; %x < 4; %x++)
   for (%y = 0; %y < 3; %y++)
      $L.setStaticTile(%x, %y, Tiles, %x);
function k2dTileMap::onTileScript(%this, %layer, %pos, %script) { echo("TILESCRIPT " @ %pos @ " " @ %script); }
function shot(%n) { Canvas.repaint(); Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready");
'''

# 64 x 16: red, green, blue, and a frame yellow on the left half and magenta on the right.
tiles = subprocess.run(["convert", "-size", "64x16", "xc:red",
                        "-fill", "#00FF00", "-draw", "rectangle 16,0 31,15",
                        "-fill", "#0000FF", "-draw", "rectangle 32,0 47,15",
                        "-fill", "#FFFF00", "-draw", "rectangle 48,0 55,15",
                        "-fill", "#FF00FF", "-draw", "rectangle 56,0 63,15", "PNG32:-"],
                       capture_output=True, timeout=30, check=True).stdout

RED, GREEN, BLUE = "srgb(255,0,0)", "srgb(0,255,0)", "srgb(0,0,255)"
YELLOW, MAGENTA = "srgb(255,255,0)", "srgb(255,0,255)"
COLOURS = [RED, GREEN, BLUE]
# 100 x 75 world units in 640 x 480 pixels: 6.4 pixels a unit, world (0, 0) at (320, 240).
def px(wx, wy):
    return int(round(320 + 6.4 * wx)), int(round(240 + 6.4 * wy))

def centre(x, y):
    return px(-20 + 10 * x + 5, -15 + 10 * y + 5)

def quarter(x, y, side):
    return px(-20 + 10 * x + 5 + 2.5 * side, -15 + 10 * y + 5)

env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
tiles_cs = 'datablock k2dImageMapDatablock(Tiles) { imageName = "./tiles.png"; imageMode = CELL; cellWidth = 16; cellHeight = 16; filterMode = NONE; };\n'
with Game(engine, script, files={"game/tiles.png": tiles, "game/tiles.cs": tiles_cs}, env=env) as g:
    g.wait_for_line("ready")
    take = g.shot

    for attempt in range(30):
        png = take()
        if pixel(png, *centre(0, 0)) == RED:
            break
        time.sleep(0.1)
    for y in range(3):
        for x in range(3):
            assert pixel(png, *centre(x, y)) == COLOURS[x], (x, y, pixel(png, *centre(x, y)))
        assert pixel(png, *quarter(3, y, -1)) == YELLOW, pixel(png, *quarter(3, y, -1))
        assert pixel(png, *quarter(3, y, 1)) == MAGENTA, pixel(png, *quarter(3, y, 1))
    assert pixel(png, *px(-25, 0)) == "srgb(0,64,0)", "outside the layer"

    g.send("$L.setTileFlip(3, 1, 1, 0);")
    png = take()
    assert pixel(png, *quarter(3, 1, -1)) == MAGENTA and pixel(png, *quarter(3, 1, 1)) == YELLOW
    assert pixel(png, *quarter(3, 0, -1)) == YELLOW, "the other cells keep their frame"
    g.send("$L.setTileFlip(3, 1, 0, 0);")

    # Half a tile of pan with wrap X: each cell's right quarter shows the next column.
    g.send("$L.setWrapX(true); $L.setPanPosition(5, 0);")
    png = take()
    for x in range(3):
        assert pixel(png, *quarter(x, 1, -1)) == COLOURS[x], (x, pixel(png, *quarter(x, 1, -1)))
    assert pixel(png, *quarter(0, 1, 1)) == GREEN and pixel(png, *quarter(2, 1, 1)) == YELLOW
    assert pixel(png, *quarter(3, 1, -1)) == MAGENTA
    assert pixel(png, *quarter(3, 1, 1)) == RED, "the first column comes in at the right"
    g.send("$L.setPanPosition(0, 0); $L.setWrapX(false);")

    # A script tile fires once when it first shows.
    g.send("$L.setPosition(\"200 0\"); $L.setTileScript(1, 1, \"boom\");")
    take(); take()
    assert not [l for l in g.output() if "TILESCRIPT" in l], "fired off screen"
    g.send("$L.setPosition(\"0 0\");")
    take(); take(); take()
    fired = [l for l in g.output() if "TILESCRIPT" in l]
    assert fired == ["TILESCRIPT 1 1 boom"], fired
    g.send("$L.resetLayer();")
    take(); take()
    fired = [l for l in g.output() if "TILESCRIPT" in l]
    assert len(fired) == 2, fired

    # A test tile pulses: its colour changes within half a second.
    g.send("$L.setActiveTile(2, 2, k2dTestTile);")
    seen = set()
    for i in range(4):
        seen.add(pixel(take(), *centre(2, 2)))
        time.sleep(0.5)
    assert len(seen) > 1, seen

    g.send("quit();")
    assert g.wait(30) == 0, "\n".join(g.output()[-30:])
    assert not [l for l in g.output() if "runtime error" in l or "Sanitizer" in l], g.output()
print("ok")
