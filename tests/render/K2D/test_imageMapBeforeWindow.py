# Image maps made before the window opens (preloaded, so locked, while no GL is there) are
# sent to GL when a sprite first uses them once the window is open; a turret tile holds its
# image map's textures the same way. Before, both drew white quads.
import os, subprocess, sys
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel

engine = sys.argv[1]
script = r'''
exec("game/maps.cs");
$pref::Video::windowedRes = "640 480 32";
if (!createCanvas("Early Maps"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new k2dSceneGraph(S);
new k2dSceneWindow(W) { Position = "0 0"; Extent = "640 480"; };
W.setSceneGraph(S);
Canvas.setContent(W);
new k2dStaticSprite(Red) { scenegraph = S; Position = "-20 0"; Size = "10 10"; };
Red.setImageMap(RedMap);
$L = S.getGlobalTileMap().createTileLayer(1, 1, 10, 10);
$L.setSize("10 10");
$L.setPosition("20 0");
$T = $L.setActiveTile(0, 0, k2dGunTurret);
$T.setImageMap(GreenMap);
$T.setTrackObject(Red);
function shot(%n) { Canvas.repaint(); Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready");
'''


def png(colour):
    return subprocess.run(["convert", "-size", "16x16", "xc:" + colour, "PNG32:-"],
                          capture_output=True, timeout=30, check=True).stdout


maps = ('datablock k2dImageMapDatablock(RedMap) { imageName = "./red.png"; imageMode = FULL; };\n'
        'datablock k2dImageMapDatablock(GreenMap) { imageName = "./green.png"; imageMode = FULL; };\n')
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
files = {"game/maps.cs": maps, "game/red.png": png("#ff0000"), "game/green.png": png("#00ff00")}
with Game(engine, script, files=files, env=env) as g:
    g.wait_for_line("ready")
    shot = g.shot()
    # 100 x 75 units in 640 x 480 pixels: (-20, 0) is at (192, 240), (20, 0) at (448, 240).
    assert pixel(shot, 192, 240) == "srgb(255,0,0)", pixel(shot, 192, 240)
    assert pixel(shot, 448, 240) == "srgb(0,255,0)", pixel(shot, 448, 240)
    g.send("quit();")
    assert g.wait(30) == 0, "\n".join(g.output()[-30:])
print("ok")
