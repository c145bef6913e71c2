# A text list in a scroll control with dynamic bars, drawn flat from a profile without the
# bar pieces: no bar while the rows fit, a bar with its thumb at the top once they do not;
# the mouse wheel over the list scrolls it, and the selected row is drawn highlighted.
# xrun: --wm
import os, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "400 320 32";
if (!createCanvas("Lists"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 14; opaque = true; fillColor = "230 230 230"; };
new GuiControlProfile(ScrollProfile) { modal = true; opaque = true; fillColor = "255 255 255"; border = true; borderColor = "0 0 0";
   fillColorNA = "200 200 210"; fillColorHL = "90 120 200"; fontColor = "20 20 20"; };
new GuiControlProfile(ListProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 14; fontColor = "0 0 0";
   fontColorHL = "255 255 255"; fillColorHL = "40 80 160"; borderColorHL = "40 80 160"; };
new GuiControl(Root) { Extent = "400 320";
   new GuiScrollCtrl(Scroll) { Profile = ScrollProfile; Position = "10 10"; Extent = "180 150";
      vScrollBar = "dynamic"; hScrollBar = "dynamic";
      new GuiTextListCtrl(List) { Profile = ListProfile; Position = "1 1"; columns = "0 60"; }; }; };
Canvas.setContent(Root);
for (%i = 0; %i < 3; %i++)
   List.addRow(%i, "row " @ %i @ "\tcol " @ %i);
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
function more() { for (%i = 3; %i < 40; %i++) List.addRow(%i, "row " @ %i @ "\tcol " @ %i); echo("more"); }
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

# The vertical bar's column: the control's right edge (189) less the border and half the bar.
BAR_X = 181
with Game(engine, script, env=env) as g:
    g.wait_for_line("ready")
    win = g.window("Lists")
    png = g.shot()
    for y in (35, 120):
        assert pixel(png, BAR_X, y) == "srgb(255,255,255)", (y, pixel(png, BAR_X, y))

    g.send("more();")
    g.wait_for_line("more")
    png = g.shot()
    assert pixel(png, BAR_X, 35) == "srgb(90,120,200)", pixel(png, BAR_X, 35)    # thumb at the top
    assert pixel(png, BAR_X, 120) == "srgb(200,200,210)", pixel(png, BAR_X, 120)  # track below it

    xdotool("windowactivate", "--sync", win)
    xdotool("mousemove", "--window", win, "--sync", 80, 80)
    xdotool("click", "--repeat", 3, "--delay", 50, 5)
    for attempt in range(50):
        g.send('echo("scroll%d=" @ Scroll.getScrollPositionY());' % attempt)
        y = int(g.wait_for_line("scroll%d=" % attempt).split("=", 1)[1])
        if y > 0:
            break
        time.sleep(0.1)
    assert y > 0, y

    # A click on the row at the top of the view selects it and draws it highlighted.
    xdotool("click", 1)
    for attempt in range(50):
        g.send('echo("row%d=" @ List.getSelectedRow());' % attempt)
        row = int(g.wait_for_line("row%d=" % attempt).split("=", 1)[1])
        if row >= 0:
            break
        time.sleep(0.1)
    assert row > 0, row
    png = g.shot()
    assert pixel(png, 150, 80) == "srgb(40,80,160)", pixel(png, 150, 80)
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
