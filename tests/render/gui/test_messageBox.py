# A message box shown for real (the test seam "show") is answered through the window
# system: Return takes the default button, Retry.
# xrun: --wm
import os, sys
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, find_window, xdotool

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
    box = find_window("Disk")
    assert box, "no box"
    xdotool("windowactivate", "--sync", box)
    xdotool("key", "Return")
    assert g.wait_for_line("answer: ") == "answer: 3", g.output()
    assert g.wait(20) == 0
print("ok")
