# The demo game in a window: it opens on its menu of real controls. Typing a name into
# its field and Return greets it; the "Sound" check box writes its preference; "Gallery" shows the
# control gallery and its "Menu" button comes back; "Quit" ends the game at once, and so
# do Escape and closing the window through the window manager. Without a display the demo
# greets and quits.
# xrun: --wm
import os, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, game_files, pixel, xdotool, skip_splash

engine = sys.argv[1]
# Mesa's software driver is unloaded with the GL context and leaves a few allocations that
# the leak checker can no longer name: leaks are not checked in this driver's engines.
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
demo = os.path.join(os.path.dirname(__file__), "../../../demo")


def click(win, x, y):
    xdotool("mousemove", "--window", win, "--sync", x, y)
    xdotool("click", 1)


def shot(g, name):
    g.send('Canvas.repaint(); screenShot("%s", "PNG"); echo("shot %s");' % (name, name))
    g.wait_for_line("shot " + name)
    return g.path(name)


files = game_files(demo)
with Game(engine, files.pop("main.cs").decode(), files=files, env=env) as g:
    g.wait_for_line("Hello, player!")
    win = g.window("Orvane Demo")
    xdotool("windowactivate", "--sync", win)
    skip_splash(g, win)
    png = shot(g, "menu.png")
    # The panel's fill in a corner, the title's box, the name field, a button's face.
    for (x, y), want in {(20, 20): "srgb(40,60,90)", (320, 110): "srgb(70,100,150)",
                         (470, 225): "srgb(235,240,250)", (370, 460): "srgb(90,130,190)"}.items():
        assert pixel(png, x, y) == want, ((x, y), pixel(png, x, y))

    # A click gives the name field key focus: typing and Return greet the name.
    click(win, 470, 225)
    xdotool("type", "--window", win, "--delay", "50", "Ada")
    xdotool("key", "--window", win, "Return")
    g.wait_for_line("Hello, Ada!")

    # The check box writes its preference.
    g.send('echo("sound before " @ $pref::Demo::sound);')
    g.wait_for_line("sound before 1")
    click(win, 370, 285)
    for attempt in range(50):
        g.send('echo("sound %d " @ $pref::Demo::sound);' % attempt)
        if g.wait_for_line("sound %d " % attempt).endswith(" 0"):
            break
    else:
        raise AssertionError("the Sound check box did not write its preference")

    # The gallery and back.
    click(win, 512, 410)
    for attempt in range(50):
        g.send('echo("content %d " @ Canvas.getContent().getName());' % attempt)
        if g.wait_for_line("content %d " % attempt).endswith("GalleryContent"):
            break
    else:
        raise AssertionError("the Gallery button did not show the gallery")
    click(win, 964, 22)
    for attempt in range(50):
        g.send('echo("back %d " @ Canvas.getContent().getName());' % attempt)
        if g.wait_for_line("back %d " % attempt).endswith("DemoContent"):
            break
    else:
        raise AssertionError("the gallery's Menu button did not come back")

    # Quit ends the game within 2 s.
    click(win, 512, 470)
    start = time.monotonic()
    rc = g.wait(10)
    assert rc == 0, "\n".join(g.output()[-30:])
    assert time.monotonic() - start < 2.0, time.monotonic() - start
    assert "Goodbye." in g.output()

with Game(engine, open(os.path.join(demo, "main.cs")).read(), files=files, env=env) as g:
    win = g.window("Orvane Demo")
    xdotool("windowactivate", "--sync", win)
    skip_splash(g, win)
    xdotool("key", "--window", win, "Escape")
    assert g.wait(10) == 0, "\n".join(g.output()[-30:])
    assert "Goodbye." in g.output()

with Game(engine, open(os.path.join(demo, "main.cs")).read(), files=files, env=env) as g:
    g.window("Orvane Demo")
    subprocess.run(["wmctrl", "-c", "Orvane Demo"], check=True, timeout=10)
    assert g.wait(10) == 0

# Without a display it greets and quits.
with Game(engine, open(os.path.join(demo, "main.cs")).read(), files=files, env=dict(env, DISPLAY="")) as g:
    assert g.wait(20) == 0, "\n".join(g.output()[-30:])
    assert "Hello, player!" in g.output() and "Goodbye." in g.output(), g.output()

print("ok")
