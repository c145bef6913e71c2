# The chat control and the event controls with real X input: a chat at the bottom stays at
# the bottom as lines arrive and a chat scrolled up by the wheel stays put; links are drawn
# underlined in the match colour; a click on a mouse-event pad reports modifiers, canvas
# point and click count; an input control reports shift+a once and the shift on release, and
# a joystick button from a replayed journal; a notify control reports a child added; the
# vector-field control adds a tenth of its green to what lies below it.
# xrun: --wm
import os, struct, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "320 320 32";
if (!createCanvas("ChatEvents"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 14;
   fontColor = "0 0 0"; opaque = true; fillColor = "255 255 255"; };
new GuiControlProfile(GreyProfile) { opaque = true; fillColor = "100 100 100"; };
new GuiControlProfile(GuiInputCtrlProfile) { modal = true; canKeyFocus = true; };
new MessageVector(Talk);
new GuiControl(Content) { Extent = "320 320";
   new GuiScrollCtrl(ChatScroll) { Position = "0 0"; Extent = "320 100"; hScrollBar = "alwaysOff"; vScrollBar = "dynamic";
      new GuiMessageVectorCtrl(Log) { Position = "1 1"; Extent = "300 10"; allowedMatches[0] = "http";
         matchColor = "255 0 0 255"; }; };
   new GuiMouseEventCtrl(Pad) { Position = "0 100"; Extent = "320 220"; };
   new GuiScriptNotifyCtrl(Notify) { Position = "0 300"; Extent = "10 10"; onChildAdded = true; };
   new GuiControl(FieldBox) { Profile = GreyProfile; Position = "250 250"; Extent = "60 40";
      new GuiVectorFieldCtrl(Field) { Position = "10 10"; Extent = "40 20"; }; }; };
new GuiControl(InputDlg) { Extent = "320 320"; new GuiInputCtrl(Input) { Extent = "320 320"; }; };
Canvas.setContent(Content);
Log.attach(Talk);

function Pad::onMouseDown(%this, %mod, %pt, %count) { echo("down " @ %mod SPC %pt SPC %count); }
function Input::onInputEvent(%this, %device, %key, %make) { echo("input " @ %device @ "|" @ %key @ "|" @ %make); }
function Notify::onChildAdded(%this, %id) { echo("added " @ (%id == $childId)); }
function say(%n) { for (%i = 0; %i < %n; %i++) Talk.pushBackLine("line " @ $lines++, 0); echo("said " @ $lines); }
function pos(%tag) { echo(%tag @ "=" @ ChatScroll.getScrollPositionY() SPC Log.getExtent()); }
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

KEYBOARD, JOYSTICK, BUTTON, MAKE, BREAK = 2, 3, 2, 1, 2
def rec(device, obj_type, inst, action, value):
    return struct.pack("<HHIfHHHHBBxx", 0, 24, 0, value, device, obj_type, 0, inst, action, 0)
# Joystick 0's button 2 (code 258) pressed and released.
journal = rec(JOYSTICK, BUTTON, 258, MAKE, 1.0) + rec(JOYSTICK, BUTTON, 258, BREAK, 0.0)


def ask(g, command, tag):
    ask.n = getattr(ask, "n", 0) + 1
    key = "%s%d" % (tag, ask.n)
    g.send(command % key)
    return g.wait_for_line(key + "=").split("=", 1)[1]

def scroll_state(g):
    y, _, h = map(int, ask(g, 'pos("%s");', "pos").split())
    return y, h

def red_pixels(png, box):
    out = subprocess.run(["convert", png, "-crop", box, "+repage", "-fill", "black", "+opaque", "rgb(255,0,0)",
                          "-fill", "white", "-opaque", "rgb(255,0,0)", "-format", "%[fx:round(mean*w*h)]", "info:"],
                         capture_output=True, text=True, timeout=30)
    return int(out.stdout.strip() or 0)

with Game(engine, script, env=env, files={"joy.jrn": journal}) as g:
    g.wait_for_line("ready")
    win = g.window("ChatEvents")
    xdotool("windowactivate", "--sync", win)

    # At the bottom it stays at the bottom: the offset grows with the chat's height.
    g.send("say(20);")
    g.wait_for_line("said 20")
    y1, h1 = scroll_state(g)
    assert y1 > 0 and y1 == h1 - 98, (y1, h1)
    g.send("say(3);")
    g.wait_for_line("said 23")
    y2, h2 = scroll_state(g)
    assert h2 > h1 and y2 == h2 - 98, (y2, h2)

    # Scrolled up by the wheel, it stays put as lines arrive.
    xdotool("mousemove", "--window", win, "--sync", 150, 50)
    for attempt in range(50):
        xdotool("click", 4)
        y3, _ = scroll_state(g)
        if y3 < y2:
            break
        time.sleep(0.1)
    assert y3 < y2, (y3, y2)
    g.send("say(3);")
    g.wait_for_line("said 26")
    y4, h4 = scroll_state(g)
    assert y4 == y3 and h4 > h2, (y4, y3)

    # A link is drawn in the match colour with its underline.
    g.send('Talk.clear(); Talk.pushBackLine("see http://example.org/page now", 0); echo("linked");')
    g.wait_for_line("linked")
    png = g.shot()
    assert red_pixels(png, "300x20+0+0") > 40, red_pixels(png, "300x20+0+0")
    assert red_pixels(png, "20x20+0+0") == 0, red_pixels(png, "20x20+0+0")
    assert pixel(png, 255, 255) == "srgb(100,100,100)", pixel(png, 255, 255)
    assert pixel(png, 280, 270) == "srgb(100,113,100)", pixel(png, 280, 270)

    # A click on the pad.
    xdotool("mousemove", "--window", win, "--sync", 100, 120)
    xdotool("click", 1)
    assert g.wait_for_line("down ") == "down 0 100 120 1", g.output()

    # The notify control hears of a child added, with the child's id.
    g.send('$child = new GuiControl(); $childId = $child.getId(); Notify.add($child);')
    assert g.wait_for_line("added ") == "added 1"

    # The input dialog takes the keyboard: shift alone is reported on its release.
    g.send('Canvas.pushDialog(InputDlg); echo("pushed");')
    g.wait_for_line("pushed")
    xdotool("keydown", "shift")
    xdotool("key", "a")
    xdotool("keyup", "shift")
    g.wait_for_line("input keyboard|lshift|0")
    inputs = [l for l in g.output() if l.startswith("input ")]
    assert inputs == ["input keyboard|shift a|1", "input keyboard|lshift|0"], inputs

    # A joystick button reaches it through the event queue (a replayed journal). Console
    # lines are not read while a journal plays, so the journal's end ends the run.
    g.send('playJournal("joy.jrn", true);')
    assert g.wait_for_line("input joystick") == "input joystick0|button2|1", g.output()
    assert g.wait(20) == 0
    inputs = [l for l in g.output() if l.startswith("input ")]
    assert len(inputs) == 3, inputs
print("ok")
