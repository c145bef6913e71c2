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
             bytes without a line end is dropped with an error and the game goes on; a
             CEVAL line too long for a console event is refused;
             dbgSetParameters waiting for a client returns when its port cannot be opened.
  door       the debugger's door, its waits scaled down by the test seam: a client that
             gives no password is dropped after the (scaled) 30 s; each wrong password
             makes the address wait, twice as long each time, with a warning; a try
             during the wait is refused unread, even with the right password; after the
             wait the right one is taken; a client that stops reading is dropped while a
             scheduled event keeps firing on time.
  session    a client that goes away while the game is stopped: the game resumes without
             its breakpoints; BRKCLRALL, BRKNEXT and dbgDisconnect.
  telnet     the telnet console greets each client (with the NUL) and closes it in the same
             poll; a second telnetSetParameters on the same port changes nothing; port 0
             closes the listener. Lines come from the engine's piped standard input.
  stdin      script lines piped into standard input are evaluated, a last line without a
             line end too; an over-long line is refused with an error.
  console    through a pseudo-terminal: a typed line is evaluated, the up arrow recalls it,
             output printed while a line is half typed is followed by the prompt and that
             line, the eleventh line pushes the first out of the ten-line history, tab
             completes a name, and the terminal is given back at exit and on SIGTERM.
"""
import os, pty, select, shutil, signal, socket, subprocess, sys, tempfile, time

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
    if proc.stdin and proc.stdin.closed:
        proc.stdin = None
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
        a.talk([("guess\n", "PASS WrongPassword.\r\n")])
        a.expect_eof()
        time.sleep(1.2)   # the wait after a wrong password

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
            # A console line longer than a console event holds is refused, not cut.
            ("CEVAL echo(\"" + "z" * 600 + "\");\n", "DBGERR Line too long!\r\n"),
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
        check("secret" not in out and "guess" not in out, "a password reached the console:\n" + out)

DOOR_MAIN = """function onExit() {}
$TestSeam::RemoteWaitScale = 0.2;
dbgSetParameters($Game::argv2, "secret");
$big = "x";
for (%i = 0; %i < 16; %i++)
   $big = $big @ $big;
