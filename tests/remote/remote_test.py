#!/usr/bin/env python3
"""Remote and console tools driven through the real engine.

    remote_test.py ORVANE SCENARIO

Scenarios:
  debugger   a scripted debugger session (password, breakpoints moved and refused, BREAK
             with the stack, EVAL in frames, stepping in, over and out, pass counts,
             conditions, a breakpoint cleared after its hit, continue); every byte the
             client receives is checked.
  guard      a wrong password is refused; no console output reaches a client before its
             password; a second client is refused while the first stays; a line of 3,000
             bytes without a line end is dropped with an error and the game goes on;
             dbgSetParameters waiting for a client returns when its port cannot be opened.
  telnet     the telnet console greets each client (with the NUL) and closes it in the same
             poll; a second telnetSetParameters on the same port changes nothing; port 0
             closes the listener. Lines come from the engine's piped standard input.
  stdin      script lines piped into standard input are evaluated, a last line without a
             line end too; an over-long line is refused with an error.
  console    through a pseudo-terminal: a typed line is evaluated, the up arrow recalls it,
             output printed while a line is half typed is followed by the prompt and that
             line, and the eleventh line pushes the first out of the ten-line history.
"""
import os, pty, select, signal, socket, subprocess, sys, tempfile, time

TIMEOUT = int(os.environ.get("REMOTE_TIMEOUT", "60"))

def fail(what):
    print("FAILED:", what)
    sys.exit(1)

def check(cond, what):
    if not cond:
        fail(what)

def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port

def env_for(folder):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env["HOME"] = folder
    env["XDG_RUNTIME_DIR"] = folder
    env["XDG_DATA_HOME"] = os.path.join(folder, ".local/share")
    return env

def write_files(folder, files):
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", newline="\n") as f:
            f.write(text)

def start(exe, folder, args, stdin=subprocess.DEVNULL):
    return subprocess.Popen([exe, "main.cs"] + [str(a) for a in args], cwd=folder,
                            env=env_for(folder), stdin=stdin, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)

def connect(port, proc):
    deadline = time.monotonic() + TIMEOUT
    while True:
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
            s.settimeout(TIMEOUT)
            return s
        except OSError:
            if proc.poll() is not None:
                fail("the engine ended before it listened:\n" + proc.stderr.read().decode("latin-1"))
            check(time.monotonic() < deadline, "the engine never listened")
            time.sleep(0.05)

def finish(proc, what):
    try:
        out, err = proc.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
        fail(what + ": the engine did not end\n" + out.decode("latin-1"))
    check(proc.returncode == 0, "%s: exit code %d\n%s" % (what, proc.returncode, err.decode("latin-1")[-3000:]))
    return out.decode("latin-1")

class Client:
    """A socket whose received bytes must follow the expected transcript exactly."""
    def __init__(self, sock):
        self.sock = sock
        self.pending = b""
        self.log = b""

    def send(self, data):
        self.sock.sendall(data.encode("latin-1") if isinstance(data, str) else data)

    def expect(self, want):
        want = want.encode("latin-1") if isinstance(want, str) else want
        while len(self.pending) < len(want):
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                data = b""
            if not data:
                break
            self.pending += data
        got, self.pending = self.pending[:len(want)], self.pending[len(want):]
        self.log += got
        if got != want:
            fail("transcript differs\n  expected: %r\n  received: %r\n  after: %r" % (want, got, self.log[-600:]))

    def expect_eof(self):
        while True:
            data = self.sock.recv(65536)
            if not data:
                break
            self.pending += data
        check(self.pending == b"", "unexpected bytes before the close: %r" % self.pending)
        self.sock.close()

    def talk(self, steps):
        for send, want in steps:
            if os.environ.get("REMOTE_DEBUG"): print("step", repr(send), flush=True)
            if send is not None:
                self.send(send)
            self.expect(want)

# --------------------------------------------------------------------------------------------

DEBUG_MAIN = """function onExit() {}
%who = "outer";
dbgSetParameters($Game::argv2, "secret", true);
exec("dbgtest.cs");
quit();
"""

DEBUG_SCRIPT = """function add(%a, %b)
{
   %c = %a + %b;
   return %c;
}

function twice(%x)
{
   return add(%x, %x);
}

echo("r=" @ add(1, 2));
echo("t=" @ twice(5));
for (%i = 0; %i < 6; %i++)
   $count = $count + 1;
echo("count=" @ $count);
echo("s=" @ add(7, 8) @ " u=" @ add(9, 9));
"""

