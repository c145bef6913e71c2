#!/usr/bin/env python3
"""Process tests of the engine's start-up and single-instance rule.

    process_test.py ORVANE

1. In an empty folder the engine reports the missing entry script and that the game
   failed to start, and exits 0.
2. While one instance runs, a second one exits 0 at once and prints nothing; once the
   first is killed (its lock goes with it), a new instance starts normally.
3. A run recorded with saveJournal replays with playJournal(file, true) to the same
   output, game clock included, and the replay ends at the journal's end.
"""
import fcntl, os, subprocess, sys, tempfile, time

def env_for(folder):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env["HOME"] = folder
    env["XDG_RUNTIME_DIR"] = folder
    return env

def check(cond, what):
    if not cond:
        print("FAILED:", what)
        sys.exit(1)

def lock_held(path):
    """True when another process holds the flock on path."""
    try:
        fd = os.open(path, os.O_RDWR)
    except FileNotFoundError:
        return False
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        fcntl.flock(fd, fcntl.LOCK_UN)
        return False
    except BlockingIOError:
        return True
    finally:
        os.close(fd)

def no_entry_script(exe):
    with tempfile.TemporaryDirectory(prefix="orvane-frame-") as d:
        p = subprocess.run([exe], cwd=d, env=env_for(d), capture_output=True, timeout=60)
        err = p.stderr.decode("latin-1")
        check(p.returncode == 0, f"exit code {p.returncode} in an empty folder")
        check('Failed to open "main.cs".' in err, "missing-script message:\n" + err)
        check("Failed to initialize game, shutting down." in err, "start-up failure message:\n" + err)
        check(err.index('Failed to open "main.cs".') < err.index("Failed to initialize game"),
              "messages out of order:\n" + err)

def single_instance(exe):
    with tempfile.TemporaryDirectory(prefix="orvane-frame-") as d:
        env = env_for(d)
        # The first instance runs an entry script that never quits.
        with open(os.path.join(d, "main.cs"), "w") as f:
            f.write('echo("first");\n')
        first = subprocess.Popen([exe], cwd=d, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        try:
            lock = os.path.join(d, "TheTool.lock")
            deadline = time.monotonic() + 60
            while not lock_held(lock):
                check(first.poll() is None, "the first instance ended early")
                check(time.monotonic() < deadline, "the first instance never took its lock")
                time.sleep(0.05)

            second = subprocess.run([exe], cwd=d, env=env, capture_output=True, timeout=60)
            check(second.returncode == 0, f"second instance exit code {second.returncode}")
            check(second.stdout == b"", "second instance printed: %r" % second.stdout)
            check(second.stderr == b"", "second instance printed on stderr: %r" % second.stderr)
            check(first.poll() is None, "the first instance ended")
        finally:
            first.kill()
            first.wait()

        # A killed instance leaves its lock files behind but not its locks.
        with open(os.path.join(d, "main.cs"), "w") as f:
            f.write('echo("third");\nquit();\n')
        third = subprocess.run([exe], cwd=d, env=env, capture_output=True, timeout=60)
        check(third.returncode == 0, f"third instance exit code {third.returncode}")
        check(b"third\n" in third.stdout, "third instance did not run its script: %r" % third.stdout)

JOURNAL_MAIN = """
function tick(%n)
{
   echo(%n SPC getSimTime() SPC $Sim::Time);
   if (%n < 6)
      schedule(40, 0, "tick", %n + 1);
   else
      quit();
}
if ($Game::argv1 $= "record")
   saveJournal("run.jrn");
else
   playJournal("run.jrn", true);
// The first time event covers start-up (up to 1024 ms); the ticks come after it.
schedule(1100, 0, "tick", 1);
"""

def journal_replay(exe):
    with tempfile.TemporaryDirectory(prefix="orvane-frame-") as d:
        env = env_for(d)
        with open(os.path.join(d, "main.cs"), "w") as f:
            f.write(JOURNAL_MAIN)
        rec = subprocess.run([exe, "record"], cwd=d, env=env, capture_output=True, timeout=60)
        check(rec.returncode == 0, f"recording run exit code {rec.returncode}")
        lines = rec.stdout.decode("latin-1").splitlines()
        ticks = [l for l in lines if l[:1].isdigit()]
        check(len(ticks) == 6, "recording run output:\n" + "\n".join(lines))
        check(os.path.getsize(os.path.join(d, "run.jrn")) > 0, "the journal is empty")

        play = subprocess.run([exe, "play"], cwd=d, env=env, capture_output=True, timeout=60)
        check(play.returncode == 0, f"replay exit code {play.returncode}")
        replayed = [l for l in play.stdout.decode("latin-1").splitlines() if l[:1].isdigit()]
        check(replayed == ticks, "replay differs:\n%s\n---\n%s" % ("\n".join(ticks), "\n".join(replayed)))

def main():
    exe = os.path.abspath(sys.argv[1])
    no_entry_script(exe)
    single_instance(exe)
    journal_replay(exe)
    return 0

if __name__ == "__main__":
    sys.exit(main())
