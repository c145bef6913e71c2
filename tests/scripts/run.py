#!/usr/bin/env python3
"""Runs one script test: the real engine on a .cs file in a scratch folder.

    run.py ORVANE path/to/name.cs

The script is copied into a fresh folder (with the contents of name.d/ beside it, when
that folder exists) and the engine runs it there as its entry script. What the engine
prints on standard output, less the lines matched by ignore.txt (and the empty line that
closes a block of them), must equal name.out.

Directives in the script's leading comment lines:
    //! args: A B C       extra command-line arguments after the script
    //! entry: main.cs    copy the script under this name and start the engine with no
                          script argument (so it finds its entry script by itself)
    //! exit: N           the expected exit code (default 0)
    //! stdin: TEXT       text written to the engine's standard input (\\n for new lines)
    //! timeout: S        seconds before the run counts as hung (default 60)
    //! project: DIR      copy the script into DIR (inside the scratch folder) and start
                          the engine with -project DIR, so the rest of the scratch folder
                          lies outside the game
    //! unchanged: DIR    after the run, DIR must hold exactly the files of name.d/DIR,
                          byte for byte
    //! env: NAME=VALUE   an environment variable for the engine ("<scratch>" in VALUE
                          becomes the scratch folder's path)
    //! mask: REGEX       in every output line, what REGEX's groups match becomes "<n>"
                          (object ids and other values that change from build to build)

The scratch folder's path is printed as <scratch>.
Set ORVANE_UPDATE_EXPECTED=1 to write name.out from the actual output instead.
"""
import difflib, os, re, shutil, subprocess, sys, tempfile

def changed_files(want, got):
    """Names that differ between two folder trees (added, removed or other bytes)."""
    def tree(root):
        files = {}
        for d, _, names in os.walk(root):
            for n in names:
                full = os.path.join(d, n)
                with open(full, "rb") as f:
                    files[os.path.relpath(full, root)] = f.read()
        return files
    a, b = tree(want), tree(got)
    return sorted(n for n in set(a) | set(b) if a.get(n) != b.get(n))

def read_directives(cs):
    """The directives of the script's leading comment lines, by name."""
    directives = {}
    with open(cs, "rb") as f:
        for raw in f.read().decode("latin-1").splitlines():
            m = re.match(r"\s*//!\s*(\w+)\s*:\s?(.*)$", raw)
            if m:
                directives[m.group(1)] = m.group(2).rstrip()
            elif raw.strip() and not raw.lstrip().startswith("//"):
                break
    return directives

def mask_lines(directives, lines):
    """The lines with what the "mask" directive's groups match replaced by "<n>"."""
    if "mask" not in directives:
        return lines
    mask = re.compile(directives["mask"])
    def masked(m):
        text, at = "", m.start()
        for g in range(1, (m.lastindex or 0) + 1):
            if m.start(g) >= 0:
                text += m.string[at:m.start(g)] + "<n>"
                at = m.end(g)
        return text + m.string[at:m.end()]
    return [mask.sub(masked, l) for l in lines]

def run_engine(exe, cs, directives, extra_env=None, extra_args=()):
    """Runs the engine on the script in a fresh scratch folder as the directives say. Gives
    (process, scratch path, files changed outside the game, b""), or (None, scratch path, [],
    what it printed so far) when it did not finish in time."""
    base = cs[:-3]
    with tempfile.TemporaryDirectory(prefix="orvane-script-") as scratch:
        fixture = base + ".d"
        if os.path.isdir(fixture):
            shutil.copytree(fixture, scratch, dirs_exist_ok=True, symlinks=True)
        name = directives.get("entry") or os.path.basename(cs)
        project = directives.get("project")
        shutil.copy(cs, os.path.join(scratch, project or "", name))
        cmd = [exe] + (["-project", project] if project else [])
        if "entry" not in directives:
            cmd.append(name)
        cmd += directives.get("args", "").split() + list(extra_args)
        stdin = directives.get("stdin", "").replace("\\n", "\n").encode("latin-1")
        env = dict(os.environ)
        env["HOME"] = scratch
        env["XDG_DATA_HOME"] = os.path.join(scratch, ".local/share")
        # The engine allows one instance per user (lock files in $XDG_RUNTIME_DIR); each
        # test gets its own folder so tests can run side by side.
        env["XDG_RUNTIME_DIR"] = scratch
        env.pop("DISPLAY", None)
        if "env" in directives:
            var, _, value = directives["env"].partition("=")
            env[var] = value.replace("<scratch>", scratch)
        env.update(extra_env or {})
        try:
            proc = subprocess.run(cmd, cwd=scratch, input=stdin, capture_output=True,
                                  timeout=float(directives.get("timeout", "60")), env=env)
        except subprocess.TimeoutExpired as e:
            return None, scratch, [], e.stdout or b""

        changed = []
        if "unchanged" in directives:
            changed = changed_files(os.path.join(fixture, directives["unchanged"]),
                                    os.path.join(scratch, directives["unchanged"]))
    return proc, scratch, changed, b""

def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    exe, cs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    expected_path = cs[:-3] + ".out"
    here = os.path.dirname(os.path.abspath(__file__))
    directives = read_directives(cs)

    ignore = []
    ignore_file = os.path.join(here, "ignore.txt")
    if os.path.exists(ignore_file):
        with open(ignore_file) as f:
            ignore = [re.compile(l.rstrip("\n")) for l in f if l.strip() and not l.startswith("#")]

    proc, scratch, changed, partial = run_engine(exe, cs, directives)
    if proc is None:
        print("TIMEOUT: the engine did not finish")
        print(partial.decode("latin-1"))
        return 1

    # The scratch folder's name changes from run to run.
    out = proc.stdout.decode("latin-1").replace("\r\n", "\n").replace(scratch, "<scratch>")
    # Ignored lines go, and so does the empty line that closes a block of them (a start-up
    # report ends with one).
    lines, dropped = [], False
    for l in out.split("\n"):
        if any(p.search(l) for p in ignore) or (dropped and l == ""):
            dropped = l != ""
            continue
        dropped = False
        lines.append(l)
    lines = mask_lines(directives, lines)
    actual = "\n".join(lines).rstrip("\n") + "\n"
    if os.environ.get("ORVANE_UPDATE_EXPECTED") == "1":
        with open(expected_path, "w", encoding="latin-1", newline="\n") as f:
            f.write(actual)
    expected = ""
    if os.path.exists(expected_path):
        with open(expected_path, encoding="latin-1", newline="") as f:
            expected = f.read().replace("\r\n", "\n").rstrip("\n") + "\n"
    ok = True
    if actual != expected:
        ok = False
        sys.stdout.writelines(difflib.unified_diff(
            expected.splitlines(True), actual.splitlines(True), "expected", "actual"))
    if changed:
        ok = False
        print("changed outside the game: " + ", ".join(changed))
    want_exit = int(directives.get("exit", "0"))
    if proc.returncode != want_exit:
        ok = False
        print(f"exit code {proc.returncode}, expected {want_exit}")
    if not ok:
        err = proc.stderr.decode("latin-1")
        if err:
            print("--- stderr ---")
            print(err[-4000:])
        return 1
    return 0

if __name__ == "__main__":
    sys.exit(main())
