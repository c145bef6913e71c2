# The game window keeps drawing after something modal took the screen: after a popup menu,
# a message box and a file dialog each closes, a new content colour reaches the canvas's
# screenshot and the window on the X server.
# xrun: --wm
import os, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, find_window, pixel, window_gone, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "320 320 32";
if (!createCanvas("Modal"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; opaque = true; fillColor = "0 0 255"; };
new GuiControlProfile(RedProfile) { opaque = true; fillColor = "255 0 0"; };
new GuiControlProfile(GreenProfile) { opaque = true; fillColor = "0 255 0"; };
new GuiControlProfile(WhiteProfile) { opaque = true; fillColor = "255 255 255"; };
Canvas.setContent(new GuiControl() { Extent = "320 320"; });
new PopupMenu(Context) { isPopup = true; };
Context.insertItem(0, "Open");
function paint(%profile, %n)
{
   Canvas.setContent(new GuiControl() { profile = %profile; Extent = "320 320"; });
   Canvas.repaint();
   Canvas.repaint();
   screenShot("shot" @ %n @ ".png", "PNG");
   echo("shot " @ %n);
}
echo("ready");
'''
env = {"ORVANE_MESSAGEBOX_ANSWER": "show", "GSETTINGS_BACKEND": "memory",
       "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}


def close_with(title, key, activate):
    """Waits for the modal window, then types the key (into the window given) until it goes."""
    win = find_window(title)
    assert win, "no window named %r" % title
    for attempt in range(10):   # bounded: a chooser may still be filling its list
        xdotool("windowactivate", "--sync", activate or win)
        xdotool("key", key)
        if window_gone(win, timeout=2):
            return
    raise AssertionError("%r did not close" % title)


def check(g, main, n, colour):
    g.wait_for_line("shot %d" % n, timeout=60)
    assert pixel(g.path("shot%d.png" % n), 160, 160) == colour, (n, pixel(g.path("shot%d.png" % n), 160, 160))
    shown = g.path("window%d.png" % n)
    for attempt in range(30):   # bounded: until the server has the frame
        subprocess.run(["import", "-window", main, shown], check=True, timeout=30)
        if pixel(shown, 160, 160) == colour:
            break
        g.send("Canvas.repaint();")
        time.sleep(0.1)
    assert pixel(shown, 160, 160) == colour, (n, pixel(shown, 160, 160))


with Game(engine, script, env=env) as g:
    g.wait_for_line("ready")
    main = find_window("Modal")
    assert main, "no window"
    g.send('Context.showPopup(20, 20); paint(RedProfile, 1);')
    close_with("Menu", "Escape", main)   # a popup takes no focus: keys reach it through the window
    check(g, main, 1, "srgb(255,0,0)")

    g.send('messageBox("Box", "Hello", "Ok"); paint(GreenProfile, 2);')
    close_with("Box", "Return", None)
    check(g, main, 2, "srgb(0,255,0)")

    g.send('new OpenFileDialog(Chooser) { Title = "Pick"; }; Chooser.Execute(); paint(WhiteProfile, 3);')
    close_with("Pick", "Escape", None)
    check(g, main, 3, "srgb(255,255,255)")
    g.send("quit();")
    assert g.wait(30) == 0
print("ok")
