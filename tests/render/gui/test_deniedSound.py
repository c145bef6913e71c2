# A refused character plays the editor's denied sound (the "InputDeniedSound" profile by
# default): typing a letter into a digits-only editor writes a non-silent capture on
# OpenAL Soft's wave backend, typing digits a silent one.
# xrun: --wm
import os, subprocess, sys, tempfile, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game, xdotool

engine = sys.argv[1]
script = r'''
OpenALInitDriver();
datablock AudioDescription(DeniedDesc) { volume = 1.0; };
datablock AudioProfile(InputDeniedSound) { filename = "beep.wav"; description = DeniedDesc; };
$pref::Video::windowedRes = "320 320 32";
if (!createCanvas("Denied"))
   quit();
new GuiControlProfile(GuiDefaultProfile) { modal = true; };
new GuiControlProfile(DigitsProfile) { fontType = "DejaVu Sans"; fontSize = 14; canKeyFocus = true; modal = true;
   numbersOnly = true; };
new GuiControl(Content) { Extent = "320 320";
   new GuiTextEditCtrl(Digits) { Profile = DigitsProfile; Position = "10 10"; Extent = "200 24"; }; };
Canvas.setContent(Content);
Digits.makeFirstResponder(true);
function finish() { OpenALShutdownDriver(); quit(); }
echo("ready");
'''
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}

def peak(wav):
    err = subprocess.run(["sox", wav, "-n", "stat"], capture_output=True, text=True, timeout=30).stderr
    for line in err.splitlines():
        if line.startswith("Maximum amplitude"):
            return float(line.split(":")[1])
    raise AssertionError("no amplitude from sox: " + err)

def run(folder, typed, want_text):
    beep = os.path.join(folder, "beep.wav")
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16", beep, "synth", "0.3", "sine", "440"],
                   check=True, timeout=30)
    capture = os.path.join(folder, "capture-%s.wav" % typed)
    conf = os.path.join(folder, "alsoft.conf")
    with open(conf, "w") as f:
        f.write("[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
                "[wave]\nfile = %s\n" % capture)
    with open(beep, "rb") as f:
        files = {"beep.wav": f.read()}
    with Game(engine, script, files=files, env=dict(env, ALSOFT_CONF=conf)) as g:
        g.wait_for_line("ready")
        win = g.window("Denied")
        xdotool("windowactivate", "--sync", win)
        xdotool("type", "--window", win, typed)
        # The last character typed is a digit, so the text shows when all were handled.
        for attempt in range(50):
            g.send('echo("typed%d=[" @ Digits.getText() @ "]");' % attempt)
            line = g.wait_for_line("typed%d=" % attempt)
            if line.endswith("[%s]" % want_text):
                break
            time.sleep(0.1)
        assert line.endswith("[%s]" % want_text), line
        time.sleep(0.6)  # the beep plays out in real time
        g.send("finish();")
        assert g.wait(20) == 0
    return peak(capture)

with tempfile.TemporaryDirectory(prefix="orvane-denied-") as folder:
    refused = run(folder, "x7", "7")
    accepted = run(folder, "57", "57")
    assert refused > 0.2, refused
    assert accepted < 0.01, accepted
print("ok")
