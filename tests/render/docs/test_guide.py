# Every script of docs/guide.md runs as written: each block marked "<!-- guide: NAME
# [window] [keys=KEY] [image=PATH] [sound=PATH] [runs=N] [file=PATH] [role=ROLE] -->" joins
# the game NAME (as its main.cs, or as the file named), the game runs headless or in a
# window (pressing the keys named once its window shows), and the text blocks after the
# game's last script must appear, in order, in its output (one text block per role, the
# server's first). A guide that drifts from the engine fails here.
# xrun: --wm
import os, re, shutil, socket, subprocess, sys, tempfile, time
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from rig import find_window, xdotool

engine = sys.argv[1]
guide = open(os.path.join(os.path.dirname(__file__), "../../../docs/guide.md")).read()
env_base = dict(os.environ)
env_base["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"

# The games in the order the guide gives them: options, files, expected outputs.
games = {}
marker = re.compile(r"<!-- guide: (.*?) -->\s*```cs\n(.*?)```", re.S)
pieces = list(marker.finditer(guide))
for i, m in enumerate(pieces):
    words = m.group(1).split()
    name, opts = words[0], dict(w.split("=", 1) if "=" in w else (w, "1") for w in words[1:])
    game = games.setdefault(name, {"opts": {}, "scripts": {}, "expected": []})
    role = opts.get("role", "main")
    game["scripts"][(role, opts.get("file", "main.cs"))] = m.group(2)
    game["opts"].update({k: v for k, v in opts.items() if k not in ("file", "role")})
    # Text blocks up to the next game's first script belong to this game.
    end = len(guide)
    for later in pieces[i + 1:]:
        if later.group(1).split()[0] != name:
            end = later.start()
            break
    if i + 1 < len(pieces) and pieces[i + 1].group(1).split()[0] == name:
        continue
    game["expected"] = [b.strip().splitlines() for b in
                        re.findall(r"```text\n(.*?)```", guide[m.end():end], re.S)]
assert len(games) >= 9, sorted(games)


def make_assets(folder, opts):
    if "image" in opts:
        path = os.path.join(folder, opts["image"])
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["convert", "-size", "16x16", "xc:#ff8000", "PNG32:" + path], check=True, timeout=30)
    if "sound" in opts:
        path = os.path.join(folder, opts["sound"])
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["sox", "-R", "-n", "-r", "22050", "-c", "1", "-b", "16", path,
                        "synth", "0.25", "sine", "660"], check=True, timeout=30)


def start(folder, scripts, opts, args=()):
    for (_, file), text in scripts.items():
        path = os.path.join(folder, file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    env = dict(env_base, HOME=folder, XDG_DATA_HOME=os.path.join(folder, ".local/share"))
    runtime = tempfile.mkdtemp(prefix="orvane-guide-run-")
    env["XDG_RUNTIME_DIR"] = runtime
    if "window" not in opts:
        env.pop("DISPLAY", None)
    proc = subprocess.Popen([engine, *args], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace")
    return proc, runtime


def finish(proc, runtime, name, timeout=60):
    try:
        out, _ = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, _ = proc.communicate()
        raise AssertionError("%s did not end:\n%s" % (name, out))
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    assert proc.returncode == 0, (name, proc.returncode, out)
    assert "runtime error" not in out and "Sanitizer" not in out, (name, out)
    return out.splitlines()


def check(name, out, expected):
    at = 0
    for want in expected:
        while at < len(out) and out[at] != want:
            at += 1
        assert at < len(out), "%s: no line %r in order; output:\n%s" % (name, want, "\n".join(out))
        at += 1


def press_when_shown(proc, script, keys):
    title = re.search(r'createCanvas\("([^"]*)"\)', script).group(1)
    win = find_window(title)
    assert win, "no window " + title
    xdotool("windowactivate", "--sync", win)
    for key in keys.split(","):
        xdotool("key", "--window", win, key)


for name, game in games.items():
    folder = tempfile.mkdtemp(prefix="orvane-guide-")
    try:
        opts = game["opts"]
        make_assets(folder, opts)
        roles = sorted({role for role, _ in game["scripts"]}, key=lambda r: r != "server")
        if roles == ["main"]:
            for run in range(int(opts.get("runs", "1"))):
                proc, runtime = start(folder, game["scripts"], opts)
                if "keys" in opts:
                    press_when_shown(proc, game["scripts"][("main", "main.cs")], opts["keys"])
                out = finish(proc, runtime, name)
            check(name, out, game["expected"][0] if game["expected"] else [])
            print("guide:", name, "ok")
            continue
        # A server and a client, each a game of its own, on a free loopback port.
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = str(s.getsockname()[1])
        procs = []
        for role in roles:
            sub = os.path.join(folder, role)
            os.makedirs(sub)
            scripts = {(r, f): t for (r, f), t in game["scripts"].items() if r == role}
            procs.append(start(sub, scripts, opts, args=(port,)))
            if role == "server":
                time.sleep(1.0)   # the client's connect would find no listener before that
        for (proc, runtime), role, expected in zip(procs, roles, game["expected"]):
            check(name + " " + role, finish(proc, runtime, name + " " + role), expected)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("guide:", name, "ok")
print("ok")
