# The menu bar on the screen: a strip of titles at the top of the window, the canvas below
# it at its own size; a click on a title opens its menu there, a click on an item runs the
# item's command, a click on the strip past the titles opens nothing.
# xrun: --wm
import os, re, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, find_window, pixel, window_gone, window_tree, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "400 320 32";
if (!createCanvas("Menu Bar"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; opaque = true; fillColor = "0 0 255"; };
Canvas.setContent(new GuiControl() { Extent = "400 320"; });
new PopupMenu(FileMenu);
FileMenu.insertItem(0, "Open", "Ctrl+O");
FileMenu.insertItem(1, "Quit");
new PopupMenu(EditMenu);
EditMenu.insertItem(0, "Copy");
function FileMenu::onSelectItem(%this, %pos, %text) { echo("chose file " @ %pos @ " " @ getField(%text, 0)); return true; }
function EditMenu::onSelectItem(%this, %pos, %text) { echo("chose edit " @ %pos @ " " @ getField(%text, 0)); return true; }
FileMenu.attachToMenuBar(0, "File");
EditMenu.attachToMenuBar(1, "Edit");
function shot(%n) { Canvas.repaint(); Canvas.repaint(); screenShot("canvas" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready " @ Canvas.getExtent());
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
STRIP = 24
GREY = ("srgb(240,240,240)", "gray(240)")


def size_of(win):
    out = subprocess.run(["xwininfo", "-id", win], capture_output=True, text=True, timeout=10).stdout
    return (int(re.search(r"Width: (\d+)", out).group(1)), int(re.search(r"Height: (\d+)", out).group(1)))


def open_menu(win, x, shot):
    """Clicks the strip at x; the popup's id once it is drawn, or None when none opens."""
    xdotool("mousemove", "--window", win, x, STRIP // 2)
    time.sleep(0.2)
    xdotool("click", 1)
    menu = find_window("Menu", timeout=3)
    for attempt in range(30):   # bounded: clicks before it is drawn would miss it
        if not menu:
            break
        subprocess.run(["import", "-window", menu, shot], capture_output=True, timeout=30)
        if os.path.exists(shot) and pixel(shot, 3, 3) in GREY:
            break
        time.sleep(0.1)
    return menu


with Game(engine, script, env=env) as g:
    assert g.wait_for_line("ready ").split()[1:] == ["400", "320"], g.output()[-3:]
    win = find_window("Menu Bar")
    assert win, "no window"
    # The window grew by the strip; the canvas keeps its extent.
    for attempt in range(50):
        if size_of(win) == (400, 320 + STRIP):
            break
        time.sleep(0.1)
    assert size_of(win) == (400, 320 + STRIP), size_of(win)

    # The window as the X server shows it: the strip's face and text on top, the canvas's
    # fill from the strip down. The canvas's own screenshot starts below the strip.
    shot = g.path("window.png")
    for attempt in range(30):   # bounded: until a frame with the strip has been shown
        g.send('shot("a");')
        g.wait_for_line("shot a")
        subprocess.run(["import", "-window", win, shot], check=True, timeout=30)
        if pixel(shot, 390, 2) in GREY and pixel(shot, 200, STRIP + 2) == "srgb(0,0,255)":
            break
        time.sleep(0.1)
    assert pixel(shot, 390, 2) in GREY, pixel(shot, 390, 2)
    assert pixel(shot, 200, STRIP + 2) == "srgb(0,0,255)", pixel(shot, 200, STRIP + 2)
    assert pixel(shot, 200, 320 + STRIP - 1) == "srgb(0,0,255)"
    ink = subprocess.run(["convert", shot, "-crop", "100x%d+0+0" % (STRIP - 1), "-colorspace", "gray",
                          "-threshold", "50%", "-negate", "-format", "%[fx:mean]", "info:"],
                         capture_output=True, text=True, timeout=30).stdout
    assert 0.005 < float(ink) < 0.5, ink   # the titles' dark text on the light face
    assert pixel(g.path("canvasa.png"), 200, 2) == "srgb(0,0,255)", pixel(g.path("canvasa.png"), 200, 2)

    # The canvas's mouse coordinates start below the strip.
    xdotool("mousemove", "--window", win, 100, STRIP + 50)
    time.sleep(0.3)
    xdotool("mousemove", "--window", win, 101, STRIP + 50)
    time.sleep(0.3)
    g.send('echo("cursor " @ Canvas.getCursorPos());')
    assert g.wait_for_line("cursor ") == "cursor 101 50", g.output()[-3:]

    # The File title opens its menu below the strip; a click on its second row chooses Quit.
    menu = open_menu(win, 12, g.path("file.png"))
    assert menu, "the File menu did not open"
    width, height = size_of(menu)
    row = (height - 4) // 2
    xdotool("mousemove", "--window", menu, width // 2, 2 + row + row // 2)
    time.sleep(0.2)
    xdotool("click", 1)
    assert g.wait_for_line("chose file ") == "chose file 1 Quit", g.output()[-5:]
    assert window_gone(menu)

    # The second title, past the first, opens the other menu; Escape closes it unchosen.
    menu = open_menu(win, 60, g.path("edit.png"))
    assert menu, "the Edit menu did not open"
    xdotool("key", "Escape")
    assert window_gone(menu)
    # The strip past the titles opens nothing.
    assert open_menu(win, 380, g.path("none.png")) is None, window_tree()
    g.send('echo("done");')
    g.wait_for_line("done")
    assert not [l for l in g.output() if l.startswith("chose edit ")], g.output()
    g.send("quit();")
    assert g.wait(20) == 0, "\n".join(g.output()[-20:])
print("ok")
