# Buttons under real X input: a click runs the Command, a press moved off before its
# release does not; a bitmap button with only its _n and _h images shows the _h image
# while pressed and hovered; a press on a button whose profile has a down sound is heard
# (OpenAL Soft's wave backend writes what it mixes to a file, measured with sox). Bad
# input draws safely: profiles with fewer bitmap pieces than a control's states need,
# enum fields out of range, a 10,000-character image name.
# xrun: --wm
import os, re, subprocess, sys, tempfile
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "320 320 32";
if (!createCanvas("Buttons"))
   quit();
echo("audio " @ OpenALInitDriver());
datablock AudioDescription(ClickDesc) { volume = 1.0; };
datablock AudioProfile(ClickSound) { filename = "click.wav"; description = ClickDesc; };
new GuiControlProfile(GuiDefaultProfile) { modal = true; opaque = true; fillColor = "0 0 0"; };
new GuiControlProfile(FaceProfile) { border = 1; fillColor = "200 200 200"; fillColorHL = "90 90 90"; };
new GuiControlProfile(SoundProfile) { border = 1; fillColor = "200 200 200"; soundButtonDown = ClickSound; };
new GuiControl(Content) { Extent = "320 320";
   new GuiButtonCtrl(Push) { Profile = FaceProfile; Position = "20 20"; Extent = "100 40"; Command = "echo(\"clicked Push\");"; };
   new GuiButtonCtrl(Marker) { Profile = FaceProfile; Position = "20 80"; Extent = "100 40"; Command = "$marks++; echo(\"marker \" @ $marks);"; };
   new GuiBitmapButtonCtrl(Bmp) { Position = "160 20"; Extent = "100 40"; bitmap = "b"; buttonType = "ToggleButton"; };
   new GuiButtonCtrl(Loud) { Profile = SoundProfile; Position = "160 80"; Extent = "100 40"; Command = "echo(\"clicked Loud\");"; };
};
Canvas.setContent(Content);
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
function finish() { OpenALShutdownDriver(); quit(); }
echo("ready");
'''

work = tempfile.mkdtemp(prefix="orvane-buttons-")
capture = os.path.join(work, "capture.wav")
conf = os.path.join(work, "alsoft.conf")
with open(conf, "w") as f:
    f.write("[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
            "[wave]\nfile = %s\n" % capture)
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0", "ALSOFT_CONF": conf}

def make_files(folder):
    """The button images and the click sound, as the game's files."""
    run = lambda *a: subprocess.run(a, cwd=folder, check=True, timeout=60)
    run("convert", "-size", "100x40", "xc:rgb(200,0,0)", "b_n.png")
    run("convert", "-size", "100x40", "xc:rgb(0,200,0)", "b_h.png")
    run("sox", "-n", "-r", "44100", "-c", "1", "-b", "16", "click.wav", "synth", "0.5", "sine", "440")
    files = {name: open(os.path.join(folder, name), "rb").read() for name in ("b_n.png", "b_h.png", "click.wav")}
    # Two red 10 x 10 pieces.
    files["two.png"] = open(os.path.join(os.path.dirname(__file__), "../../gui/split.png"), "rb").read()
    return files

def center(x, y, w, h):
    return x + w // 2, y + h // 2

with Game(engine, script, files=make_files(work), env=env) as g:
    g.wait_for_line("ready")
    assert "audio 1" in g.output(), g.output()
    win = g.window("Buttons")
    xdotool("windowactivate", "--sync", win)
    marks = [0]

    def marker():
        """Clicks the marker and waits for it: every earlier input has been handled."""
        xdotool("mousemove", "--window", win, "--sync", *center(20, 80, 100, 40))
        xdotool("click", 1)
        marks[0] += 1
        g.wait_for_line("marker %d" % marks[0])

    # A click runs the Command.
    xdotool("mousemove", "--window", win, "--sync", *center(20, 20, 100, 40))
    xdotool("click", 1)
    g.wait_for_line("clicked Push")
    # A press moved off before the release does not.
    xdotool("mousedown", 1)
    xdotool("mousemove", "--window", win, "--sync", 200, 250)
    xdotool("mouseup", 1)
    marker()
    assert g.output().count("clicked Push") == 1, g.output()

    # The bitmap button (a toggle) shows b_n untouched and b_h while pressed and hovered;
    # toggled on and no longer hovered it still shows b_h: its depressed image falls back
    # to the highlight one.
    assert pixel(g.shot(), 170, 25) == "srgb(200,0,0)"
    xdotool("mousemove", "--window", win, "--sync", *center(160, 20, 100, 40))
    xdotool("mousedown", 1)
    for _ in range(50):
        if pixel(g.shot(), 170, 25) == "srgb(0,200,0)":
            break
    else:
        raise AssertionError("the pressed bitmap button never showed b_h")
    xdotool("mouseup", 1)
    marker()
    g.send('echo("toggled " @ Bmp.getValue());')
    g.wait_for_line("toggled 1")
    assert pixel(g.shot(), 170, 25) == "srgb(0,200,0)"

    # Too few pieces for the states, unknown enum values, an endless name: drawn safely; the
    # check box with fewer than 4 pieces draws no box, only its text.
    for line in ('new GuiControlProfile(TwoPieces) { bitmap = "two"; border = -2; fontType = "DejaVu Sans";'
                 ' fontSize = 14; fontColor = "255 255 255"; };',
                 'Content.add(new GuiCheckBoxCtrl(Box) { Profile = TwoPieces; Position = "20 200"; Extent = "100 30";'
                 ' text = "Box"; });',
                 'Content.add(new GuiIconButtonCtrl(Icon) { Profile = TwoPieces; Position = "160 200";'
                 ' Extent = "100 30"; textLocation = 99; iconLocation = 7; text = "Icon"; });',
                 'Content.add(new GuiButtonCtrl(Themed) { Profile = TwoPieces; Position = "20 250"; buttonType = 9; });',
                 '$n = "xxxxxxxxxx"; for ($i = 0; $i < 10; $i++) $n = $n @ $n; Icon.setBitmap(getSubStr($n, 0, 10000));',
                 'Themed.performClick(); Box.setStateOn(1);'):
        g.send(line)
    shot = g.shot()
    # Where the 10 x 10 red piece would be drawn, only grey text pixels (red minus green 0).
    redness = subprocess.run(["convert", shot, "-crop", "10x10+20+210", "+repage", "-fx", "r-g", "-format",
                              "%[fx:maxima]", "info:"], capture_output=True, text=True, timeout=30).stdout
    assert float(redness) == 0, redness

    # A press on the loud button plays its down sound.
    xdotool("mousemove", "--window", win, "--sync", *center(160, 80, 100, 40))
    xdotool("click", 1)
    g.wait_for_line("clicked Loud")
    g.send('schedule(800, 0, "finish");')
    assert g.wait(30) == 0, g.output()

stat = subprocess.run(["sox", capture, "-n", "stat"], capture_output=True, text=True, timeout=60).stderr
amplitude = float(re.search(r"Maximum amplitude:\s*([-0-9.e]+)", stat).group(1))
assert amplitude > 0.1, stat
print("ok")
