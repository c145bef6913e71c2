# The menu bar drawn by the GUI, driven with the real mouse and keyboard: a press on a menu
# opens its drop-down (onMenuSelect), hovering the submenu row opens its submenu
# (onSubmenuSelect), pressing a row chooses it (onMenuItemSelect), Escape closes without a
# choice, "ctrl o" selects its item, a bar at the window's bottom opens upwards, and with tick
# processing on, hovering the bar announces onMouseInMenu("1") on the 31st tick.
# xrun: --wm
import os, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "400 320 32";
if (!createCanvas("Bars"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; opaque = true; fillColor = "0 0 255"; };
new GuiControlProfile(BarProfile) { modal = true; opaque = true; canKeyFocus = true; fontType = "DejaVu Sans";
   fontSize = 14; fillColor = "200 200 255"; fillColorHL = "255 255 0"; borderColorHL = "0 0 0";
   fontColor = "0 0 0"; fontColorHL = "255 0 0"; fontColorNA = "128 128 128"; };
new GuiControl(Root) { Extent = "400 320";
   new GuiMenuBar(TopBar) { profile = BarProfile; class = BarLog; Position = "0 0"; Extent = "400 20"; };
   new GuiMenuBar(BottomBar) { profile = BarProfile; class = BarLog; Position = "0 300"; Extent = "400 20"; }; };
TopBar.addMenu("File", 1);
TopBar.addMenuItem(1, "Open", 10, "ctrl o");
TopBar.addMenuItem(1, "Recent", 11);
TopBar.setMenuItemSubmenuState(1, 11, 1);
TopBar.addSubmenuItem(1, 11, "First", 20);
TopBar.addSubmenuItem(1, 11, "Second", 21);
TopBar.addMenuItem(1, "-", 12);
TopBar.addMenuItem(1, "Quit", 13);
BottomBar.addMenu("Tools", 2);
BottomBar.addMenuItem(2, "Grid", 30);
BottomBar.addMenuItem(2, "Snap", 31);
Canvas.setContent(Root);
function BarLog::onMenuSelect(%this, %id, %text) { echo("menuSelect " @ %id @ " " @ %text); }
function BarLog::onMenuItemSelect(%this, %mid, %mtext, %id, %text) { echo("itemSelect " @ %mid @ " " @ %id @ " " @ %text); }
function BarLog::onSubmenuSelect(%this, %id, %text) { echo("submenuSelect " @ %id @ " " @ %text); }
function BarLog::onMouseInMenu(%this, %flag) { echo("mouseInMenu " @ %flag); }
// The open list's frame: "x y w h rows" of the top layer.
function openFrame(%n)
{
   %frame = Canvas.getObject(Canvas.getCount() - 1).getObject(0);
   echo("frame" @ %n @ "=" @ %frame.getPosition() SPC %frame.getExtent() SPC %frame.getObject(0).rowCount());
}
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

def frame(g, n):
    g.send("openFrame(%d);" % n)
    x, y, w, h, rows = map(int, g.wait_for_line("frame%d=" % n).split("=", 1)[1].split())
    return x, y, w, h, rows

def count(g, tag, n):
    g.poll("Canvas.getCount()", tag, lambda v: int(v) == n)

def click(win, x, y):
    xdotool("mousemove", "--window", win, "--sync", x, y)
    xdotool("click", 1)

with Game(engine, script, env=env) as g:
    g.wait_for_line("ready")
    win = g.window("Bars")
    xdotool("windowactivate", "--sync", win)
    closed = g.shot()

    # A press on File opens its drop-down below the menu.
    click(win, 8, 10)
    g.wait_for_line("menuSelect 1 File")
    count(g, "open", 2)
    x, y, w, h, rows = frame(g, 1)
    assert (x, y, rows) == (0, 18, 4), (x, y, rows)
    row = (h - 6) // rows

    # Hovering the submenu row opens its submenu; a press on its second row chooses it.
    xdotool("mousemove", "--window", win, "--sync", x + 10, y + 3 + row + row // 2)
    g.wait_for_line("submenuSelect 11 Recent")
    count(g, "sub", 3)
    sx, sy, sw, sh, srows = frame(g, 2)
    assert sx == x + w - 3 and srows == 2, (sx, sy, sw, sh, srows)
    srow = (sh - 6) // srows
    click(win, sx + 10, sy + 3 + srow + srow // 2)
    g.wait_for_line("itemSelect 1 21 Second")
    count(g, "closed", 1)

    # A press on a row chooses it; the separator chooses nothing.
    click(win, 8, 10)
    count(g, "again", 2)
    click(win, x + 10, y + 3 + 2 * row + row // 2)
    count(g, "sep", 1)
    click(win, 8, 10)
    count(g, "third", 2)
    click(win, x + 10, y + 3 + row // 2)
    g.wait_for_line("itemSelect 1 10 Open")
    count(g, "chosen", 1)

    # Escape closes without a choice.
    click(win, 8, 10)
    count(g, "esc", 2)
    xdotool("key", "--window", win, "Escape")
    count(g, "escaped", 1)
    assert sum("itemSelect" in l for l in g.output()) == 2, g.output()

    # The accelerator announces the menu, then selects its item.
    before = len(g.output())
    xdotool("key", "--window", win, "ctrl+o")
    g.wait_for_line("itemSelect 1 10 Open")
    g.poll("1", "acc", lambda v: sum("itemSelect 1 10 Open" in l for l in g.output()) == 2)
    tail = [l for l in g.output()[before:] if "Select" in l]
    assert tail == ["menuSelect 1 File", "itemSelect 1 10 Open"], tail

    # The bar at the window's bottom opens upwards: its frame ends at the bar's top.
    assert pixel(closed, 1, 298) in ("srgb(0,0,255)", "blue"), pixel(closed, 1, 298)
    click(win, 8, 310)
    g.wait_for_line("menuSelect 2 Tools")
    count(g, "up", 2)
    bx, by, bw, bh, brows = frame(g, 3)
    assert by + bh == 300 and brows == 2, (bx, by, bw, bh)
    opened = g.shot()
    assert pixel(opened, 1, 298) == "srgb(200,200,255)", pixel(opened, 1, 298)
    xdotool("key", "--window", win, "Escape")
    count(g, "down", 1)

    # Hover ticks: only with tick processing on, onMouseInMenu("1") fires while the mouse stays.
    xdotool("mousemove", "--window", win, "--sync", 200, 200)
    g.send('TopBar.setProcessTicks(1); echo("ticking");')
    g.wait_for_line("ticking")
    xdotool("mousemove", "--window", win, "--sync", 9, 9)
    xdotool("mousemove", "--window", win, "--sync", 10, 10)
    g.wait_for_line("mouseInMenu 1")
    xdotool("mousemove", "--window", win, "--sync", 200, 200)
    g.wait_for_line("mouseInMenu 0")
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
