#!/usr/bin/env python3
"""Sound through the real engine, with no sound card.

    audio_test.py ORVANE SCENARIO PARTIAL_OPENAL

OpenAL Soft runs on its null backend, or on its wave backend, which writes what it mixes
to a file in real time and completes it when the device closes (the scripts call
OpenALShutdownDriver() before sox measures). Every run gets its own alsoft.conf through
ALSOFT_CONF. Scripts wait on the real clock, since sound plays in real time.

Scenarios:
  binding   the system library gives OpenALInitDriver() 1 with just the two EAX lines; a
            library lacking alDopplerVelocity prints one line and gives 0; a missing library
            gives 0 and no line; audio calls before the driver starts are silent.
  capture   a 440 Hz sine played with alxPlay is heard at 440 Hz for its length; volume 0.5
            against 1.0 gives the RMS ratio 0.123.
  stream    a looping streamed Ogg plays 10 s without a gap; a 2 s streamed Ogg is heard for
            2 s; a WAV with a LIST chunk streams as it plays buffered.
"""
import os, subprocess, sys, tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
RATE = 44100


def fail(what):
    print("FAILED:", what)
    sys.exit(1)


def check(cond, what):
    if not cond:
        fail(what)


def tool(folder, *args):
    subprocess.run(list(args), cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def write_conf(folder, backend):
    conf = os.path.join(folder, "alsoft.conf")
    with open(conf, "w") as f:
        f.write("[general]\ndrivers = %s\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
                "output-limiter = false\ndither = false\nhrtf = false\n" % backend)
        f.write("[wave]\nfile = %s\n" % os.path.join(folder, "capture.wav"))
    return conf


WAIT = """
function waitReal(%ms, %fn)
{
   $waitEnd = getRealTime() + %ms;
   $waitFn = %fn;
   schedule(20, 0, "waitTick");
}
function waitTick()
{
   if (getRealTime() >= $waitEnd)
      call($waitFn);
   else
      schedule(20, 0, "waitTick");
}
"""


def run_engine(exe, folder, script, backend="wave", env_extra=None, timeout=60):
    """Runs the script in the folder; returns its output lines."""
    with open(os.path.join(folder, "main.cs"), "w") as f:
        f.write(WAIT + script)
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env["HOME"] = folder
    env["XDG_RUNTIME_DIR"] = folder
    env["XDG_DATA_HOME"] = os.path.join(folder, ".local/share")
    env["ALSOFT_CONF"] = write_conf(folder, backend)
    env.update(env_extra or {})
    proc = subprocess.run([exe, "main.cs"], cwd=folder, env=env, capture_output=True, timeout=timeout)
    out = proc.stdout.decode("latin-1").replace("\r\n", "\n")
    check(proc.returncode == 0, "engine exit %d: %s %s" % (proc.returncode, out, proc.stderr.decode("latin-1")[-2000:]))
    return out.split("\n")


def capture(folder):
    """The wave capture as float samples, channels mixed to one."""
    raw = os.path.join(folder, "capture.raw")
    tool(folder, "sox", "capture.wav", "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", raw, "remix", "-")
    return np.fromfile(raw, dtype="<i2").astype(np.float64)


def sound_span(samples, threshold=200):
    """First and last sample above the threshold."""
    loud = np.nonzero(np.abs(samples) > threshold)[0]
    check(len(loud) > 0, "nothing was heard")
    return loud[0], loud[-1]


def rough_frequency(folder, samples):
    path = os.path.join(folder, "part.raw")
    samples.astype("<i2").tofile(path)
    err = subprocess.run(["sox", "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", "1", path,
                          "-n", "stat"], capture_output=True, text=True).stderr
    for line in err.splitlines():
        if line.startswith("Rough"):
            return int(line.split(":")[1])
    fail("no frequency from sox: " + err)


def rms(samples):
    return float(np.sqrt(np.mean(samples ** 2)))


def play_script(profile_fields, seconds, description="volume = 1.0;"):
    return """
echo("init" SPC OpenALInitDriver());
datablock AudioDescription(Desc) { %s };
datablock AudioProfile(Sound) { %s description = Desc; };
$h = alxPlay(Sound);
echo("handle" SPC ($h != 0));
waitReal(%d, "finish");
function finish() { alxStop($h); OpenALShutdownDriver(); quit(); }
""" % (description, profile_fields, int(seconds * 1000))


# --- scenarios ---------------------------------------------------------------------------------

def scenario_binding(exe, partial):
    script = """
datablock AudioDescription(Desc) { volume = 1.0; };
datablock AudioProfile(Sound) { filename = "none.wav"; description = Desc; };
echo("before" SPC alxPlay(Sound) SPC alxIsPlaying(5) SPC alxCreateSource(Sound) SPC "[" @ alGetString("AL_RENDERER") @ "]");
alxStopAll();
alxStop(5);
echo("init" SPC OpenALInitDriver());
echo("renderer" SPC alGetString("AL_RENDERER"));
OpenALShutdownDriver();
quit();
"""
    cases = [
        ({}, "1", [" Missing OpenAL Extension function 'EAXSet'", " Missing OpenAL Extension function 'EAXGet'"],
         "OpenAL Soft"),
        ({"ORVANE_OPENAL_LIBRARY": partial}, "0", [" Missing OpenAL function 'alDopplerVelocity'"], ""),
        ({"ORVANE_OPENAL_LIBRARY": "/nonexistent/libopenal.so.1"}, "0", [], ""),
    ]
    for env, result, lines, renderer in cases:
        with tempfile.TemporaryDirectory(prefix="orvane-audio-") as folder:
            out = run_engine(exe, folder, script, backend="null", env_extra=env)
            check("before 0 0 0 []" in out, "audio calls before the driver: %r" % out)
            check("init " + result in out, "init result %s: %r" % (result, out))
            check([l for l in out if "OpenAL" in l and not l.startswith("renderer")] == lines,
                  "binding lines %r: %r" % (lines, out))
            check(("renderer " + renderer).rstrip() in [l.rstrip() for l in out], "renderer: %r" % out)


def scenario_capture(exe, partial):
    levels = {}
    for volume in ("1.0", "0.5"):
        with tempfile.TemporaryDirectory(prefix="orvane-audio-") as folder:
            tool(folder, "sox", "-n", "-r", "44100", "-c", "1", "-b", "16", "t.wav", "synth", "1", "sine", "440")
            out = run_engine(exe, folder, play_script('filename = "t.wav";', 1.6, "volume = %s;" % volume))
            check("init 1" in out and "handle 1" in out, "play: %r" % out)
            samples = capture(folder)
            first, last = sound_span(samples, threshold=50 if volume == "0.5" else 200)
            length = (last - first) / RATE
            check(abs(length - 1.0) < 0.02, "heard for %.3f s, not 1 s" % length)
            middle = samples[first + RATE // 5: first + RATE * 4 // 5]
            freq = rough_frequency(folder, middle)
            check(abs(freq - 440) <= 5, "heard at %d Hz" % freq)
            levels[volume] = rms(middle)
            print("volume %s: heard %.3f s at %d Hz" % (volume, length, freq))
    ratio = levels["0.5"] / levels["1.0"]
    print("RMS ratio %.4f" % ratio)
    check(abs(ratio - 0.123) <= 0.123 * 0.01, "RMS ratio %.5f, not 0.123" % ratio)


def gaps(samples, window=441):
    """Windows of 10 ms that are silent."""
    n = len(samples) // window
    blocks = samples[: n * window].reshape(n, window)
    return int(np.sum(np.sqrt(np.mean(blocks ** 2, axis=1)) < 100))


def scenario_stream(exe, partial):
    # A looping streamed Ogg of 2 s runs 10 s with no gap.
    with tempfile.TemporaryDirectory(prefix="orvane-audio-") as folder:
        tool(folder, "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "loop.wav", "synth", "2", "sine", "440")
        tool(folder, "oggenc", "-Q", "-o", "loop.ogg", "loop.wav")
        out = run_engine(exe, folder, play_script('filename = "loop.ogg";', 10.5,
                                                   "volume = 1.0; isLooping = true; isStreaming = true;"))
        check("handle 1" in out, "looping stream: %r" % out)
        samples = capture(folder)
        first, last = sound_span(samples)
        check((last - first) / RATE > 10.0, "looping stream heard for %.2f s" % ((last - first) / RATE))
        check(gaps(samples[first: first + 10 * RATE]) == 0, "the looping stream has gaps")

    # A 2 s streamed Ogg is heard for 2 s.
    with tempfile.TemporaryDirectory(prefix="orvane-audio-") as folder:
        tool(folder, "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "two.wav", "synth", "2", "sine", "440")
        tool(folder, "oggenc", "-Q", "-o", "two.ogg", "two.wav")
        run_engine(exe, folder, play_script('filename = "two.ogg";', 2.8, "volume = 1.0; isStreaming = true;"))
        samples = capture(folder)
        first, last = sound_span(samples)
        check(abs((last - first) / RATE - 2.0) < 0.03, "2 s stream heard for %.3f s" % ((last - first) / RATE))
        check(gaps(samples[first:last]) == 0, "the 2 s stream has gaps")

    # A WAV with an odd LIST chunk and a smpl chunk streams as it plays buffered.
    heard = {}
    for streaming in ("false", "true"):
        with tempfile.TemporaryDirectory(prefix="orvane-audio-") as folder:
            tool(folder, sys.executable, os.path.join(HERE, "make_wav.py"), "list_smpl", "list.wav", "66150")
            run_engine(exe, folder, play_script('filename = "list.wav";', 3.6,
                                                "volume = 1.0; isStreaming = %s;" % streaming))
            samples = capture(folder)
            first, last = sound_span(samples)
            part = samples[first: last + 1]
            heard[streaming] = ((last - first) / RATE, rms(part), rough_frequency(folder, part))
    (l1, r1, f1), (l2, r2, f2) = heard["false"], heard["true"]
    check(abs(l1 - 3.0) < 0.03 and abs(l2 - l1) < 0.03, "lengths %.3f and %.3f" % (l1, l2))
    check(abs(r2 / r1 - 1) < 0.01 and abs(f1 - 440) <= 5 and abs(f2 - 440) <= 5,
          "buffered %r and streamed %r differ" % (heard["false"], heard["true"]))


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    exe, scenario, partial = os.path.abspath(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3])
    globals()["scenario_" + scenario](exe, partial)
    print("ok", scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
