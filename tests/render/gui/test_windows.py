# Windows, a form and a tab book driven by real X input: a window dragged past the edge
# stops there and resized below its MinExtent stops at it; Ctrl+Tab brings the next window
# to the front; three minimized windows take their slots along the bottom; maximize and
# restore give the bounds back, also from minimized; a form moved by its header stays put
# when its body is pressed; a click on a tab selects its page and announces its title.
# xrun: --wm
import os, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, xdotool

engine = sys.argv[1]
art = os.path.join(os.path.dirname(__file__), "../../scripts/gui/windows.d/window.png")
script = r'''
$pref::Video::windowedRes = "640 480 32";
if (!createCanvas("Windows"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; opaque = true; fillColor = "255 255 255";
   fontType = "DejaVu Sans"; fontSize = 12; };
new GuiControlProfile(WinProfile : GuiDefaultProfile) { bitmap = "window"; fillColor = "220 220 230"; };
new GuiControlProfile(FocusProfile : GuiDefaultProfile) { tab = true; canKeyFocus = true; };
new GuiControlProfile(GuiTabPageProfile : GuiDefaultProfile) { fillColor = "200 230 200"; };
new GuiControl(Content) { Extent = "640 480";
   new GuiWindowCtrl(W1) { profile = WinProfile; text = "One"; Position = "20 40"; Extent = "200 150";
      MinExtent = "120 80";
      new GuiButtonCtrl(B1) { profile = FocusProfile; Position = "20 40"; Extent = "60 20"; }; };
   new GuiWindowCtrl(W2) { profile = WinProfile; text = "Two"; Position = "240 40"; Extent = "200 150";
      new GuiButtonCtrl(B2) { profile = FocusProfile; Position = "20 40"; Extent = "60 20"; }; };
   new GuiWindowCtrl(W3) { profile = WinProfile; text = "Three"; Position = "420 200"; Extent = "200 150";
      new GuiButtonCtrl(B3) { profile = FocusProfile; Position = "20 40"; Extent = "60 20"; }; };
   new GuiFormCtrl(Form) { Position = "20 260"; Extent = "200 120"; Movable = true; Caption = "Form"; };
   new GuiTabBookCtrl(Book) { Position = "240 260"; Extent = "180 150"; MinTabWidth = 80;
      new GuiTabPageCtrl() { text = "Alpha"; };
      new GuiTabPageCtrl() { text = "Beta"; }; };
};
Canvas.setContent(Content);
function Book::onTabSelected(%this, %title) { echo("tab " @ %title); }
function bounds(%c) { return %c.getPosition() SPC %c.getExtent(); }
function front() { return Content.getObject(Content.getCount() - 1).getName(); }
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
asked = [0]

def ask(g, expr):
    asked[0] += 1
    tag = "answer%d" % asked[0]
    g.send('echo("%s=" @ %s);' % (tag, expr))
    return g.wait_for_line(tag + "=").split("=", 1)[1]

def expect(g, expr, want):
    """Asks until the expression gives want: X input may reach the engine after a console
    line sent later (bounded: 50 tries, 0.1 s apart)."""
    for _ in range(50):
        got = ask(g, expr)
        if got == want:
            return
        time.sleep(0.1)
    raise AssertionError("%s is %r, not %r" % (expr, got, want))

with open(art, "rb") as f:
    files = {"window.png": f.read()}
with Game(engine, script, files=files, env=env) as g:
    g.wait_for_line("ready")
    win = g.window("Windows")
    xdotool("windowactivate", "--sync", win)

    def move(x, y):
        xdotool("mousemove", "--window", win, "--sync", x, y)

    def click(x, y):
        move(x, y)
        xdotool("click", 1)

    def drag(points):
        move(*points[0])
        xdotool("mousedown", 1)
        for p in points[1:]:
            move(*p)
        xdotool("mouseup", 1)

    # A press in W1's body brings it forward and gives its first responder (B1) the key
    # focus; Ctrl+Tab then brings W2, W3 and W1 forward in turn.
    click(50, 110)
    expect(g, "front()", "W1")
    for name in ("W2", "W3", "W1"):
        xdotool("key", "--window", win, "ctrl+Tab")
        expect(g, "front()", name)

    # W1's title dragged far right stops at the edge (640 - 200); its bottom-right corner
    # dragged up and left stops at MinExtent.
    drag([(100, 48), (300, 48), (639, 48)])
    expect(g, "bounds(W1)", "440 40 200 150")
    drag([(635, 185), (500, 100), (460, 60)])
    expect(g, "bounds(W1)", "440 40 120 80")

    # Minimize buttons (36 to 52 pixels from the right edge): slots from x 2, 100 apart.
    click(440 + 75, 48)
    click(240 + 155, 48)
    click(420 + 155, 208)
    expect(g, "bounds(W1) @ \",\" @ bounds(W2) @ \",\" @ bounds(W3)",
           "2 456 98 20,102 456 98 20,202 456 98 20")

    # Maximize the minimized W2, restore it: it is back where it was before minimizing.
    click(102 + 70, 456 + 8)
    expect(g, "bounds(W2)", "0 0 640 480")
    click(640 - 28, 8)
    expect(g, "bounds(W2)", "240 40 200 150")
    click(240 + 172, 48)
    expect(g, "bounds(W2)", "0 0 640 480")
    click(640 - 28, 8)
    expect(g, "bounds(W2)", "240 40 200 150")

    # The form moves by its header; afterwards a press in its body moves nothing.
    drag([(60, 265), (80, 285), (100, 300)])
    expect(g, "Form.getPosition()", "60 295")
    drag([(100, 360), (150, 400), (180, 420)])
    expect(g, "Form.getPosition()", "60 295")

    # A click on the first tab selects its page.
    click(270, 270)
    g.wait_for_line("tab Alpha")
    expect(g, "Book.getObject(0).isVisible() SPC Book.getObject(1).isVisible()", "1 0")
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
