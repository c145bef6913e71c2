# Markup text in a window. The gallery's markup view matches its golden picture (colour
# runs, the floated bitmaps, the clipped "...", underlined links; made on Mesa with DejaVu
# Sans, compared with a 1% fuzz). With real X input: a drag from text position 2 to 5 and
# Ctrl+C put those three characters on the X clipboard; a press on a link dragged off and
# released fires no "onURL", dragged off and back on it fires once.
# xrun: --wm
import os, shutil, subprocess, sys, tempfile, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool

engine = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

# ---- the gallery's markup view against its golden picture (tests/render/gui/markupView.png.cmd)
work = tempfile.mkdtemp(prefix="orvane-markup-")
try:
    game = os.path.join(work, "gallery")
    shutil.copytree(os.path.join(here, "../../../demo/gallery"), game, ignore=shutil.ignore_patterns("*.dso", "shots"))
    os.mkdir(os.path.join(game, "shots"))
    e = dict(os.environ)
    e.update(env)
    proc = subprocess.run([engine, "-project", game, "-shots", "shots"], env=e, capture_output=True, timeout=240)
    out = proc.stdout.decode("latin-1")
    assert proc.returncode == 0 and "Gallery: saved shots/markup.png" in out, out[-3000:]
    view = os.path.join(work, "view.png")
    # The page starts 44 pixels down; the view's scroll control is at (20, 40), 480 x 420.
    subprocess.run(["convert", os.path.join(game, "shots", "markup.png"), "-crop", "480x420+20+84", "+repage", view],
                   check=True, timeout=60)
    cmp = subprocess.run(["compare", "-metric", "AE", "-fuzz", "1%", view, os.path.join(here, "markupView.png"),
                          "null:"], capture_output=True, text=True, timeout=60)
    assert cmp.stderr.strip() == "0", "pixels differing from the golden: " + cmp.stderr
finally:
    shutil.rmtree(work, ignore_errors=True)

# ---- selection, the clipboard and links
script = r'''
$pref::Video::windowedRes = "400 300 32";
if (!createCanvas("Markup"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; opaque = true; fillColor = "255 255 255"; };
new GuiControlProfile(MLProfile) { modal = true; canKeyFocus = true; fontType = "DejaVu Sans Mono"; fontSize = 14;
   fontColor = "0 0 0"; fontColorLink = "0 0 255"; fontColorLinkHL = "255 0 0"; fontColorHL = "255 255 255";
   fillColorHL = "0 0 160"; };
new GuiControl(Content) { Extent = "400 300";
   new GuiScrollCtrl(Scroll) { Position = "10 10"; Extent = "380 200"; hScrollBar = "alwaysOff"; vScrollBar = "alwaysOff";
      new GuiMLTextCtrl(ML) { Profile = MLProfile; Position = "0 0"; Extent = "360 20"; }; }; };
Canvas.setContent(Content);
ML.setText("0123456789\n<a:target>link</a>");
$urls = "";
function ML::onURL(%this, %target) { $urls = $urls @ "[" @ %target @ "]"; }
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready");
'''


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True,
                          timeout=10).stdout


asked = [0]


def ask(g, expr):
    asked[0] += 1
    tag = "answer%d" % asked[0]
    g.send('echo("%s=" @ %s);' % (tag, expr))
    return g.wait_for_line(tag + "=").split("=", 1)[1]


def settle(g):
    """X input reaches the engine before a console line sent after the engine has seen a
    round trip: ask twice, 0.2 s apart."""
    ask(g, "1")
    time.sleep(0.2)
    ask(g, "1")


def ink_columns(png, y0, y1):
    """Columns between rows y0 and y1 holding a dark pixel."""
    out = subprocess.run(["convert", png, "-crop", "400x%d+0+%d" % (y1 - y0, y0), "-colorspace", "gray",
                          "-threshold", "50%", "-negate", "-scale", "400x1!", "-threshold", "0", "txt:-"],
                         capture_output=True, text=True, timeout=30).stdout
    cols = []
    for line in out.splitlines()[1:]:
        x = int(line.split(",", 1)[0])
        if "white" in line or "#FFFFFF" in line.upper():
            cols.append(x)
    return cols


with Game(engine, script, env=env) as g:
    g.wait_for_line("ready")
    win = g.window("Markup")
    xdotool("windowactivate", "--sync", win)
    png = g.shot()
    # The mono font's advance, from the ink of the ten digits on the first line.
    cols = ink_columns(png, 12, 24)
    assert cols, "no text drawn"
    adv = round((max(cols) - min(cols) + 1) / 10.0)
    assert 7 <= adv <= 10, adv
    y = 17
    # Drag from the middle of character 2 to the middle of character 5, then Ctrl+C.
    xdotool("mousemove", "--window", win, "--sync", 10 + 2 * adv + adv // 2, y)
    xdotool("mousedown", 1)
    for x in (10 + 3 * adv + adv // 2, 10 + 5 * adv + adv // 2):
        xdotool("mousemove", "--window", win, "--sync", x, y)
        time.sleep(0.1)
    xdotool("mouseup", 1)
    settle(g)
    xdotool("key", "--window", win, "ctrl+c")
    for _ in range(50):
        if clipboard() == "234":
            break
        time.sleep(0.1)
    assert clipboard() == "234", clipboard()

    # The link on the second line; "off" lies below every line.
    link = (10 + 2 * adv, 10 + 16 + 9)
    off = (10 + 2 * adv, 150)
    for back_on in (False, True):
        xdotool("mousemove", "--window", win, "--sync", *link)
        xdotool("mousedown", 1)
        xdotool("mousemove", "--window", win, "--sync", *off)
        time.sleep(0.2)
        settle(g)
        if back_on:
            xdotool("mousemove", "--window", win, "--sync", link[0] + 1, link[1])
            time.sleep(0.2)
        xdotool("mouseup", 1)
        settle(g)
        want = "[target]" if back_on else ""
        for _ in range(30):
            got = ask(g, "$urls")
            if got == want:
                break
            time.sleep(0.1)
        assert got == want, (back_on, got)
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
