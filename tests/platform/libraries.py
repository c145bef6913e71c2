#!/usr/bin/env python3
"""The libraries a game loads are the ones it uses.

    libraries.py ENGINE

Runs the engine without a display on small games and reads, from the system loader's own
report (LD_DEBUG=files), which libraries were loaded, at start or later: an empty game loads
none of SDL, the keymap compiler, the font libraries or the Theora decoder; each comes with
the first use that needs it.
"""
import os, re, subprocess, sys, tempfile

BOUND = ["libSDL2-2.0.so.0", "libxkbcommon-x11.so.0", "libfontconfig.so.1", "libtheora.so.0"]

# (what the game does, the libraries it must load, those it must not load, its main.cs).
# The Theora decoder brings a drawing library and with it the font libraries.
CASES = [
    ("quits", [], BOUND, "quit();\n"),
    ("asks for joysticks", ["libSDL2-2.0.so.0"], BOUND[1:], "isJoystickDetected();\nquit();\n"),
    ("measures a font", ["libfontconfig.so.1"], ["libSDL2-2.0.so.0", "libxkbcommon-x11.so.0", "libtheora.so.0"],
     'populateFontCacheString("Arial", 14, "abc");\nquit();\n'),
    ("opens a video", ["libtheora.so.0"], ["libSDL2-2.0.so.0", "libxkbcommon-x11.so.0"],
     'new GuiTheoraCtrl(Video);\nVideo.setFile("none.ogv");\nquit();\n'),
]


def loaded(engine, script, scratch, name):
    game = os.path.join(scratch, name.replace(" ", "_"))
    os.mkdir(game)
    with open(os.path.join(game, "main.cs"), "w") as f:
        f.write(script)
    runtime = os.path.join(game, "runtime")
    os.mkdir(runtime, 0o700)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(XDG_RUNTIME_DIR=runtime, LD_DEBUG="files")
    run = subprocess.run([engine], cwd=game, env=env, capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        raise SystemExit("%s: the engine exited with %d\n%s" % (name, run.returncode, run.stdout + run.stderr))
    return set(re.findall(r"file=(\S+) \[0\];\s+(?:needed|dynamically loaded) by", run.stderr))


def main():
    engine = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        for name, wanted, unwanted, script in CASES:
            got = loaded(engine, script, scratch, name)
            failures += ["a game that %s did not load %s" % (name, lib) for lib in wanted if lib not in got]
            failures += ["a game that %s loaded %s" % (name, lib) for lib in unwanted if lib in got]
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print("ok: %d games" % len(CASES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
