# The GUI editor driven with the real mouse and keyboard: grid 8 moves a selection cornered at
# (3, 5) to (0, 0), (8, 0) ...; Shift keeps y within 9 pixels of the start; the rubber band
# selects only children wholly inside; dragging into a container reparents
# (onSelectionParentChange); the left knob clamps at MinExtent; Delete fires onTrashSelection
# then onDelete. Pixel probes: grid 2 dots lie 8 apart while moving, ruler ticks fall at 10, 20
# and 100. Then saveSelection writes a CR LF clipboard that a fresh engine's exec recreates.
# xrun: --wm
import os, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "400 320 32";
if (!createCanvas("Editor"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; canKeyFocus = true; };
new GuiControlProfile(RootProfile) { modal = true; opaque = true; fillColor = "0 0 0"; };
new GuiControlProfile(PanelProfile) { modal = true; opaque = true; fillColor = "255 0 0"; };
new GuiControl(Screen) { Extent = "400 320";
   new GuiEditorRuler(Ruler) { Position = "0 0"; Extent = "400 20"; };
   new GuiControl(EditRoot) { profile = RootProfile; Position = "0 20"; Extent = "400 300";
      new GuiControl(Panel) { profile = PanelProfile; Position = "3 5"; Extent = "40 30"; };
      new GuiControl(Small) { profile = PanelProfile; Position = "60 200"; Extent = "30 20"; MinExtent = "20 10"; };
      new GuiControl(Box) { profile = PanelProfile; Position = "240 150"; Extent = "150 140"; isContainer = 1; }; };
   // The editor lies over the edited GUI and takes its input.
   new GuiEditCtrl(Editor) { class = EditLog; Position = "0 20"; Extent = "400 300"; }; };
Canvas.setContent(Screen);
Editor.setRoot(EditRoot);
function EditLog::onSelectionParentChange(%this) { echo("parentChange"); }
function EditLog::onTrashSelection(%this, %set) { echo("trash " @ %set.getCount()); }
function EditLog::onDelete(%this) { echo("delete"); }
function EditLog::onPreEdit(%this, %set) { echo("preEdit " @ $editStep); }
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
TOP = 20  # the editor's top on the screen

last = [None]

def move(win, x, y):
    # --sync waits for the pointer to move: a move to where it stands is left out.
    if last[0] != (x, y):
        xdotool("mousemove", "--window", win, "--sync", x, y + TOP)
    last[0] = (x, y)

def press(win, x, y):
    move(win, x, y)
    xdotool("mousedown", 1)

def release(win, x, y):
    move(win, x, y)
    xdotool("mouseup", 1)

def run(g, script):
    """Runs script lines and waits until the engine has run them, so the input that follows
    meets their effect (console lines and window events come in apart)."""
    run.count = getattr(run, "count", 0) + 1
    g.send('%s echo("ran %d");' % (script, run.count))
    g.wait_for_line("ran %d" % run.count)

def position(g, name, want):
    return g.poll(name + ".getPosition()", "pos" + name, lambda v: v == want)

with Game(engine, script, env=env) as g:
    g.wait_for_line("ready")
    win = g.window("Editor")
    xdotool("windowactivate", "--sync", win)

    # Ruler ticks: at 10 from y 6, at 20 from y 4, at 100 from y 1; white between.
    ruler = g.shot()
    black, white = "srgb(0,0,0)", "srgb(255,255,255)"
    for x, y, want in [(10, 8, black), (10, 5, white), (20, 5, black), (20, 3, white), (100, 2, black),
                       (15, 8, white), (30, 7, black)]:
        assert pixel(ruler, x, y) == want, (x, y, pixel(ruler, x, y))

    # Grid 8: a selection cornered at (3, 5) snaps to (0, 0), then moves in whole steps.
    run(g, "Editor.setSnapToGrid(8); Editor.select(Panel);")
    press(win, 20, 20)
    for x, want in [(21, "0 0"), (24, "0 0"), (25, "8 0"), (33, "16 0")]:
        move(win, x, 20)
        position(g, "Panel", want)
    release(win, 33, 20)

    # One selected control (16 0 40 30 in the root): its bottom-right knob centred at (59, 53)
    # on the screen is a black 6 x 6 square in a white 8 x 8 outline.
    knob = g.shot()
    white, black = "srgb(255,255,255)", "srgb(0,0,0)"
    for x, y, want in [(55, 49, white), (62, 56, white), (56, 50, black), (61, 55, black), (58, 52, black),
                       (63, 57, black), (54, 48, "srgb(255,0,0)")]:
        assert pixel(knob, x, y) == want, (x, y, pixel(knob, x, y))

    # Grid 2 dots lie 8 apart over the add set while a move runs.
    run(g, "Editor.setSnapToGrid(2);")
    press(win, 30, 20)
    move(win, 31, 20)
    dots = g.shot()
    dot = pixel(dots, 160, TOP + 200)
    assert dot != "srgb(0,0,0)" and dot == pixel(dots, 168, TOP + 208), dot
    for x, y in [(164, 200), (160, 204), (162, 202)]:
        assert pixel(dots, x, TOP + y) == "srgb(0,0,0)", (x, y, pixel(dots, x, TOP + y))
    release(win, 31, 20)

    # Shift keeps y while the mouse stays within 9 pixels of its start vertically.
    run(g, "Editor.setSnapToGrid(0); Small.position = \"60 200\"; Editor.select(Small); $editStep = \"shift\";")
    press(win, 70, 210)
    # The window manager may hold a click until it has focused the window while keys go on:
    # Shift goes down only once the press has started the move, or it would be a Shift-click.
    g.wait_for_line("preEdit shift")
    xdotool("keydown", "shift")
    move(win, 90, 218)
    position(g, "Small", "80 200")
    xdotool("keyup", "shift")
    release(win, 90, 218)

    # The rubber band from an empty point selects only what lies wholly inside.
    press(win, 120, 120)
    move(win, 50, 190)
    release(win, 0, 0)
    g.poll("Editor.getSelected().getCount() SPC Editor.getSelected().getObject(0).getName()", "band",
           lambda v: v == "1 Panel")

    # Dragging into the container reparents, keeping the screen position.
    run(g, "Editor.select(Small);")
    press(win, 85, 205)
    move(win, 290, 225)
    g.wait_for_line("parentChange")
    release(win, 290, 225)
    g.poll("Small.getGroup().getName() SPC Small.getPosition()", "moved", lambda v: v == "Box 45 70")

    # The left knob clamps at the minimum extent, keeping the right edge.
    run(g, "Editor.select(Small);")  # Small: 285 220 30 20 in the editor
    press(win, 281, 229)
    move(win, 300, 229)
    release(win, 300, 229)
    g.poll("Small.getPosition() SPC Small.getExtent()", "knob", lambda v: v == "55 70 20 20")

    # Delete trashes the selection, then announces it.
    xdotool("key", "--window", win, "Delete")
    g.wait_for_line("delete")
    lines = g.output()
    assert lines.index("trash 1") < lines.index("delete"), lines
    g.poll("(Small.getGroup() == Editor.getTrash())", "trashed", lambda v: v == "1")

    # The clipboard: written, then recreated by a fresh engine's exec.
    g.send('Editor.select(Panel); Editor.addSelection(Box); Editor.saveSelection("./clip.gui"); echo("saved");')
    g.wait_for_line("saved")
    with open(g.path("clip.gui"), "rb") as f:
        clip = f.read()
    g.send("quit();")
    assert g.wait(20) == 0

text = clip.decode("latin-1")
assert text.startswith("new SimSet(guiClipboard) {\r\n"), text[:80]
assert text.count("\r\n") == text.count("\n") and text.endswith("};\r\n"), repr(text[-20:])
assert "   new GuiControl(Panel) {\r\n" in text and "   new GuiControl(Box) {\r\n" in text, text
fresh = r'''
exec("./clip.gui");
echo("count " @ guiClipboard.getCount() SPC guiClipboard.getObject(0).getName() SPC Panel.getPosition()
     SPC guiClipboard.getObject(1).getName() SPC Box.getExtent());
quit();
'''
with Game(engine, fresh, files={"clip.gui": clip}, env=env) as g:
    line = g.wait_for_line("count ")
    assert line == "count 2 Panel 16 0 Box 150 140", line
    assert g.wait(20) == 0
print("ok")
