# The desktop's file chooser answers a file dialog: two files chosen with the keyboard come
# back as absolute paths in files[0] and files[1]; FileName and the working folder stay;
# Escape cancels.
# xrun: --wm
import os, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, find_window, window_gone, xdotool

engine = sys.argv[1]
script = r'''
%d = new OpenFileDialog() { DefaultPath = "docs"; MultipleFiles = true; Title = "Pick two"; };
echo("asking");
echo("execute " @ %d.Execute());
echo("count " @ %d.fileCount);
echo("file " @ %d.files0);
echo("file " @ %d.files1);
echo("name [" @ %d.FileName @ "] here " @ isFile("main.cs"));
%d.Title = "Cancel me";
echo("asking again");
echo("cancel " @ %d.Execute());
quit();
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0",
       "GSETTINGS_BACKEND": "memory"}   # the chooser keeps its settings to itself

def answer(title, *keys):
    """Types the keys into the chooser until it closes (a few tries: it may still be
    filling its list when the first keys arrive)."""
    win = find_window(title)
    assert win, "no chooser named %r" % title
    for attempt in range(5):
        time.sleep(1.0)
        xdotool("windowactivate", "--sync", win)
        xdotool("key", "--delay", 200, *keys)
        if window_gone(win):
            return
    raise AssertionError("the chooser %r did not close" % title)

with Game(engine, script, files={"docs/a.txt": "a\n", "docs/b.txt": "b\n"}, env=env) as g:
    g.wait_for_line("asking")
    answer("Pick two", "ctrl+a", "Return")
    assert g.wait_for_line("execute") == "execute 1", g.output()
    assert g.wait_for_line("count") == "count 2"
    files = [l.split(" ", 1)[1] for l in g.output() if l.startswith("file ")]
    want = [os.path.realpath(g.path("docs/a.txt")), os.path.realpath(g.path("docs/b.txt"))]
    assert sorted(os.path.realpath(f) for f in files) == want and all(f.startswith("/") for f in files), files
    assert g.wait_for_line("name") == "name [] here 1"
    g.wait_for_line("asking again")
    answer("Cancel me", "Escape")
    assert g.wait_for_line("cancel") == "cancel 0"
    assert g.wait(30) == 0
print("ok")
