"""Shared plumbing of the window benchmarks (bench/<name>/run): one private X server with
Mesa's software OpenGL for the whole run, the release engine, and LOVE 11.4 as the peer.

    import sys, os
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
    import windowbench as wb
    engine = wb.release_engine()                  # build/release/orvane, brought up to date
    love = wb.ensure_love()                       # installs the "love" package when missing
    with wb.Display() as d:                       # Xvfb 1024x768x24 with GLX
        out = wb.run_game([engine], {"main.cs": script}, d)
        ms = wb.frame_ms(out)                     # the "frame-ms <mean>" line a game prints
        out = wb.run_game([love, "."], wb.love_files(lua), d)
    wb.table(["N", "orvane ms", "love ms", "ratio"], rows)

Both sides print one line "frame-ms <mean> frames <count>": the mean frame time in
milliseconds over frames FIRST_FRAME to LAST_FRAME (engine_frame_timer and LOVE_FRAME_TIMER
below do that; a side too slow for that stops early and says over how many frames).
This is a benchmark helper, not a test.
"""
import os, shutil, subprocess, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = os.path.join(ROOT, "build", "release")
FIRST_FRAME, LAST_FRAME = 60, 360
WIDTH, HEIGHT = 800, 600


def release_engine(targets=("orvane",)):
    """The release engine, with the targets built (release preset) when out of date."""
    if not os.path.exists(os.path.join(BUILD, "build.ninja")):
        subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    print("building %s (build/release) ..." % " ".join(targets), flush=True)
    subprocess.run(["cmake", "--build", "build/release", "-j4", "--target", *targets],
                   cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    return os.path.join(BUILD, "orvane")


def ensure_love():
    """The path of love (LOVE 11.4, Debian's "love" package), installed when missing."""
    love = shutil.which("love")
    if not love:
        print("installing love (apt-get) ...", flush=True)
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", "love"], check=True,
                       stdout=subprocess.DEVNULL, env=env)
        love = shutil.which("love")
    if not love:
        raise SystemExit("love is not installed")
    return love


def love_version(love):
    out = subprocess.run([love, "--version"], capture_output=True, text=True, timeout=30)
    return (out.stdout + out.stderr).strip().splitlines()[0] if (out.stdout + out.stderr).strip() else "?"


