# The line editor with real X input: typed text, Shift+Home and Ctrl+C put the text on the
# X clipboard (read back with xclip); a password editor copies nothing; a 1 MB clipboard
# pasted into an editor is cut to its maxLength. The focused editor draws its fill, text
# and selection.
# xrun: --wm
import os, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "320 320 32";
if (!createCanvas("Editors"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; opaque = true; fillColor = "0 0 0"; };
new GuiControlProfile(EditProfile) { fontType = "DejaVu Sans"; fontSize = 14; canKeyFocus = true; tab = true;
   modal = true; opaque = true; fillColor = "200 200 200"; fillColorHL = "255 255 255"; fontColor = "0 0 0";
   fontColorHL = "255 255 255"; fontColorSEL = "0 0 255"; cursorColor = "0 0 0"; };
new GuiControl(Content) { Extent = "320 320";
   new GuiTextEditCtrl(Edit) { Profile = EditProfile; Position = "10 10"; Extent = "200 24"; };
   new GuiTextEditCtrl(Secret) { Profile = EditProfile; Position = "10 50"; Extent = "200 24"; password = true; };
   new GuiTextEditCtrl(Big) { Profile = EditProfile; Position = "10 90"; Extent = "200 24"; maxLength = 100; }; };
Canvas.setContent(Content);
function bigClip() { %t = "x"; for (%i = 0; %i < 20; %i++) %t = %t @ %t; setClipboard(%t); echo("set " @ strlen(%t)); }
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True,
                          timeout=10).stdout

asked = [0]

def wait_clipboard(want):
    for _ in range(50):
        if clipboard() == want:
            return
        time.sleep(0.1)
    raise AssertionError("clipboard holds %r" % clipboard())

def ask(g, expr):
    """The value of a script expression, read from the engine's output."""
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

with Game(engine, script, env=env) as g:
    g.wait_for_line("ready")
    win = g.window("Editors")
    xdotool("windowactivate", "--sync", win)
    xdotool("mousemove", "--window", win, "--sync", 100, 20)
    xdotool("click", 1)
    xdotool("type", "--window", win, "--delay", 30, "hello")
    xdotool("key", "--window", win, "shift+Home", "ctrl+c")
    expect(g, "Edit.getText()", "hello")
    expect(g, "Edit.getCursorPos()", "0")
    wait_clipboard("hello")
    # The selection was cleared by the copy; select again and look: white fill, blue selection.
    xdotool("key", "--window", win, "End")
    expect(g, "Edit.getCursorPos()", "5")
    xdotool("key", "--window", win, "shift+Home")
    expect(g, "Edit.getCursorPos()", "0")
    png = g.shot()
    assert pixel(png, 205, 30) == "srgb(255,255,255)", pixel(png, 205, 30)
    assert pixel(png, 14, 12) == "srgb(0,0,255)", pixel(png, 14, 12)
    # The unfocused password editor keeps its grey fill.
    assert pixel(png, 205, 70) == "srgb(200,200,200)", pixel(png, 205, 70)

    # A click left of the text puts the cursor first, one right of it last; a double
    # click selects everything; a drag from the end to the left edge selects it too.
    xdotool("mousemove", "--window", win, "--sync", 13, 20)
    xdotool("click", 1)
    expect(g, "Edit.getCursorPos()", "0")
    xdotool("mousemove", "--window", win, "--sync", 190, 20)
    xdotool("click", 1)
    expect(g, "Edit.getCursorPos()", "5")
    xdotool("click", "--repeat", 2, "--delay", 80, 1)
    xdotool("key", "--window", win, "ctrl+x")
    expect(g, "Edit.getText()", "")
    xdotool("key", "--window", win, "ctrl+z")
    expect(g, "Edit.getText()", "hello")
    xdotool("mousedown", 1)
    xdotool("mousemove", "--window", win, "--sync", 60, 20)
    xdotool("mousemove", "--window", win, "--sync", 12, 20)
    xdotool("mouseup", 1)
    xdotool("key", "--window", win, "Delete")
    expect(g, "Edit.getText()", "")

    # A password is neither copied nor cut.
    xdotool("mousemove", "--window", win, "--sync", 100, 60)
    xdotool("click", 1)
    xdotool("type", "--window", win, "--delay", 30, "secret")
    xdotool("key", "--window", win, "shift+Home", "ctrl+c", "ctrl+x", "End")
    expect(g, "Secret.getCursorPos()", "6")
    expect(g, "Secret.getText()", "secret")
    assert clipboard() == "hello", clipboard()

    # A 1 MB clipboard text pasted into an editor of 100 characters.
    g.send("bigClip();")
    g.wait_for_line("set 1048576")
    xdotool("mousemove", "--window", win, "--sync", 100, 100)
    xdotool("click", 1)
    xdotool("key", "--window", win, "ctrl+v")
    expect(g, "strlen(Big.getText())", "100")
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
