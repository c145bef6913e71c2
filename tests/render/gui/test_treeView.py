# The gallery's "Tree" page on the screen (the gallery with only that page, so object ids
# are the same on every run): its shot equals the golden tree_page.png (made on Mesa; lines,
# connectors, icons), a click on RootGroup's expand image shows the group's members, and a
# drag in the editable tree moves an object in its group (the page echoes the new order);
# Alt+Down and Alt+click reach the tree with the Alt bit.
# ORVANE_UPDATE_GOLDEN=1 writes the golden from this run instead.
import os, shutil, subprocess, sys, tempfile, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, xdotool

engine = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
gallery = os.path.join(here, "../../../demo/gallery")
golden = os.path.join(here, "tree_page.png")
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

def gallery_files():
    """The gallery's files under "gallery/", with tree.cs its only page."""
    files = {}
    for d, _, names in os.walk(gallery):
        for n in names:
            rel = os.path.relpath(os.path.join(d, n), gallery)
            if n.endswith(".dso") or rel.startswith("shots") or (rel.startswith("pages") and n != "tree.cs"):
                continue
            with open(os.path.join(d, n), "rb") as f:
                files["gallery/" + rel] = f.read()
    return files

# ---- the golden, from the gallery's own -shots run
work = tempfile.mkdtemp(prefix="orvane-tree-")
try:
    game = os.path.join(work, "gallery")
    for name, data in gallery_files().items():
        path = os.path.join(work, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    os.mkdir(os.path.join(game, "shots"))
    proc = subprocess.run([engine, "-project", game, "-shots", "shots"], env={**os.environ, **env},
                          capture_output=True, timeout=240)
    out = proc.stdout.decode("latin-1")
    shot = os.path.join(game, "shots", "tree.png")
    assert proc.returncode == 0 and os.path.exists(shot), out[-3000:]
    if os.environ.get("ORVANE_UPDATE_GOLDEN"):
        shutil.copy(shot, golden)
    cmp = subprocess.run(["compare", "-metric", "AE", "-fuzz", "1%", shot, golden, os.path.join(work, "diff.png")],
                         capture_output=True, text=True, timeout=60)
    assert cmp.stderr.strip() == "0", ("the Tree page differs from the golden in %s pixels (object ids show on the "
                                       "page: after new profiles in profiles.cs, look at the shot and run again with "
                                       "ORVANE_UPDATE_GOLDEN=1)" % cmp.stderr.strip())
finally:
    shutil.rmtree(work, ignore_errors=True)

# ---- mouse: the page on the screen
script = r'''
$pref::Video::windowedRes = "1024 768 32";
if (!createCanvas("Tree Page"))
   quit();
exec("gallery/gallery.cs");
galleryBuild("gallery");
function shot(%n) { screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready");
'''
# Screen points: pages start 44 pixels down, each tree lies 1 pixel inside its scroll
# control at (12, 36) and (684, 36) on the page; rows are 20 pixels high.
BROWSER = (13, 81)
OBJECTS = (685, 81)

def row_point(tree, row, x, dy=0):
    return tree[0] + x, tree[1] + row * 20 + 10 + dy

with Game(engine, script, files=gallery_files(), env=env) as g:
    g.wait_for_line("ready")
    win = g.window("Tree Page")
    def click(x, y):
        xdotool("mousemove", "--window", win, x, y)
        xdotool("click", 1)
    def rows_shown(tree):
        """The rows of a tree that show anything but the background (from a shot)."""
        shot = g.shot()
        out = subprocess.run(["convert", shot, "-crop", "300x400+%d+%d" % tree, "+repage", "-scale", "1x400!",
                              "txt:-"], capture_output=True, text=True, timeout=30).stdout
        lines = [l for l in out.splitlines() if l.startswith("0,")]
        rows = set()
        for l in lines:
            y = int(l.split(",")[1].split(":")[0])
            if "#283246" not in l.upper():
                rows.add(y // 20)
        return rows

    # The browser shows RootGroup alone; a click on its image expands it.
    assert rows_shown(BROWSER) == {0}, rows_shown(BROWSER)
    click(*row_point(BROWSER, 0, 6))
    shown = set()
    for attempt in range(20):   # bounded: the rows show by the next rebuild (31 frames at most)
        shown = rows_shown(BROWSER)
        if len(shown) > 2:
            break
        time.sleep(0.2)
    assert len(shown) > 2, shown
    g.send('echo("browser items " @ GalleryTreeBrowser.getItemCount());')
    assert int(g.wait_for_line("browser items ").split()[-1]) > 2

    # Drag Orange (row 7) to 6 pixels above Red's centre (row 1): Orange goes first.
    x, y = row_point(OBJECTS, 7, 100)
    tx, ty = row_point(OBJECTS, 1, 100, -6)
    xdotool("mousemove", "--window", win, x, y)
    xdotool("mousedown", 1)
    for step in range(1, 9):
        xdotool("mousemove", "--window", win, x, y + (ty - y) * step // 8)
        time.sleep(0.05)
    xdotool("mouseup", 1)
    line = g.wait_for_line("Tree order:")
    assert line == "Tree order: Orange Red Green Blues(Navy Sky) Yellow", line

    # Alt+Down with Orange still selected moves Red above it (no window manager here to
    # take the Alt key or an Alt+click).
    xdotool("key", "alt+Down")
    g.wait_for_line("Tree order: Red Orange")
    # Alt+click on Blues (row 4) makes it the instant group.
    xdotool("mousemove", "--window", win, *row_point(OBJECTS, 4, 100))
    xdotool("keydown", "alt")
    xdotool("click", 1)
    xdotool("keyup", "alt")
    g.send('echo("instant " @ ($instantGroup == Blues.getId()));')
    assert g.wait_for_line("instant ") == "instant 1", g.output()[-5:]
    g.send("quit();")
    assert g.wait(30) == 0
print("ok")
