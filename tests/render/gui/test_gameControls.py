# Game display controls in a window: a 600 x 300 chunked image stretched over 300 x 150
# changes tile column at x 128 and fills its last column to x 299; a white splash read with
# the tick count pinned 500 ms into a one-second fade (across the counter's wrap) is half
# dark, and fully dark and done once its sequence has ended; a progress bar follows its
# variable; an ffmpeg-made Theora clip shows its picture mid-clip and is done after its end;
# missing images and clips print their messages and show no picture.
import os, subprocess, sys, tempfile, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel

engine = sys.argv[1]

def png(*args):
    return subprocess.run(["convert", *args, "png:-"], capture_output=True, check=True, timeout=30).stdout

# Tile columns red, green, blue over the top tile row; the bottom tile row (y >= 256) grey.
chunked = png("-size", "600x300", "xc:gray50",
              "-fill", "red", "-draw", "rectangle 0,0 255,255",
              "-fill", "lime", "-draw", "rectangle 256,0 511,255",
              "-fill", "blue", "-draw", "rectangle 512,0 599,255")
white = png("-size", "64x64", "xc:white", "-define", "png:color-type=2")
with tempfile.TemporaryDirectory() as tmp:
    clip_path = os.path.join(tmp, "clip.ogv")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-t", "2",
                    "-c:v", "libtheora", clip_path], check=True, timeout=120)
    clip = open(clip_path, "rb").read()

