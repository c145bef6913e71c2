#!/usr/bin/env python3
"""Records the demo's replay journal (play.journal), its result (play.result) and the
golden last frame of its playback (play.png), all committed beside this script.

    tests/render/xrun --wm -- python3 demo/tests/record.py build/release/orvane

It starts the demo with -record, clicks "Play" and plays about twenty seconds with xdotool
(three gems along the top corridor, then waiting for the chaser to take a life, then a
few more moves), ends the run with a console line, then plays the journal back once and
checks that the playback ends with the recorded result.
"""
import os, shutil, sys, time
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "../../tests/render"))
sys.path.insert(0, os.path.join(here, "../../tests/render/demo"))
from rig import Game, xdotool
from demoFiles import demo_files, click

engine = os.path.abspath(sys.argv[1])
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
main, files = demo_files(drop=("tests/play.journal",))


def result(g):
    return [l for l in g.output() if l.startswith("Game result:")][-1]


def wait_for(g, expr, want, tries=300):
    for attempt in range(tries):
        g.send('echo("ask%d=" @ %s);' % (attempt, expr))
        if g.wait_for_line("ask%d=" % attempt).split("=", 1)[1] == want:
            return
        time.sleep(0.1)
    raise AssertionError("%s never became %r" % (expr, want))


def hold(win, key, seconds):
    xdotool("keydown", "--window", win, key)
    time.sleep(seconds)
    xdotool("keyup", "--window", win, key)


with Game(engine, main, files=files, env=env,
          args=("-record", "tests/play.journal", "-shot", "recorded.png")) as g:
    g.wait_for_line("Hello, player!")
    win = g.window("Orvane Demo")
    xdotool("windowactivate", "--sync", win)
    time.sleep(0.5)
    click(xdotool, win, 512, 190)
    g.wait_for_line("Game started.")
    time.sleep(0.5)
    # Moves are driven by the game's state (asked on the console, which the journal keeps
    # too), so a slow machine records the same play.
    xdotool("keydown", "--window", win, "Right")
    wait_for(g, "$Game::score", "30")                 # three gems along the top
    xdotool("keyup", "--window", win, "Right")
    wait_for(g, "$Game::lives", "2", tries=600)       # the chaser takes a life
    hold(win, "Down", 0.8)
    hold(win, "s", 1.6)
    hold(win, "d", 1.0)
    time.sleep(0.5)
    hold(win, "Up", 0.6)
    hold(win, "a", 0.4)
    time.sleep(3.5)
    g.send("quit();")
    assert g.wait(60) == 0, "\n".join(g.output()[-30:])
    recorded = result(g)
    journal = open(g.path("tests/play.journal"), "rb").read()
print("recorded:", recorded)

with Game(engine, main, files=dict(files, **{"tests/play.journal": journal}), env=env,
          args=("-replay", "tests/play.journal", "-shot", "played.png")) as g:
    assert g.wait(180) == 0, "\n".join(g.output()[-30:])
    played = result(g)
    shutil.copy(g.path("played.png"), os.path.join(here, "play.png"))
print("played:  ", played)
if played != recorded:
    sys.exit("the playback did not end as the recording did")
open(os.path.join(here, "play.journal"), "wb").write(journal)
open(os.path.join(here, "play.result"), "w").write(recorded + "\n")
