# The demo's recorded journal (demo/tests/play.journal: about twenty seconds of play that
# takes gems and loses a life) played back twice: each playback ends with the recorded
# score, lives, position and time (demo/tests/play.result), and its last frame matches the
# golden picture (demo/tests/play.png) within compare's AE metric at 2% fuzz. A journal cut
# short and one of garbage stop playback with a message, a missing one is named; the engine
# ends normally. The
# second playback runs on one processor with Mesa drawing on one thread, as a machine with
# another core count would.
# xrun: --wm
import os, subprocess, sys
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import Game
from demoFiles import DEMO, demo_files

engine = sys.argv[1]
env = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
main, files = demo_files()
journal = files["tests/play.journal"]
expected = open(os.path.join(DEMO, "tests/play.result")).read().strip()
golden = os.path.join(DEMO, "tests/play.png")


def replay(journal_bytes, one_core=False, timeout=240):
    """Plays a journal back to its end; the engine's output and its last frame's bytes."""
    args = ("-replay", "tests/play.journal", "-shot", "last.png")
    command, extra = engine, {}
    if one_core:
        command, args = "taskset", ("-c", str(min(os.sched_getaffinity(0))), engine) + args
        extra = {"LP_NUM_THREADS": "1"}
    game_files = dict(files, **{"tests/play.journal": journal_bytes})
    if journal_bytes is None:
        del game_files["tests/play.journal"]
    with Game(command, main, files=game_files,
              env=dict(env, **extra), args=args) as g:
        rc = g.wait(timeout)
        out = g.output()
        assert rc == 0, "\n".join(out[-40:])
        assert not [l for l in out if "runtime error" in l or "Sanitizer" in l], out
        shot = open(g.path("last.png"), "rb").read() if os.path.exists(g.path("last.png")) else None
        return out, shot


for run in range(2):
    out, shot = replay(journal, one_core=run == 1)
    results = [l for l in out if l.startswith("Game result:")]
    assert results == [expected], (run, results, expected)
    assert shot, "no last frame"
    path = "/tmp/orvane-replay-%d-%d.png" % (os.getpid(), run)
    with open(path, "wb") as f:
        f.write(shot)
    cmp = subprocess.run(["compare", "-metric", "AE", "-fuzz", "2%", path, golden, "null:"],
                         capture_output=True, text=True, timeout=60)
    os.remove(path)
    assert cmp.stderr.strip() == "0", ("pixels differing from the golden frame", run, cmp.stderr)

# Bad journals: cut inside a record, and bytes that are no records at all.
for name, bad, message in [("cut", journal[:len(journal) // 8 + 3], "Journal playback stopped"),
                           ("garbage", b"\xff" * 64, "Journal playback stopped")]:
    out, _ = replay(bad)
    assert [l for l in out if message in l], (name, out[-20:])
# No journal at all: said so, and the game ends with its (empty) playback.
out, _ = replay(None)
assert [l for l in out if "The journal tests/play.journal does not exist." in l], out[-20:]
assert [l for l in out if "Unable to open journal file" in l], out[-20:]
print("ok")
