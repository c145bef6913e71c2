# A message box shown for real (the test seam "show") is answered through the window
# system: Return takes the default button, Retry.
# xrun: --wm
import os, re, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, xdotool

def find_box(title, timeout=20):
    """The box's window id. Its name is a UTF-8 property, which xdotool's name search does
    not read: the window tree is searched instead (bounded wait)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                              timeout=10).stdout
        m = re.search(r'(0x[0-9a-f]+) "%s"' % re.escape(title), tree)
        if m:
            return m.group(1)
        time.sleep(0.1)
    raise AssertionError("no box named %r" % title)

engine = sys.argv[1]
script = r'''
echo("asking");
echo("answer: " @ messageBox("Disk", "Try again?", "RetryCancel"));
quit();
'''
env = {"ORVANE_MESSAGEBOX_ANSWER": "show",
       "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
with Game(engine, script, env=env) as g:
    g.wait_for_line("asking")
    box = find_box("Disk")
    xdotool("windowactivate", "--sync", box)
    xdotool("key", "Return")
    assert g.wait_for_line("answer: ") == "answer: 3", g.output()
    assert g.wait(20) == 0
print("ok")
