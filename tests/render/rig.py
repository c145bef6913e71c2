"""Helpers for window tests run by tests/render/xrun (DISPLAY is set, Mesa renders).

    from rig import Game, pixel, xdotool
    with Game(engine, script_text, files={"a.png": b"..."}) as g:
        g.wait_for_line("ready")           # bounded wait for a printed line
        win = g.window()                   # xdotool search --sync --name <title>
        xdotool("key", "--window", win, "shift+a")
        g.quit()                           # or g.wait(timeout)
    pixel("/path/shot.png", 10, 20)        # "srgb(255,0,0)" as ImageMagick prints it
"""
import os, re, shutil, subprocess, tempfile, threading, time

def xdotool(*args, timeout=10):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                          timeout=timeout).stdout.strip()

def window_tree():
    return subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                          timeout=10).stdout

def find_window(title, timeout=20):
    """A window's id by its exact name, read from the window tree (xdotool's name search
    does not read UTF-8 names); None when it does not show within the timeout."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        m = re.search(r'(0x[0-9a-f]+) "%s"' % re.escape(title), window_tree())
        if m:
            return m.group(1)
        time.sleep(0.1)
    return None

def window_gone(win, timeout=5):
    """True once the window has left the window tree (bounded wait)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if not re.search(re.escape(win) + r"\b", window_tree()):
            return True
        time.sleep(0.1)
    return False

def game_files(folder):
    """A game folder's files by relative path (compiled scripts and shot folders left out),
    for Game's files."""
    files = {}
    for d, _, names in os.walk(folder):
        for n in names:
            if not n.endswith(".dso") and "shots" not in d:
                path = os.path.join(d, n)
                files[os.path.relpath(path, folder)] = open(path, "rb").read()
    return files

def pixel(png, x, y):
    out = subprocess.run(["convert", png, "-format", "%%[pixel:p{%d,%d}]" % (x, y), "info:"],
                         capture_output=True, text=True, timeout=30)
    return out.stdout.strip()

def skip_splash(g, win):
    """Clicks the demo's opening splash away (at a corner that is bare panel on the menu, should
    the splash have ended already) and waits for the menu to be the window's content."""
    xdotool("mousemove", "--window", win, "--sync", 5, 5)
    xdotool("click", 1)
    g.poll("(Canvas.getContent() == DemoContent.getId())", "menu", lambda v: v == "1")

class Game:
    """The real engine on an entry script in a scratch folder, its output collected."""
    def __init__(self, engine, script, files=None, args=(), env=None):
        self.dir = tempfile.mkdtemp(prefix="orvane-window-")
        with open(os.path.join(self.dir, "main.cs"), "w") as f:
            f.write(script)
        for name, data in (files or {}).items():
            path = os.path.join(self.dir, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data if isinstance(data, bytes) else data.encode())
        e = dict(os.environ)
        e["HOME"] = self.dir
        e["XDG_DATA_HOME"] = os.path.join(self.dir, ".local/share")
        e.update(env or {})
        self.lines = []
        self.cond = threading.Condition()
        self.proc = subprocess.Popen([engine, *args], cwd=self.dir, env=e,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.proc.stdout:
            with self.cond:
                self.lines.append(raw.decode("latin-1").rstrip("\n"))
                self.cond.notify_all()

    def output(self):
        with self.cond:
            return list(self.lines)

    def wait_for_line(self, text, timeout=20):
        """Waits until a printed line contains text; returns it, or raises."""
        end = time.monotonic() + timeout
        with self.cond:
            while True:
                for l in self.lines:
                    if text in l:
                        return l
                left = end - time.monotonic()
                if left <= 0 or self.proc.poll() is not None and not self.reader.is_alive():
                    raise AssertionError("no line with %r; output:\n%s" % (text, "\n".join(self.lines)))
                self.cond.wait(min(left, 0.1))

    def send(self, line):
        """Types a console line into the engine (its standard input)."""
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def window(self, name="Orvane", timeout=20):
        # A search walks every window on the display; one that goes away during the walk (the
        # engine's own short-lived windows, the window manager's frames) ends xdotool with an X
        # error and no answer. That is no answer yet: search again until the time is up.
        end, errors = time.monotonic() + timeout, ""
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise AssertionError("no window named %r (last search: %s)" % (name, errors or "nothing found"))
            try:
                run = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", name],
                                     capture_output=True, text=True, timeout=left)
            except subprocess.TimeoutExpired:
                errors = ""
                continue
            out, errors = run.stdout.split(), run.stderr.strip()
            if out:
                return out[0]
            time.sleep(0.1)

    def wait(self, timeout=20):
        """Waits for the engine to end; its exit code. Its last lines are read by then."""
        try:
            rc = self.proc.wait(timeout=timeout)
            self.reader.join(10)
            return rc
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError("the engine did not end; output:\n" + "\n".join(self.output()))

    def poll(self, expr, tag, ok, tries=50):
        """Prints a script expression until ok(its text) holds (bounded: tries, 0.1 s apart);
        returns the text, or raises."""
        value = None
        for attempt in range(tries):
            self.send('echo("%s%d=" @ %s);' % (tag, attempt, expr))
            value = self.wait_for_line("%s%d=" % (tag, attempt)).split("=", 1)[1]
            if ok(value):
                return value
            time.sleep(0.1)
        raise AssertionError("%s stayed %r" % (tag, value))

    def path(self, name):
        return os.path.join(self.dir, name)

    def shot(self):
        """Calls the script's shot(%n) (which saves "shot<n>.png" and echoes "shot <n>") with
        the next number; returns the picture's path."""
        self.shots = getattr(self, "shots", 0) + 1
        n = str(self.shots)
        self.send("shot(\"%s\");" % n)
        self.wait_for_line("shot " + n)
        return self.path("shot%s.png" % n)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.reader.join(5)
        shutil.rmtree(self.dir, ignore_errors=True)