script = r'''
$pref::Video::windowedRes = "640 480 32";
if (!createCanvas("Game controls"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { opaque = true; fillColor = "40 50 70"; };
new GuiControlProfile(BarProfile) { opaque = true; fillColor = "255 0 0"; border = 1; borderColor = "0 0 255"; };
new GuiControl(Root) { Extent = "640 480"; };
Canvas.setContent(Root);
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
Root.add(new GuiChunkedBitmapCtrl(Title) { Position = "10 10"; Extent = "300 150"; bitmap = "title.png"; });
Root.add(new GuiChunkedBitmapCtrl(Tiled) { Position = "520 200"; Extent = "100 80"; bitmap = "title.png"; tile = true; });
Root.add(new GuiChunkedBitmapCtrl(NoTitle) { Position = "10 200"; Extent = "50 50"; bitmap = "missing.png"; });
// The fade starts 296 ms before the 32-bit tick counter wraps.
testSeamSetTickCount("4294967000");
Root.add(new GuiFadeinBitmapCtrl(Splash) { Position = "400 10"; Extent = "64 64"; bitmap = "white.png"; });
Root.add(new GuiProgressCtrl(Bar) { Profile = BarProfile; Position = "400 200"; Extent = "100 20"; Variable = "$progress"; });
Root.add(new GuiTheoraCtrl(Video) { Position = "10 300"; Extent = "160 120"; backgroundColor = "0 0 255 255"; });
Root.add(new GuiTheoraCtrl(NoVideo) { Position = "300 300"; Extent = "40 40"; theoraFile = "missing.ogv"; backgroundColor = "0 255 0 255"; });
testSeamSetTickCount(204);
$progress = 0.5;
Canvas.repaint();
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

def rgb(p):
    return tuple(int(c) for c in p[len("srgb("):-1].split(","))

with Game(engine, script, files={"title.png": chunked, "white.png": white, "clip.ogv": clip}, env=env) as g:
    g.wait_for_line("ready")
    shot = g.shot()
    # The chunked image: columns 0-127, 128-255, 256-299; rows 0-127 and 128-149.
    x0, y0 = 10, 10
    probes = {(0, 60): "srgb(255,0,0)", (127, 60): "srgb(255,0,0)", (128, 60): "srgb(0,255,0)",
              (255, 60): "srgb(0,255,0)", (256, 60): "srgb(0,0,255)", (299, 60): "srgb(0,0,255)",
              (300, 60): "srgb(40,50,70)", (299, 127): "srgb(0,0,255)", (299, 128): "srgb(127,127,127)",
              (299, 149): "srgb(127,127,127)", (150, 150): "srgb(40,50,70)"}
    for (x, y), want in probes.items():
        assert pixel(shot, x0 + x, y0 + y) == want, ((x, y), pixel(shot, x0 + x, y0 + y), want)
    # Tiled and smaller than the image: one copy at the image's own size, cut at the edge.
    assert pixel(shot, 619, 279) == "srgb(255,0,0)", pixel(shot, 619, 279)
    assert pixel(shot, 620, 279) == "srgb(40,50,70)", pixel(shot, 620, 279)
    out = "\n".join(g.output())
    assert "GuiChunkedBitmapCtrl: could not load the image missing.png." in out, out
    assert "missing.ogv" in out, out
    assert pixel(shot, 30, 220) == "srgb(40,50,70)", pixel(shot, 30, 220)
    assert pixel(shot, 320, 320) == "srgb(0,255,0)", pixel(shot, 320, 320)

    # 500 ms into a one-second fade: black at alpha 127 over white.
    r, gr, b = rgb(pixel(shot, 430, 40))
    assert r == gr == b and abs(r - 128) <= 1, (r, gr, b)
    g.send('echo("splash " @ Splash.done);')
    assert g.wait_for_line("splash ") == "splash 0"

    # The progress bar fills half its width; then it follows the variable.
    assert pixel(shot, 420, 210) == "srgb(255,0,0)", pixel(shot, 420, 210)
    assert pixel(shot, 460, 210) == "srgb(40,50,70)", pixel(shot, 460, 210)
    # 0.999 of 100 pixels fills 99 (x 400-498; x 499 is the outline).
    g.send('$progress = 0.999; Canvas.repaint(); echo("bar " @ Bar.getValue());')
    assert g.wait_for_line("bar ") == "bar 0.999"
    bar = g.shot()
    assert pixel(bar, 498, 210) == "srgb(255,0,0)", pixel(bar, 498, 210)
    g.send('$progress = 7; Canvas.repaint(); echo("bar1 " @ Bar.getValue());')
    assert g.wait_for_line("bar1 ") == "bar1 1"

    # Past the whole sequence (1 + 2 + 1 s) the splash is black and done.
    g.send("testSeamSetTickCount(4500); Canvas.repaint();")
    shot = g.shot()
    assert pixel(shot, 430, 40) == "srgb(0,0,0)", pixel(shot, 430, 40)
    g.send('echo("splash " @ Splash.done);')
    g.wait_for_line("splash 1")
    g.send("testSeamSetTickCount(-1);")

    # The clip: before it plays, the background; mid-clip, its picture.
    g.send('Video.setFile("clip.ogv"); echo("playing");')
    g.wait_for_line("playing")
    # Mid-clip: the first poll past half a second takes the shot (the clip runs 2 s).
    picture = False
    for attempt in range(100):
        g.send('echo("t%d=" @ Video.getCurrentTime());' % attempt)
        t = float(g.wait_for_line("t%d=" % attempt).split("=", 1)[1])
        if t >= 0.5:
            shot = g.shot()
            colours = {pixel(shot, x, 360) for x in range(15, 170, 10)}
            picture = any(c != "srgb(0,0,255)" for c in colours) and len(colours) > 2
            break
        time.sleep(0.05)
    assert picture, "no picture mid-clip"
    for attempt in range(60):
        g.send('Canvas.repaint(); echo("done%d=" @ Video.done);' % attempt)
        if g.wait_for_line("done%d=" % attempt).endswith("=1"):
            break
        time.sleep(0.1)
    else:
        raise AssertionError("the clip never ended")
    shot = g.shot()
    assert pixel(shot, 90, 360) == "srgb(0,0,255)", pixel(shot, 90, 360)
    g.send('Video.setFile(""); echo("empty " @ Video.done);')
    assert g.wait_for_line("empty ") == "empty 0"
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