$last = getRealTime();
$maxGap = 0;
function tick()
{
   %now = getRealTime();
   if (%now - $last > $maxGap)
      $maxGap = %now - $last;
   $last = %now;
   if (dbgIsConnected())
   {
      $wasConnected = true;
      echo($big);
   }
   else if ($wasConnected && $after++ > 20)
   {
      echo("largest gap between ticks " @ ($maxGap < 1000 ? "below a second" : $maxGap));
      quit();
      return;
   }
   schedule(10, 0, tick);
}
tick();
"""

def scenario_door(exe):
    with tempfile.TemporaryDirectory(prefix="orvane-remote-") as d:
        write_files(d, {"main.cs": DOOR_MAIN})
        port = free_port()
        out_path = os.path.join(d, "out.txt")
        with open(out_path, "wb") as out:
            proc = subprocess.Popen([exe, "main.cs", str(port)], cwd=d, env=env_for(d),
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.PIPE)
            # A client that says nothing gives up its place after the (scaled) 30 s.
            silent = connect(port, proc)
            began = time.monotonic()
            check(silent.recv(100) == b"", "the silent client got bytes")
            check(time.monotonic() - began > 4, "the silent client was dropped too soon")
            silent.close()

            # Wrong passwords: the waits double (scaled: 200, 400, 800 ms).
            for wait in (0.2, 0.4, 0.8):
                c = Client(connect(port, proc))
                c.talk([("wrong\n", "PASS WrongPassword.\r\n")])
                c.expect_eof()
                if wait < 0.8:
                    time.sleep(wait + 0.15)
            # During the wait even the right password is not read.
            c = connect(port, proc)
            try:
                c.sendall(b"secret\n")
                data = c.recv(100)
            except ConnectionResetError:   # closed with the password unread
                data = b""
            check(data == b"", "a try during the wait got %r" % data)
            c.close()
            time.sleep(1.0)

            # After the wait the right password is taken. Then the client stops reading
            # (a small receive window) while the game prints 64 KiB lines.
            sock = socket.socket()
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            sock.settimeout(TIMEOUT)
            sock.connect(("127.0.0.1", port))
            Client(sock).talk([("secret\n", "PASS Connected.\r\n")])
            try:
                proc.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                proc.kill()
                fail("the game did not end after dropping the client")
            sock.close()
        with open(out_path, "rb") as f:
            text = f.read().decode("latin-1")
        check(proc.returncode == 0, "exit code %d" % proc.returncode)
        for wait in (200, 400, 800):
            check("Debugger: wrong password from 127.0.0.1; its next try waits %d ms." % wait in text,
                  "no warning for the %d ms wait" % wait)
        check("Debugger connection from 127.0.0.1 refused:" in text, "no refusal during the wait")
        check("Debugger client 127.0.0.1 dropped: no password within 30 seconds." in text,
              "no warning for the silent client")
        check("Debugger client 127.0.0.1 dropped: it does not read what it is sent." in text,
              "no warning for the client that does not read")
        check("largest gap between ticks below a second" in text, "the game stalled:\n" + text[-300:])

GREETING = b"Orvane Telnet Remote Console\r\n\r\nEnter Password:\x00"

TELNET_MAIN = """function onExit() {}
telnetSetParameters($Game::argv2, "a", "b");
telnetSetParameters($Game::argv2, "c", "d");
echo("ready");
"""

def read_stdout_until(proc, text):
    lines = []
    while True:
        line = proc.stdout.readline().decode("latin-1")
        if not line:
            fail("the engine ended before printing %r:\n%s" % (text, "".join(lines)))
        lines.append(line)
        if line.rstrip("\n") == text:
            return "".join(lines)

def scenario_telnet(exe):
    with tempfile.TemporaryDirectory(prefix="orvane-remote-") as d:
        write_files(d, {"main.cs": TELNET_MAIN})
        port = free_port()
        proc = start(exe, d, [port], stdin=subprocess.PIPE)
        read_stdout_until(proc, "ready")
        # Every client gets the greeting with its NUL and is closed in the same poll.
        for _ in range(2):
            c = Client(connect(port, proc))
            c.expect(GREETING)
            c.expect_eof()
        proc.stdin.write(b'telnetSetParameters(0, "", "");\necho("closed");\n')
        proc.stdin.flush()
        seen = read_stdout_until(proc, "closed")
        check(seen.count("Telnet connection from 127.0.0.1\n") == 2, "connection messages:\n" + seen)
        try:
            socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT).close()
            fail("port 0 left the listener open")
        except ConnectionRefusedError:
            pass
        proc.stdin.write(b"quit();\n")
        proc.stdin.close()
        finish(proc, "telnet")

STDIN_MAIN = """function onExit() {}
echo("ready");
"""

def scenario_stdin(exe):
    with tempfile.TemporaryDirectory(prefix="orvane-remote-") as d:
        write_files(d, {"main.cs": STDIN_MAIN})
        proc = start(exe, d, [], stdin=subprocess.PIPE)
        # Lines with CR LF or LF; one far over the console line size; a last line without
        # its line end.
        proc.stdin.write(b'echo(1+2);\r\necho("' + b"y" * 600 + b'");\necho("after");\nquit();')
        proc.stdin.close()
        out = finish(proc, "stdin")
        # The refusal is printed when the line is read, the others run at the next
        # simulation step: only the order of the evaluated lines is fixed.
        tail = out[out.index("ready\n"):].splitlines()
        error = "Console input line too long (more than 511 characters); ignored."
        check(sorted(tail) == sorted(["ready", "3", error, "after"]), "output after start-up:\n%r" % tail)
        check(tail.index("3") < tail.index("after"), "lines out of order:\n%r" % tail)

CONSOLE_MAIN = """function onExit() {}
$Con::Prompt = "% ";
dbgSetParameters($Game::argv2, "pw");
enableWinConsole(true);
"""

class Terminal:
    """The master side of a pseudo-terminal; what the engine writes must follow the transcript."""
    def __init__(self, fd):
        self.fd = fd
        self.pending = b""
        self.log = b""

    def read_some(self):
        r, _, _ = select.select([self.fd], [], [], TIMEOUT)
        if not r:
            return b""
        try:
            return os.read(self.fd, 65536)
        except OSError:
            return b""

    def skip_until(self, marker):
        while marker not in self.pending:
            data = self.read_some()
            if not data:
                fail("never saw %r in %r" % (marker, self.pending))
            self.pending += data
        self.pending = self.pending[self.pending.index(marker) + len(marker):]

    def expect(self, want):
        want = want.encode("latin-1")
        while len(self.pending) < len(want):
            data = self.read_some()
            if not data:
                break
            self.pending += data
        got, self.pending = self.pending[:len(want)], self.pending[len(want):]
        self.log += got
        if got != want:
            fail("terminal output differs\n  expected: %r\n  received: %r\n  after: %r" % (want, got, self.log[-400:]))

    def type(self, keys, want):
        os.write(self.fd, keys.encode("latin-1"))
        self.expect(want)

def scenario_console(exe):
    import termios
    with tempfile.TemporaryDirectory(prefix="orvane-remote-") as d:
        write_files(d, {"main.cs": CONSOLE_MAIN})
        port = free_port()
        master, slave = os.openpty()
        proc = subprocess.Popen([exe, "main.cs", str(port)], cwd=d, env=env_for(d), stdin=slave,
                                stdout=slave, stderr=subprocess.DEVNULL)
        t = Terminal(master)
        t.skip_until(b"% ")                      # the prompt once the console is on
        dbg = Client(connect(port, proc))
        t.expect("\rDebugger connection from 127.0.0.1\r\n% ")
        dbg.talk([("pw\n", "PASS Connected.\r\n")])

        enter = "\r\r\n% "                     # the echo of return, then the prompt
        t.type("echo(1+2);\r", "echo(1+2);" + enter + "\r3\r\n% ")
        t.type("\x1b[A", "echo(1+2);")           # up arrow recalls the line
        t.type("\r", enter + "\r3\r\n% ")
        # Output while a line is half typed: the prompt and the typed text follow it.
        t.type("ec", "ec")
        # (the debugger client receives the console's lines too)
        dbg.talk([('CEVAL echo("later");\n', "COUT 3\r\nCOUT 3\r\nCOUT later\r\n")])
        t.expect("\rlater\r\n% ec")
        t.type("\x7fcho(4);\r", "\b \bcho(4);" + enter + "\r4\r\n% ")

        # History holds ten lines: "echo(1+2);" (recalled lines take their own slot
        # again), "echo(4);", then nine more; the eleventh line pushes out the first.
        lines = ["echo(1+2);", "echo(4);"] + ["$h=%d;" % n for n in range(3, 12)]
        for line in lines[2:]:
            t.type(line + "\r", line + enter)
        shown = ""
        for want in list(reversed(lines[1:])) + [lines[-1]]:
            t.type("\x1b[A", "\b \b" * len(shown) + want)
            shown = want
        t.type("\r", enter)
        t.type("echo($h);\r", "echo($h);" + enter + "\r11\r\n% ")

        # Tab completes a function name in place of the typed word.
        t.type("enableWinCon\t", "enableWinCon" + "\b \b" * 12 + "enableWinConsole")
        t.type("\x7f" * 16, "\b \b" * 16)

        t.type("quit();\r", "quit();" + enter)
        try:
            proc.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            proc.kill()
            fail("the engine did not quit")
        check(proc.returncode == 0, "exit code %d" % proc.returncode)
        # The terminal is given back as it was found.
        check(termios.tcgetattr(slave)[3] & termios.ECHO, "the terminal was left without echo")
        os.close(slave)
        os.close(master)

        # Ended by a signal while the console is on: the terminal is given back too.
        master, slave = os.openpty()
        proc = subprocess.Popen([exe, "main.cs", str(free_port())], cwd=d, env=env_for(d),
                                stdin=slave, stdout=slave, stderr=subprocess.DEVNULL)
        Terminal(master).skip_until(b"% ")
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=TIMEOUT)
        check(proc.returncode == -signal.SIGTERM, "exit code %d after SIGTERM" % proc.returncode)
        check(termios.tcgetattr(slave)[3] & termios.ECHO, "a signal left the terminal without echo")
        os.close(slave)
        os.close(master)

SESSION_MAIN = """function onExit() {}
function work()
{
   $n++;
}
dbgSetParameters($Game::argv2, "pw", true);
for (%i = 0; %i < 3; %i++)
   work();
