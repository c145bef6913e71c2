# Two dynamic scroll controls drawn with the gallery's 37-piece bar array, one holding short
# content (no bars) and one long content (a vertical bar with arrows, track and thumb), each
# compared with its picture made on Mesa (golden/scroll_short.png, golden/scroll_long.png).
# Run with --update to make the pictures again.
import os, shutil, subprocess, sys
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game

engine = sys.argv[1]
update = "--update" in sys.argv
here = os.path.dirname(os.path.abspath(__file__))
art = os.path.join(here, "../../../demo/gallery/art/scroll.png")
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

script = r'''
$pref::Video::windowedRes = "400 300 32";
if (!createCanvas("Scroll goldens"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { opaque = true; fillColor = "40 50 70"; };
new GuiControlProfile(BarProfile) { bitmap = "scroll"; opaque = true; fillColor = "235 238 245"; border = 1; borderColor = "60 60 80"; };
new GuiControlProfile(InnerProfile) { opaque = true; fillColor = "120 160 90"; border = 1; borderColor = "20 60 20"; };
Canvas.setContent(new GuiControl() { Extent = "400 300";
   new GuiScrollCtrl(Short) { Profile = BarProfile; Position = "10 10"; Extent = "180 200"; hScrollBar = "dynamic"; vScrollBar = "dynamic";
      new GuiControl() { Profile = InnerProfile; Position = "1 1"; Extent = "120 90"; }; };
   new GuiScrollCtrl(Long) { Profile = BarProfile; Position = "210 10"; Extent = "180 200"; hScrollBar = "dynamic"; vScrollBar = "dynamic";
      new GuiControl() { Profile = InnerProfile; Position = "1 1"; Extent = "150 600"; }; }; });
Long.setScrollPosition(0, 150);
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready");
'''

with Game(engine, script, files={"scroll.png": open(art, "rb").read()}, env=env) as g:
    g.wait_for_line("ready")
    g.window("Scroll goldens")
    png = g.shot()
    failures = []
    for name, box in (("short", "180x200+10+10"), ("long", "180x200+210+10")):
        crop = g.path(name + ".png")
        subprocess.run(["convert", png, "-crop", box, "+repage", "-strip", crop], check=True, timeout=30)
        golden = os.path.join(here, "golden", "scroll_%s.png" % name)
        if update:
            shutil.copy(crop, golden)
            continue
        out = subprocess.run(["compare", "-metric", "AE", crop, golden, "null:"], capture_output=True, text=True,
                             timeout=30)
        if out.stderr.strip() != "0":
            failures.append("%s: %s pixels differ" % (name, out.stderr.strip()))
    g.send("quit();")
    assert not failures, failures
print("ok")
