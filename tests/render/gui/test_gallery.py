# The control gallery (demo/gallery) with -shots: every page is saved as <page>.png, and
# each control of the pages shows its colours at its place. The gallery is copied to a scratch folder,
# since the engine writes only inside the game's folder.
import os, shutil, subprocess, sys, tempfile
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import pixel

engine = sys.argv[1]
gallery = os.path.join(os.path.dirname(__file__), "../../../demo/gallery")
env = dict(os.environ)
env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"

# Screen points of the "Buttons" page and the colour each must show (see
# demo/gallery/pages/buttons.cs, profiles.cs and art/make.sh; pages start 44 pixels down).
BUTTONS = [
    ("plain button", 30, 90, (240, 200, 120)),
    ("toggle button, on", 30, 130, (200, 120, 40)),
    ("themed button centre", 30, 212, (80, 112, 160)),
    ("themed button, inactive", 30, 252, (144, 144, 144)),
    ("border button, on", 20, 290, (200, 30, 30)),
    ("check box, on", 207, 133, (64, 176, 64)),
    ("check box, third state", 207, 168, (160, 160, 160)),
    ("radio, on", 207, 253, (48, 112, 224)),
    ("radio-type button, on", 255, 325, (200, 120, 40)),
    ("bitmap button", 450, 90, (192, 48, 48)),
    ("bitmap button, inactive", 450, 130, (112, 112, 112)),
    ("bitmap pair", 450, 170, (32, 128, 192)),
    ("bitmap pair, on", 450, 210, (32, 192, 160)),
    ("icon on the right", 722, 138, (240, 192, 0)),
    ("icon button without bitmap array", 590, 168, (180, 220, 180)),
    ("its outline", 580, 170, (40, 90, 40)),
    ("toolbox button, on", 838, 88, (48, 64, 96)),
    ("toolbox button, off", 784, 88, (40, 50, 70)),
]

# The "Text" page (demo/gallery/pages/text.cs).
TEXT = [
    ("password editor", 430, 139, (210, 215, 225)),
    ("digits-only editor", 430, 179, (215, 235, 215)),
    ("spinner", 260, 276, (235, 225, 200)),
    ("the spinner's up arrow", 293, 271, (0, 0, 0)),
]

# The "Lists" page (demo/gallery/pages/lists.cs).
LISTS = [
    ("text list header button", 30, 78, (240, 200, 120)),
    ("scroll bar up arrow (art/scroll.png)", 344, 98, (168, 176, 200)),
    ("list box, a selected item", 560, 98, (160, 190, 240)),
    ("popup button, idle", 180, 352, (210, 215, 225)),
    ("popup at the bottom", 30, 746, (210, 215, 225)),
    ("console input line", 700, 714, (35, 35, 55)),
]

# The "Layout" and "Media" pages (demo/gallery/pages/layout.cs, media.cs): what does not move.
LAYOUT = [
    ("rollout content in the stack", 60, 120, (190, 220, 190)),
    ("pane content", 400, 160, (210, 225, 240)),
    ("frame set, first frame", 380, 320, (230, 190, 190)),
]
MEDIA = [
    ("stretched bitmap's red first column", 21, 200, (208, 48, 48)),
    ("tiled bitmap started 12 pixels left: a red column at 52", 292, 200, (208, 48, 48)),
    ("bitmap border corner", 461, 163, (192, 128, 48)),
    ("inside the border, the page", 470, 200, (40, 50, 70)),
]

# The "Chat" page (demo/gallery/pages/chat.cs): the chat's background below its lines, the
# first link's underline in the match colour, and the mouse pad.
CHAT = [
    ("chat background", 400, 350, (235, 235, 225)),
    ("link underline", 250, 113, (20, 60, 220)),
    ("mouse pad", 700, 300, (60, 80, 110)),
]

work = tempfile.mkdtemp(prefix="orvane-gallery-")
try:
    game = os.path.join(work, "gallery")
    shutil.copytree(gallery, game, ignore=shutil.ignore_patterns("*.dso", "shots"))
    os.mkdir(os.path.join(game, "shots"))
    proc = subprocess.run([engine, "-project", game, "-shots", "shots"], env=env, capture_output=True,
                          timeout=240)
    out = proc.stdout.decode("latin-1")
    assert proc.returncode == 0, out[-3000:]
    saved = [l.split("shots/")[1][:-4] for l in out.splitlines() if l.startswith("Gallery: saved shots/")]
    assert all(p in saved for p in ("buttons", "text", "lists", "chat", "layout", "media", "tree")), out[-3000:]
    wrong = []
    for page, probes in (("buttons", BUTTONS), ("text", TEXT), ("lists", LISTS), ("chat", CHAT), ("layout", LAYOUT),
                         ("media", MEDIA)):
        shot = os.path.join(game, "shots", page + ".png")
        # The page's own button in the row (pages come in file-name order) is the selected one.
        tab = ("page tab, selected", 15 + 90 * saved.index(page), 12, (90, 120, 180))
        for what, x, y, rgb in [tab] + probes:
            got = pixel(shot, x, y)
            if got != "srgb(%d,%d,%d)" % rgb:
                wrong.append("%s: %s at %d,%d: %s, not %s" % (page, what, x, y, got, rgb))
    shot = os.path.join(game, "shots", "buttons.png")
    # Icon button captions placed Top and Bottom: white text only in the band at the
    # margin from that edge (the face there is at most 160 bright in any channel).
    def bright(x, y, w, h):
        out = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-format",
                              "%[fx:maxima]", "info:"], capture_output=True, text=True, timeout=30).stdout
        return float(out) > 0.9
    for what, x, top_text in (("caption Top", 580, True), ("caption Bottom", 664, False)):
        top, bottom = bright(x + 8, 208, 60, 16), bright(x + 8, 232, 60, 16)
        if (top, bottom) != (top_text, not top_text):
            wrong.append("%s: text in the top band %s, in the bottom band %s" % (what, top, bottom))
    assert not wrong, "\n".join(wrong)
finally:
    shutil.rmtree(work, ignore_errors=True)
print("ok")
