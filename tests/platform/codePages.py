#!/usr/bin/env python3
"""The engine runs its code from 2 MB pages.

    codePages.py ENGINE

Starts the engine on a game that prints a line and then keeps busy (for a bounded time), and
reads its memory map while it runs: the code segment no longer maps the executable file but
anonymous memory, read-only and executable, on transparent huge pages. Skipped (passing) when
the system offers no transparent huge pages or did not place the code at a 2 MB boundary.
"""
import os, re, select, struct, subprocess, sys, tempfile, time

GAME = """echo("ready");
for (%i = 0; %i < 300000000; %i++)
   %x = %i;
quit();
"""


def mappings(pid):
    """(permissions, path, AnonHugePages in kB, start address) of each mapping of the process."""
    found = []
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            head = re.match(r"([0-9a-f]+)-[0-9a-f]+ (\S+) \S+ \S+ \S+\s*(.*)$", line)
            if head:
                found.append([head.group(2), head.group(3).strip(), 0, int(head.group(1), 16)])
            elif line.startswith("AnonHugePages:") and found:
                found[-1][2] = int(line.split()[1])
    return found


def codeAlignment(engine):
    """The alignment the executable file asks for its code segment (its PT_LOAD with PF_X)."""
    with open(engine, "rb") as f:
        head = f.read(64)
        phoff, = struct.unpack_from("<Q", head, 0x20)
        phentsize, phnum = struct.unpack_from("<HH", head, 0x36)
        for i in range(phnum):
            f.seek(phoff + i * phentsize)
            ptype, flags, _, _, _, _, _, align = struct.unpack("<IIQQQQQQ", f.read(56))
            if ptype == 1 and flags & 1:
                return align
    return 0


def main():
    engine = os.path.realpath(sys.argv[1])
    try:
        with open("/sys/kernel/mm/transparent_hugepage/enabled") as f:
            setting = f.read()
    except OSError:
        setting = ""
    if "[always]" not in setting and "[madvise]" not in setting:
        print("ok: skipped, the system offers no transparent huge pages")
        return 0
    with tempfile.TemporaryDirectory() as game:
        with open(os.path.join(game, "main.cs"), "w") as f:
            f.write(GAME)
        runtime = os.path.join(game, "runtime")
        os.mkdir(runtime, 0o700)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(XDG_RUNTIME_DIR=runtime)
        proc = subprocess.Popen([engine], cwd=game, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 60
            seen = b""
            while b"ready" not in seen:
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([proc.stdout], [], [], left)[0]:
                    raise SystemExit("FAIL: the game did not start")
                chunk = os.read(proc.stdout.fileno(), 4096)
                if not chunk:
                    raise SystemExit("FAIL: the engine exited before the game started")
                seen += chunk
            maps = mappings(proc.pid)
        finally:
            proc.kill()
            proc.wait()
    failures = []
    fileCode = [m for m in maps if m[1] == engine and "x" in m[0]]
    if codeAlignment(engine) % (2 << 20):
        failures.append("the executable does not align its code segment to 2 MB")
    elif fileCode and fileCode[0][3] % (2 << 20):
        print("ok: skipped, the system did not place the code segment at a 2 MB boundary")
        return 0
    if fileCode:
        failures.append("the code is still mapped from the executable file")
    moved = [m for m in maps if m[0].startswith("r-x") and not m[1] and m[2] >= 2048]
    if not moved:
        failures.append("no anonymous executable mapping sits on huge pages")
    if any("w" in m[0] and "x" in m[0] for m in maps):
        failures.append("a mapping is writable and executable")
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print("ok: %d kB of code on huge pages" % sum(m[2] for m in moved))
    return 0


if __name__ == "__main__":
    sys.exit(main())