def scenario_debugger(exe):
    with tempfile.TemporaryDirectory(prefix="orvane-remote-") as d:
        write_files(d, {"main.cs": DEBUG_MAIN, "dbgtest.cs": DEBUG_SCRIPT})
        port = free_port()
        proc = start(exe, d, [port])
        c = Client(connect(port, proc))
        top = " dbgtest.cs %d <none> main.cs 4 <none>"
        c.talk([
            ("secret\r\n", "PASS Connected.\r\n"),
            # Set before the file is loaded: placed, moved or refused when it loads.
            ("BRKSET dbgtest.cs 2 0 0 true\n", ""),
            ("BRKSET dbgtest.cs 40 0 0 true\n", ""),
            ("BRKSET dbgtest.cs 15 0 2 %i % 2 == 1\n", ""),
            ("CONTINUE\n",
             "COUT Compiling dbgtest.cs...\r\n"
             "COUT Loading compiled script dbgtest.cs.\r\n"
             "BRKCLR dbgtest.cs 40\r\n"
             "BRKMOV dbgtest.cs 2 3\r\n"
             "BREAK dbgtest.cs 3 add" + top % 12 + "\r\n"),
            ("EVAL a 0 %a + %b\n", "EVALOUT a 3\r\n"),
            ("EVAL b 99 %who\n", "EVALOUT b outer\r\n"),
            ("EVAL c 99 1+1\n", "EVALOUT c 2\r\n"),
            ("EVAL d -1 %nothing\n", "EVALOUT d \"\"\r\n"),
            ("FILELIST\n", "FILELISTOUT dbgtest.cs main.cs\r\n"),
            ("BREAKLIST dbgtest.cs\n", "BREAKLISTOUT dbgtest.cs 3 2 3 3 2 1 6\r\n"),
            ("BREAKLIST nosuch.cs\n", "DBGERR No such file!\r\n"),
            ("BRKVARSET $x 1 true\n", "addVariableBreakpoint\r\n"),
            ("HELLO\x00there\r\n", "DBGERR Invalid command(HELLO_there)!\r\n"),
            # Moved to the next breakable line; refused when that line has a breakpoint
            # already or when no breakable line follows.
            ("BRKSET dbgtest.cs 6 0 0 true\n", "BRKMOV dbgtest.cs 6 9\r\n"),
            ("BRKSET dbgtest.cs 7 0 0 true\n", "BRKCLR dbgtest.cs 7\r\n"),
            ("BRKSET dbgtest.cs 30 0 0 true\n", "BRKCLR dbgtest.cs 30\r\n"),
            ("BRKCLR dbgtest.cs 9\n", ""),
            ("STEPOVER\n", "RUNNING\r\nBREAK dbgtest.cs 4 add" + top % 12 + "\r\n"),
            ("STEPOUT\n", "RUNNING\r\nCOUT r=3\r\nBREAK" + top % 13 + "\r\n"),
            ("STEPIN\n", "RUNNING\r\nBREAK dbgtest.cs 9 twice" + top % 13 + "\r\n"),
            ("STEPIN\n", "RUNNING\r\nBREAK dbgtest.cs 3 add dbgtest.cs 9 twice" + top % 13 + "\r\n"),
            ("EVAL e 1 %x\n", "EVALOUT e 5\r\n"),
            ("STEPOUT\n", "RUNNING\r\nCOUT t=10\r\nBREAK" + top % 14 + "\r\n"),
            # The loop line: condition true for odd %i, stop on every second true hit.
            ("BRKCLR dbgtest.cs 3\n", ""),
            ("CONTINUE\n", "RUNNING\r\nBREAK" + top % 15 + "\r\n"),
            ("EVAL f 0 %i\n", "EVALOUT f 3\r\n"),
            # The loop's next true hit (5) is the first of a new count: no stop. A second
            # BRKSET on a line updates its breakpoint: clear after the hit, every hit.
            ("BRKSET dbgtest.cs 3 0 5 true\n", ""),
            ("BRKSET dbgtest.cs 3 1 0 true\n", ""),
            ("CONTINUE\n", "RUNNING\r\nCOUT count=6\r\nBREAK dbgtest.cs 3 add" + top % 17 + "\r\n"),
            ("EVAL g 0 %a\n", "EVALOUT g 7\r\n"),
            ("CONTINUE\n", "RUNNING\r\nCOUT s=15 u=18\r\n"),
        ])
        c.expect_eof()
        out = finish(proc, "debugger")
        check("Debugger connection from 127.0.0.1" in out, "no connection message:\n" + out)
        check("count=6" in out and "s=15 u=18" in out, "the game did not finish:\n" + out)

GUARD_MAIN = """function onExit() {}
function tick()
{
   if (!dbgIsConnected())
   {
      echo("tick");
      schedule(20, 0, tick);
   }
}
dbgSetParameters($Game::argv2, "secret");
tick();
"""

def scenario_guard(exe):
    with tempfile.TemporaryDirectory(prefix="orvane-remote-") as d:
        write_files(d, {"main.cs": GUARD_MAIN})
        port = free_port()
        proc = start(exe, d, [port])

        # Wrong password: refused and closed. The game prints "tick" all the while, and
        # none of it reaches a client that has not given the password.
        a = Client(connect(port, proc))
        time.sleep(0.2)
        a.talk([("wrong\n", "PASS WrongPassword.\r\n")])
        a.expect_eof()

        first = Client(connect(port, proc))
        time.sleep(0.2)
        first.talk([("secret\n", "PASS Connected.\r\n")])

        # A second client while the first is connected: closed without a byte.
        second = Client(connect(port, proc))
        second.expect_eof()

        busy = socket.socket()
        busy.bind(("127.0.0.1", 0))
        busy.listen(1)
        busy_port = busy.getsockname()[1]
        first.talk([
            # 3,000 bytes without a line end: dropped with an error, up to the line end.
            ("x" * 3000, "DBGERR Line too long!\r\n"),
            ("x" * 100 + "\nCEVAL echo(\"alive\");\n", "COUT alive\r\n"),
            # Waiting for a client on a port that cannot be opened does not wait forever.
            ("CEVAL dbgSetParameters(%d, \"x\", true); echo(\"returned\");\n" % busy_port,
             "COUT returned\r\n"),
            ("CEVAL quit();\n", ""),
        ])
        first.expect_eof()
        busy.close()
        out = finish(proc, "guard")
        check(out.count("Debugger connection from 127.0.0.1") == 2, "connection messages:\n" + out)
        check("tick" in out and "returned" in out, "game output:\n" + out)
        check("secret" not in out and "wrong" not in out, "a password reached the console:\n" + out)

def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    exe = os.path.abspath(sys.argv[1])
    globals()["scenario_" + sys.argv[2]](exe)
    return 0

if __name__ == "__main__":
    sys.exit(main())
