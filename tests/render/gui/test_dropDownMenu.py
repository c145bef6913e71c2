# A drop-down menu whose button sits 20 pixels above the window's bottom opens its list above
# the button; with reverseTextList the last entry is drawn first and a click on the top row
# chooses it; Escape on the open list cancels (onCancel, then Command).
# xrun: --wm
import os, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "400 320 32";
if (!createCanvas("Menus"))
   quit();
new GuiControlProfile(MenuListProfile) { modal = true; opaque = true; canKeyFocus = true; fontType = "DejaVu Sans"; fontSize = 14;
   fillColor = "255 255 255"; fontColorNA = "0 0 0"; fontColorHL = "255 255 255"; fontColorSEL = "255 255 0"; };
new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 14; opaque = true;
   fillColor = "230 230 230"; fillColorNA = "200 200 200"; borderColorNA = "0 0 0"; profileForChildren = MenuListProfile; };
new GuiControl(Root) { Extent = "400 320";
   new GuiPopUpMenuCtrl(Menu) { Position = "10 280"; Extent = "150 20"; reverseTextList = 1; class = MenuTest;
      Command = "echo(\"command\");"; }; };
Canvas.setContent(Root);
Menu.add("first", 1);
Menu.add("second", 2);
Menu.add("third", 3);
Menu.add("last|255|0|0", 4);
function MenuTest::onSelect(%this, %id, %text) { echo("select " @ %id @ " " @ %text); }
function MenuTest::onCancel(%this) { echo("cancel"); }
function listTop(%n)
{
   %scroll = Canvas.getObject(Canvas.getCount() - 1).getObject(0);
   echo("top" @ %n @ "=" @ getWord(%scroll.getPosition(), 1) SPC getWord(%scroll.getExtent(), 1));
}
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

with Game(engine, script, env=env) as g:
    g.wait_for_line("ready")
    win = g.window("Menus")
    closed = g.shot()
    assert pixel(closed, 80, 270) == "srgb(230,230,230)", pixel(closed, 80, 270)

    xdotool("windowactivate", "--sync", win)
    xdotool("mousemove", "--window", win, "--sync", 80, 290)
    xdotool("click", 1)
    g.poll("Canvas.getCount()", "count", lambda v: int(v) == 2)
    g.send("listTop(1);")
    top, height = map(int, g.wait_for_line("top1=").split("=", 1)[1].split())
    assert top + height == 280 and top < 280 - 4 * 16, (top, height)
    opened = g.shot()
    assert pixel(opened, 150, 270) == "srgb(255,255,255)", pixel(opened, 150, 270)  # the list's fill
    assert pixel(opened, 150, 310) == pixel(closed, 150, 310)                       # nothing below

    # The top row shows the last entry: choosing it selects id 4.
    xdotool("mousemove", "--window", win, "--sync", 60, top + 8)
    xdotool("click", 1)
    g.wait_for_line("select 4 last")
    g.wait_for_line("command")
    assert g.poll("Menu.getSelected()", "sel", lambda v: v == "4") == "4"

    # Escape on the open list cancels, then runs Command.
    xdotool("mousemove", "--window", win, "--sync", 80, 290)
    xdotool("click", 1)
    g.poll("Canvas.getCount()", "again", lambda v: int(v) == 2)
    xdotool("key", "--window", win, "Escape")
    g.wait_for_line("cancel")
    # Command runs right after onCancel, in the same step: a line sent now is run after both,
    # so once it is printed both are read.
    g.send('echo("escaped");')
    g.wait_for_line("escaped")
    lines = g.output()
    assert lines.index("cancel") < len(lines) - 1 - lines[::-1].index("command"), lines
    assert g.poll("Menu.getSelected()", "none", lambda v: v == "0") == "0"
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
