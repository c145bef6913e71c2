# Tool widgets under real X input: a vertical separator with a caption draws only its line
# (a horizontal one shows the caption); the debugger's source view fires its breakpoint
# callbacks for margin clicks on breakable lines only, and a double click on a variable
# fires onSetWatch with its name. A filled plot and a bar plot cover exactly the area under
# their samples, a later plot drawing over an earlier one.
# xrun: --wm
import os, subprocess, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, pixel, xdotool

engine = sys.argv[1]
script = r'''
$pref::Video::windowedRes = "320 320 32";
if (!createCanvas("Widgets"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; opaque = true; fillColor = "0 0 0";
   fontType = "DejaVu Sans"; fontSize = 14; fontColor = "255 255 255"; };
new GuiControlProfile(SepProfile) { opaque = false; fontType = "DejaVu Sans"; fontSize = 14; fontColor = "200 0 0";
   fillColor = "0 200 0"; borderColor = "0 0 200"; bevelColorHL = "0 0 200"; };
new GuiControl(Content) { Extent = "320 320";
   new GuiSeparatorCtrl(Upright) { Profile = SepProfile; Position = "40 20"; Extent = "12 100"; Caption = "Tools"; };
   new GuiSeparatorCtrl(Across) { Profile = SepProfile; Position = "100 20"; Extent = "150 20"; Caption = "Tools"; Type = "Horizontal"; };
   new DbgFileView(View) { Position = "20 160"; };
   new GuiGraphCtrl(FillGraph) { Position = "100 50"; Extent = "90 100"; };
   new GuiGraphCtrl(BarGraph) { Position = "200 50"; Extent = "90 100"; };
};
// Samples 0-44 (drawn on the left) are 1, the older ones 2: tops 53 and 5 pixels down.
FillGraph.setGraphType(1, "Filled");
BarGraph.setGraphType(2, "Bar");
for (%i = 0; %i < 200; %i++)
{
   FillGraph.addDatum(1, %i < 155 ? 2 : 1);
   BarGraph.addDatum(2, %i < 155 ? 2 : 1);
   BarGraph.addDatum(4, 1);
}
BarGraph.setGraphType(4, "Filled");
BarGraph.matchScale(2, 4);
function View::onSetBreakPoint(%this, %line) { echo("set " @ %line); }
function View::onRemoveBreakPoint(%this, %line) { echo("remove " @ %line); }
function View::onSetWatch(%this, %var) { echo("watch " @ %var); }
function DbgSetCursorWatch(%var) { if (%var !$= $lastWatch) echo("cursor [" @ %var @ "]"); $lastWatch = %var; }
Canvas.setContent(Content);
View.open("view.cs");
View.setBreakPosition(2);
View.setBreakPosition(3);
View.setBreak(3);
View.setCurrentLine(1, true);
function shot(%n) { Canvas.repaint(); screenShot("shot" @ %n @ ".png", "PNG"); echo("shot " @ %n); }
echo("extent " @ View.extent);
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
files = {"view.cs": "%foo = 1;\necho(%foo);\nthird();\n"}


def reds(shot, geometry):
    """The number of pixels in the area that are mostly red (the caption's colour)."""
    out = subprocess.run(["convert", shot, "-crop", geometry, "+repage", "-fx", "r > 0.5 && g < 0.3 ? 1 : 0",
                          "-format", "%[fx:mean*w*h]", "info:"], capture_output=True, text=True, timeout=30)
    return round(float(out.stdout.strip() or "0"))


with Game(engine, script, files=files, env=env) as g:
    g.wait_for_line("ready")
    rows = int(g.wait_for_line("extent ").split()[2])
    cell = rows // 3
    win = g.window("Widgets")
    shot = g.shot()
    # The vertical line at the middle (x 46-47), nothing else of the vertical separator.
    assert pixel(shot, 46, 70) != "srgb(0,0,0)", pixel(shot, 46, 70)
    assert pixel(shot, 42, 70) == "srgb(0,0,0)", pixel(shot, 42, 70)
    assert reds(shot, "12x100+40+20") == 0
    assert reds(shot, "150x20+100+20") > 10  # the horizontal one shows its caption
    # Inside and just outside the plots' areas, on each side of the step; the cyan plot (all
    # 1) lies over the green bars.
    red, green, cyan, white = "srgb(255,0,0)", "srgb(0,255,0)", "srgb(0,255,255)", "srgb(255,255,255)"
    for left, x, y, want in ((100, 20, 80, red), (100, 20, 55, red), (100, 20, 51, white), (100, 20, 30, white),
                             (100, 70, 30, red), (100, 70, 6, red), (100, 70, 3, white),
                             (200, 20, 80, cyan), (200, 20, 55, cyan), (200, 20, 51, white),
                             (200, 70, 80, cyan), (200, 70, 55, cyan), (200, 70, 51, green), (200, 70, 6, green),
                             (200, 70, 3, white)):
        got = pixel(shot, left + x, 50 + y)
        assert got == want, (left, x, y, got)

    xdotool("windowactivate", "--sync", win)

    def click_at(x, y, repeat=1):
        xdotool("mousemove", "--window", win, "--sync", x, y)
        time.sleep(0.2)
        xdotool("click", "--repeat", repeat, "--delay", 80, 1)

    # Margins of lines 1 (not breakable), 2 (breakable) and 3 (a breakpoint).
    for row in range(3):
        click_at(25, 160 + row * cell + cell // 2)
    g.send('echo("clicked");')
    g.wait_for_line("clicked")
    out = g.output()
    assert "set 2" in out and "remove 3" in out, out
    assert not any(l.startswith("set 1") or l.startswith("remove 1") for l in out), out

    # A double click over "foo" of "%foo" on the first line.
    click_at(20 + 44 + 14, 160 + cell // 2, repeat=2)
    g.wait_for_line("watch %foo")
    g.wait_for_line("cursor [%foo]")
    g.send("quit();")
    assert g.wait(20) == 0
print("ok")
