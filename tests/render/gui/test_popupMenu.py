# A popup menu on the screen: it opens at a point of the window, draws its items, and the
# keyboard chooses one; "onSelectItem" gets the item's position and text.
# xrun: --wm
import os, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, find_window, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "320 320 32";
if (!createCanvas("Menus"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; };
Canvas.setContent(new GuiControl() { Extent = "320 320"; });
function Context::onSelectItem(%this, %pos, %text)
{
   echo("selected " @ %pos @ " " @ strreplace(%text, "\t", "|"));
   return true;
}
new PopupMenu(Context) { isPopup = true; };
Context.insertItem(0, "Open", "Ctrl+O");
Context.insertItem(1);
Context.insertItem(2, "Grey");
Context.insertItem(3, "Close", "Ctrl+W");
Context.enableItem(2, false);
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

with Game(engine, script, env=env) as g:
    g.wait_for_line("ready")
    win = g.window("Menus")
    xdotool("windowactivate", "--sync", win)
    # Down moves over the separator and the greyed item: Open, then Close.
    g.send('Context.showPopup(20, 20); echo("closed");')
    menu = find_window("Menu")
    assert menu, "no popup menu"   # a popup takes no focus: the keys reach it through the window
    # The menu is drawn: a light face with dark text on it.
    shot = g.path("menu.png")
    dark = 0.0
    for attempt in range(20):   # bounded: the first frame comes with the window's exposure
        subprocess.run(["import", "-window", menu, shot], check=True, timeout=30)
        face = subprocess.run(["convert", shot, "-format", "%[pixel:p{3,3}]", "info:"],
                              capture_output=True, text=True, timeout=30).stdout.strip()
        dark = float(subprocess.run(["convert", shot, "-colorspace", "gray", "-threshold", "30%",
                                     "-negate", "-format", "%[fx:mean]", "info:"],
                                    capture_output=True, text=True, timeout=30).stdout or 0)
        if face in ("srgb(240,240,240)", "gray(240)") and dark > 0.01:
            break
        time.sleep(0.1)
    assert face in ("srgb(240,240,240)", "gray(240)") and 0.01 < dark < 0.5, (face, dark)
    xdotool("key", "Down", "Down", "Return")
    assert g.wait_for_line("selected") == "selected 3 Close|Ctrl+W", g.output()[-5:]
    g.wait_for_line("closed")
    # Escape closes the menu without a choice.
    g.send('Context.showPopup(); echo("escaped");')
    assert find_window("Menu"), "no popup menu"   # a popup takes no focus: the keys reach it through the window
    xdotool("key", "Escape")
    g.wait_for_line("escaped")
    assert sum("selected" in l for l in g.output()) == 1, g.output()
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