class Display:
    """One Xvfb (GLX, a display number it picks itself) for the whole benchmark run."""

    def __init__(self, screen="1024x768x24"):
        self.screen = screen

    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix="orvane-bench-x-")
        rd, wr = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(wr), "-screen", "0", self.screen,
                                      "+extension", "GLX", "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(wr,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(wr)
        number = b""
        with os.fdopen(rd, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    break
                number += c
        if not number.strip():
            self.proc.kill()
            raise SystemExit("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip(), LIBGL_ALWAYS_SOFTWARE="1",
                        vblank_mode="0", XDG_RUNTIME_DIR=self.tmp)
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


def run_game(argv, files, display, timeout=600):
    """Runs argv in a scratch folder holding files ({name: text or bytes}) on the display;
    its output lines. Raises when it fails or prints no frame time."""
    work = tempfile.mkdtemp(prefix="orvane-bench-")
    try:
        for name, data in files.items():
            path = os.path.join(work, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data if isinstance(data, bytes) else data.encode())
        env = dict(display.env, HOME=work)
        out = subprocess.run(argv, cwd=work, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, timeout=timeout)
        lines = out.stdout.decode("latin-1").splitlines()
        if frame_ms(lines) is None:
            raise RuntimeError("%s printed no frame time (exit %d):\n%s"
                               % (os.path.basename(argv[0]), out.returncode, "\n".join(lines[-30:])))
        return lines
    finally:
        shutil.rmtree(work, ignore_errors=True)


def frame_ms(lines):
    """The mean frame time printed, or None."""
    for l in lines:
        if l.startswith("frame-ms "):
            return float(l.split()[1])
    return None


def frame_text(lines):
    """The mean frame time for a table, with the frame count when the run stopped early."""
    ms, count = frame_ms(lines), frame_count(lines)
    return "%.2f" % ms if count is None or count >= LAST_FRAME - FIRST_FRAME else "%.2f (%d frames)" % (ms, count)


def frame_count(lines):
    """The number of frames the mean was taken over."""
    for l in lines:
        if l.startswith("frame-ms ") and len(l.split()) >= 4:
            return int(l.split()[3])
    return None


def png_rgba(width, height, pixel):
    """A PNG of the given size; pixel(x, y) gives (r, g, b, a)."""
    import struct, zlib
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + \
        struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


# The engine's side of the frame timer: a scene graph's onUpdateScene runs once a frame.
# A side too slow for the whole run stops early: warm-up ends after WARMUP_MS at the
# latest, and measuring after MEASURE_MS, over the frames done by then.
WARMUP_MS, MEASURE_MS = 30000, 60000
ENGINE_FRAME_TIMER = r'''
$Pref::backgroundSleepTime = 0;
$Pref::timeManagerProcessInterval = 0;
function %s::onUpdateScene(%%this)
{
   %%now = getRealTime();
   if ($benchFrame $= "")
      $benchFirst = %%now;
   $benchFrame++;
   if ($benchStart $= "")
   {
      if ($benchFrame >= %d || %%now - $benchFirst > %d)
      {
         $benchStart = %%now;
         $benchCounted = 0;
      }
      return;
   }
   $benchCounted++;
   if ($benchCounted >= %d || %%now - $benchStart > %d)
   {
      echo("frame-ms " @ (%%now - $benchStart) / $benchCounted @ " frames " @ $benchCounted);
      quit();
   }
}
'''


def engine_frame_timer(scene):
    return ENGINE_FRAME_TIMER % (scene, FIRST_FRAME, WARMUP_MS, LAST_FRAME - FIRST_FRAME, MEASURE_MS)


# LOVE's side: love.run as LOVE 11 defines it, without the 1 ms sleep at the end of each
# frame (the peer at its fastest), timing frames FIRST_FRAME to LAST_FRAME.
LOVE_FRAME_TIMER = r'''
function love.run()
   if love.load then love.load(love.arg.parseGameArguments(arg), arg) end
   if love.timer then love.timer.step() end
   local frame, first, start, counted = 0, nil, nil, 0
   return function()
      if love.event then
         love.event.pump()
         for name, a, b, c, d, e, f in love.event.poll() do
            if name == "quit" then return a or 0 end
            love.handlers[name](a, b, c, d, e, f)
         end
      end
      local dt = love.timer and love.timer.step() or 0
      if love.update then love.update(dt) end
      if love.graphics and love.graphics.isActive() then
         love.graphics.origin()
         love.graphics.clear(love.graphics.getBackgroundColor())
         if love.draw then love.draw() end
         love.graphics.present()
      end
      frame = frame + 1
      local now = love.timer.getTime()
      if first == nil then first = now end
      if start == nil then
         if frame >= %d or now - first > %f then start, counted = now, 0 end
      else
         counted = counted + 1
         if counted >= %d or now - start > %f then
            print(string.format("frame-ms %%.4f frames %%d", (now - start) * 1000 / counted, counted))
            io.stdout:flush()
            return 0
         end
      end
   end
end
'''

LOVE_CONF = r'''
function love.conf(t)
   t.window.width = %d
   t.window.height = %d
   t.window.vsync = 0
   t.window.title = "bench"
   t.modules.audio = false
   t.modules.sound = false
   t.modules.joystick = false
end
''' % (WIDTH, HEIGHT)


def love_files(main_lua, extra=None):
    files = {"conf.lua": LOVE_CONF,
             "main.lua": LOVE_FRAME_TIMER % (FIRST_FRAME, WARMUP_MS / 1000.0, LAST_FRAME - FIRST_FRAME,
                                            MEASURE_MS / 1000.0) + main_lua}
    files.update(extra or {})
    return files


def table(header, rows):
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    for r in [header] + rows:
        print("  ".join(str(c).rjust(w) for c, w in zip(r, widths)), flush=True)