echo("n=" @ $n);
dbgSetParameters($Game::argv2, "pw");
echo("listening again");
"""

def scenario_session(exe):
    with tempfile.TemporaryDirectory(prefix="orvane-remote-") as d:
        write_files(d, {"main.cs": SESSION_MAIN})
        port = free_port()
        proc = start(exe, d, [port], stdin=subprocess.PIPE)
        # A client that goes away while the game is stopped: the game resumes and its
        # breakpoints are gone.
        c = Client(connect(port, proc))
        c.talk([
            ("pw\n", "PASS Connected.\r\n"),
            ("BRKSET main.cs 4 0 0 true\n", ""),
            ("CONTINUE\n", "BREAK main.cs 4 work main.cs 8 <none>\r\n"),
        ])
        c.sock.close()
        read_stdout_until(proc, "n=3")
        # The script then opens the door again; a client that came before that would reach
        # the old listener as it closes.
        read_stdout_until(proc, "listening again")

        c = Client(connect(port, proc))
        c.talk([
            ("pw\n", "PASS Connected.\r\n"),
            ("BRKSET main.cs 4 0 0 true\n", ""),
            ("BRKCLRALL\n", ""),
            ('CEVAL work(); echo("n=" @ $n);\n', "COUT n=4\r\n"),
            # Break at the next statement run anywhere.
            ("BRKNEXT\n", ""),
            ("CEVAL work();\n", "BREAK main.cs 4 work\r\n"),
            ("CONTINUE\n", "RUNNING\r\n"),
            ('CEVAL echo("n=" @ $n); dbgDisconnect();\n', "COUT n=5\r\n"),
        ])
        c.expect_eof()
        proc.stdin.write(b"quit();\n")
        proc.stdin.close()
        finish(proc, "session")

def own_network():
    """Runs this script again in a network namespace of its own (loopback only, made with
    unshare), so no other program on the machine can take a port between free_port() and
    the engine's bind, nor answer on it; None when the system offers no such namespace."""
    if os.environ.get("ORVANE_OWN_NETWORK") or not shutil.which("unshare") or not shutil.which("ip"):
        return None
    if subprocess.run(["unshare", "-rn", "true"], capture_output=True).returncode != 0:
        return None
    env = dict(os.environ, ORVANE_OWN_NETWORK="1")
    return subprocess.run(["unshare", "-rn", "sh", "-c", 'ip link set lo up && exec "$0" "$@"',
                           sys.executable, os.path.abspath(__file__), *sys.argv[1:]], env=env).returncode

def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    code = own_network()
    if code is not None:
        return code
    exe = os.path.abspath(sys.argv[1])
    globals()["scenario_" + sys.argv[2]](exe)
    return 0

if __name__ == "__main__":
    sys.exit(main())
