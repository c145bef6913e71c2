# Particles in a scene window: one particle of a white frame at visibility 0.5 over a 50% grey
# background blends to about 75% grey, and to white when drawn intense (additive); a KILL
# effect of time 0.5 whose particles live 1 s fires "onStopEffect" after about 1.5 s and is
# gone 2 s after it started.
import os, re, struct, sys, time, zlib
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel


def white_png(size=8):
    """An opaque white RGBA square."""
    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))
    rows = b"".join(b"\x00" + b"\xff" * (4 * size) for _ in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "640 480 32";
if (!createCanvas("Particle Window"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControlProfile(BackProfile) { opaque = true; fillColor = "128 128 128 255"; };
datablock k2dImageMapDatablock(WhiteMap) { imageName = "./white.png"; imageMode = FULL; filterMode = NONE; };
new k2dSceneGraph(S);
new GuiControl(Back) { profile = BackProfile; Position = "0 0"; Extent = "640 480"; };
new k2dSceneWindow(W) { Position = "0 0"; Extent = "640 480"; };
Back.add(W);
W.setSceneGraph(S);
Canvas.setContent(Back);

// One still particle 20 units wide (128 pixels) at the centre, at half visibility.
new k2dParticleEffect(Fx) { scenegraph = S; Position = "0 0"; Size = "10 10"; };
$E = Fx.addEmitter();
$E.setImageMap(WhiteMap);
$E.setSingleParticle(true);
$E.selectGraph(sizex_base);
$E.setDataKeyValue(0, 20);
$E.selectGraph(visibility_life);
$E.setDataKeyValue(0, 0.5);
Fx.playEffect();

function pump() { Canvas.repaint(); schedule(16, 0, pump); }
function shot(%n) { Canvas.repaint(); Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }

function startKill()
{
   new k2dParticleEffect(Kill) { scenegraph = S; Position = "35 25"; Size = "2 2"; };
   %k = Kill.addEmitter();
   %k.setImageMap(WhiteMap);
   %k.selectGraph(particlelife_base);
   %k.setDataKeyValue(0, 1);
   %k.selectGraph(sizex_base);
   %k.setDataKeyValue(0, 0.5);
   Kill.setEffectLifeMode(KILL, 0.5);
   $killStart = getSimTime();
   Kill.playEffect();
   schedule(2000, 0, checkGone);
   pump();
}
function Kill::onStopEffect(%this) { echo("stopped after " @ getSimTime() - $killStart); }
function checkGone() { echo("gone " @ !isObject(Kill)); }
echo("ready");
'''

CENTRE, Y = 320, 240


def grey(png):
    m = re.match(r"srgb\((\d+),(\d+),(\d+)\)", pixel(png, CENTRE, Y))
    return tuple(int(v) for v in m.groups())


env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
# The image file sits in a game folder beside the script that names it.
with Game(engine, 'exec("game/run.cs");', files={"game/run.cs": script, "game/white.png": white_png()}, env=env) as g:
    g.wait_for_line("ready")
    take = g.shot

    # The particle appears once the scene has ticked: a bounded number of frames.
    for attempt in range(30):
        png = take()
        if grey(png) != (128, 128, 128):
            break
        time.sleep(0.1)
    assert pixel(png, 10, 10) == "srgb(128,128,128)", pixel(png, 10, 10)
    normal = grey(png)
    assert all(abs(c - 191) <= 3 for c in normal), normal

    g.send("$E.setIntenseParticles(true);")
    png = take()
    assert grey(png) == (255, 255, 255), grey(png)

    g.send("startKill();")
    stopped = g.wait_for_line("stopped after", timeout=20)
    gone = g.wait_for_line("gone", timeout=20)
    ms = int(re.search(r"stopped after (\d+)", stopped).group(1))
    assert 1300 <= ms <= 1900, stopped
    assert gone.strip().endswith("gone 1"), gone
    g.send("quit();")
print("ok")
