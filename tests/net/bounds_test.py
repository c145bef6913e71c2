#!/usr/bin/env python3
"""What a hostile peer can make a real engine hold, on 127.0.0.1 only.

    bounds_test.py ORVANE SCENARIO

requests  a connected client floods unordered download requests: the connection is dropped
          once with "too many requests" and the server's resident size stays bounded; a
          second client asking for a file while one is in flight is dropped the same way.
strings   after a warm-up, a second client maps 20,000 new strings and sends 20,000 unknown
          commands, then leaves: the server's resident size does not grow with them.
limit     with $Pref::Net::MaxConnections 3, a fourth client is refused with "CR_SERVERFULL";
          clients refused during the handshake get no "onDrop"; a place left is taken again.
query     an info request from an address that never pinged gets nothing; after a ping it
          is answered; pings from ten ports of one host get at most two windows' answers.
log       100,000 challenge requests with connections disallowed print one line; 20,000 with
          connections allowed print at most two windows of lines, then "... N more from";
          2,000 connect requests with a wrong digest print at most one;
          the resident size does not grow with the requests.
offers    100 connects to a listener that never adopts them hold at most 64 descriptors;
          they are closed when the peers leave, and idle ones when their wait ends.
send      40 MB sent to a reader that starts late arrive in order without a gap up to the
          first refused send (16 MB limit, with a warning); a disconnect after the sends
          still delivers everything taken.

Each scenario prints its figure (sizes from /proc/PID/status, descriptors from /proc/PID/fd).
"""
import glob, os, socket, struct, sys, tempfile, threading, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netwire import *

def fail(what, out=""):
    print("FAILED:", what)
    print(out[-6000:] if isinstance(out, str) else "\n".join(out)[-6000:])
    sys.exit(1)

def rss_kb(proc):
    for line in open("/proc/%d/status" % proc.pid):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0

def fd_count(proc):
    return len(os.listdir("/proc/%d/fd" % proc.pid))

def quiet_allocator():
    # Freed blocks must be reusable at once for resident sizes to mean anything under the
    # sanitizer (its quarantine would otherwise hold every freed block).
    opts = os.environ.get("ASAN_OPTIONS", "")
    os.environ["ASAN_OPTIONS"] = (opts + ":" if opts else "") + "quarantine_size_mb=0"

def wait_for(predicate, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()

CLASSES = '''
%f = new FileObject();
%f.openForWrite("classes.txt");
%f.writeLine(netListEventClasses());
%f.close();
'''

def load_classes(folder):
    found = glob.glob(os.path.join(folder, ".local/share/**/classes.txt"), recursive=True)
    if not found:
        fail("no class list")
    classes = {}
    for line in open(found[0]).read().split("\n"):
        parts = line.split()
        if len(parts) == 3:
            classes[parts[0]] = (int(parts[1]), int(parts[2]))
    return classes

class Client(EventWriters):
    """A connected python client writing unordered events (they run as they arrive)."""
    def __init__(self, port, classes, seq, quiet_fail=False):
        self.port, self.classes, self.handshake_seq = port, classes, seq
        self.sock = udp()
        self.reply = handshake(self.sock, port, seq, password="Secret")
        if not quiet_fail and (not self.reply or self.reply[0] != 36):
            fail("handshake: %r" % self.reply)
        self.parity = seq & 1
        self.seq = 0
        self.peer_seq = 0
        self.disconnect_reason = None

    def drain(self, wait=0.0):
        """Reads what has arrived (waiting up to `wait` for each datagram)."""
        if wait > 0:
            self.sock.settimeout(wait)
        else:
            self.sock.setblocking(False)
        for _ in range(100000):
            try:
                data, _ = self.sock.recvfrom(2048)
            except (BlockingIOError, socket.timeout):
                break
            if data[0] & 1:
                self.peer_seq = parse_header(data)["seq"]
            elif data[0] == 38:
                r = Reader(data); r.u8(); r.u32()
                self.disconnect_reason = r.string()

    def send(self, writers):
        self.drain()
        self.seq += 1
        w = Writer()
        header(w, self.parity, self.seq, self.peer_seq, 0)
        w.bit(0); w.bit(0)          # no rate blocks
        for write in writers:
            w.bit(1); write(w)
        w.bit(0)                    # end of the unordered events
        w.bit(0)                    # no ordered events
        self.sock.sendto(w.data(), ("127.0.0.1", self.port))

    def leave(self):
        w = Writer(); w.u8(38); w.u32(self.handshake_seq); w.string("bye")
        self.sock.sendto(w.data(), ("127.0.0.1", self.port))

SERVER_LINES = '''
schedule(120000, 0, "quit");
''' + CLASSES.replace("%", "%%") + SERVER

def start_server(exe, folder, extra=""):
    port = free_udp_port()
    proc = start_engine(exe, folder, SERVER_LINES % port + extra)
    lines = watch_lines(proc)
    if not wait_ready(proc, port):
        fail("the engine did not answer", lines)
    return proc, port, lines

# ---- a connected peer ------------------------------------------------------------------------

def scenario_requests(exe, folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "big.png"), "wb") as f:
        f.write(os.urandom(64 * 1024))
    proc, port, lines = start_server(exe, folder)
    try:
        classes = load_classes(folder)
        before = rss_kb(proc)
        flood = Client(port, classes, 100)
        names = list("abcdefghijklmnopqrstuvwxyz01234")
        for _ in range(300):
            flood.send([flood.request(names)] * 15)
            if flood.disconnect_reason is not None:
                break
        flood.drain(1.0)
        wait_for(lambda: proc.poll() is not None or any("too many requests" in l for l in lines), 20)
        grown = rss_kb(proc) - before
        # A second file asked for while one is in flight.
        second = Client(port, classes, 200)
        second.send([second.request(["big.png"]), second.request(["big.png"])])
        wait_for(lambda: sum("too many requests." in l for l in lines) >= 2, 20)
        second.drain(1.0)
    finally:
        proc.kill()
        finish(proc, 10)
    print("requests: resident size grew %d KB; reason %r" % (grown, flood.disconnect_reason))
    drops = [l for l in lines if l.endswith("dropped: too many requests.")]
    if len(drops) != 2:
        fail("%d drop lines, not 2" % len(drops), lines)
    if flood.disconnect_reason != "too many requests" or second.disconnect_reason != "too many requests":
        fail("disconnect reasons %r %r" % (flood.disconnect_reason, second.disconnect_reason), lines)
    if sum(l.startswith("onDrop ") and l.endswith(" too many requests") for l in lines) != 2:
        fail("onDrop lines", lines)
    if grown > 20 * 1024:
        fail("the server grew by %d KB" % grown, lines)

def scenario_strings(exe, folder):
    quiet_allocator()
    proc, port, lines = start_server(exe, folder)
    try:
        classes = load_classes(folder)
        def round_of(seq, tag):
            c = Client(port, classes, seq)
            for i in range(0, 20000, 20):
                c.send([c.mapping(0, "%s%06d%s" % (tag, i + k, "t" * 40)) for k in range(20)])
                c.send([w for k in range(20) for w in (c.mapping(1, "%sCmd%06d" % (tag, i + k)), c.command([("tag", 1)]))])
            c.leave()
            want = "onDrop"
            wait_for(lambda: sum(l.startswith(want) for l in lines) >= (1 if tag == "a" else 2), 30)
            time.sleep(0.5)
        round_of(300, "a")
        before = rss_kb(proc)
        round_of(400, "b")
        grown = rss_kb(proc) - before
    finally:
        proc.kill()
        finish(proc, 10)
    unknown = sum("Unknown command." in l for l in lines)
    print("strings: resident size grew %d KB over 20,000 mappings and 20,000 commands (%d warnings)" %
          (grown, unknown))
    if unknown < 1000:
        fail("the commands did not arrive", lines)
    if grown > 3 * 1024:
        fail("the server grew by %d KB" % grown, lines)

def scenario_limit(exe, folder):
    proc, port, lines = start_server(exe, folder, "$Pref::Net::MaxConnections = 3;\n")
    try:
        classes = load_classes(folder)
        s = udp()
        wrong = handshake(s, port, 30, password="Wrong")
        kept = [Client(port, classes, 10 + i) for i in range(3)]
        full = Client(port, classes, 20, quiet_fail=True)
        kept[0].leave()
        wait_for(lambda: any(l.startswith("onDrop ") for l in lines), 10)
        again = Client(port, classes, 40, quiet_fail=True)
    finally:
        proc.kill()
        finish(proc, 10)
    def reason(reply):
        if not reply or reply[0] != 34:
            return None
        r = Reader(reply); r.u8(); r.u32()
        return r.string()
    print("limit: fourth client %r; wrong password %r; after one left %r" %
          (reason(full.reply), reason(wrong), again.reply and again.reply[0]))
    if reason(full.reply) != "CR_SERVERFULL":
        fail("the fourth client was not refused: %r" % full.reply, lines)
    if reason(wrong) != "CHR_PASSWORD":
        fail("wrong password: %r" % wrong, lines)
    if not again.reply or again.reply[0] != 36:
        fail("the place left was not taken again", lines)
    drops = [l for l in lines if l.startswith("onDrop ")]
    connects = [l for l in lines if l.startswith("onConnect ")]
    if len(drops) != 1 or len(connects) != 4:
        fail("%d onDrop and %d onConnect lines" % (len(drops), len(connects)), lines)

def packet(ptype, flags, key):
    return struct.pack("<BBI", ptype, flags, key)

def scenario_query(exe, folder):
    proc, port, lines = start_server(exe, folder, '''
$Server::GameType = "Race";
$Pref::Server::Info = "%s";
function onServerInfoQuery() { return "%s"; }
''' % ("i" * 200, "s" * 1000))
    try:
        stranger = udp()
        stranger.sendto(packet(18, 2, 1), ("127.0.0.1", port))
        unasked = receive(stranger, 1.5)
        time.sleep(1.1)
        stranger.sendto(packet(14, 0, 2), ("127.0.0.1", port))
        pong = receive(stranger, 3, 16)
        stranger.sendto(packet(18, 2, 3), ("127.0.0.1", port))
        info = receive(stranger, 3, 20)
        time.sleep(1.1)
        socks = [udp() for _ in range(10)]
        for s in socks:
            s.sendto(packet(14, 0, 4), ("127.0.0.1", port))
        answers = sum(receive(s, 0.5) is not None for s in socks)
    finally:
        proc.kill()
        finish(proc, 10)
    print("query: %s bytes answer a 6-byte info request from a stranger; %d after a ping; "
          "%d of 10 pings from one host answered" % (len(unasked) if unasked else 0, len(info or b""), answers))
    if unasked is not None:
        fail("a stranger's info request was answered with %d bytes" % len(unasked), lines)
    if not pong or not info or b"Race" not in info:
        fail("no answer after a ping: %r %r" % (pong, info and info[:40]), lines)
    if answers > 8:
        fail("%d pings of one host answered" % answers, lines)

# ---- anyone who can send a datagram -----------------------------------------------------------

def scenario_log(exe, folder):
    quiet_allocator()
    proc, port, lines = start_server(exe, folder, '''
function allow(%on) { allowConnections(%on); echo("allow " @ %on); }
function serverCmdAllow(%c, %on) { allow(%on); }
''')
    try:
        s = udp()
        c = Client(port, load_classes(folder), 5)
        # Disallow through a command from the connected client (mapped at index 0).
        c.send([c.mapping(0, "Allow")])
        command_with = lambda text: c.command([("tag", 0), ("text", text)])
        for _ in range(20):
            c.send([command_with("0")])
            if wait_for(lambda: "allow 0" in lines, 0.5):
                break
        if "allow 0" not in lines:
            fail("connections were not disallowed", lines)
        start = len(lines)
        before = rss_kb(proc)
        for i in range(100000):
            s.sendto(challenge_request(i), ("127.0.0.1", port))
            if i % 500 == 0:
                time.sleep(0.01)
        # The flood may have filled the engine's receive buffer: the command goes again until
        # it is taken.
        grown = rss_kb(proc) - before
        for _ in range(40):
            c.send([command_with("1")])
            if wait_for(lambda: "allow 1" in lines, 0.5):
                break
        refused = [l for l in lines[start:] if l.startswith("Got Connect challenge Request")]
        start = len(lines)
        for i in range(20000):
            s.sendto(challenge_request(i), ("127.0.0.1", port))
            if i % 500 == 0:
                time.sleep(0.01)
                c.drain()
        c.send([])
        summary = wait_for(lambda: any(l.startswith("... ") and "more from 127.0.0.1" in l for l in lines[start:]), 25)
        answered = [l for l in lines[start:] if l.startswith("Got Connect challenge Request")]
        # Connect requests with a wrong digest are refused before a connection exists.
        start = len(lines)
        for i in range(2000):
            s.sendto(connect_request(i, [0, 0, 0, 0]), ("127.0.0.1", port))
        for _ in range(40):
            c.send([command_with("1")])
            if wait_for(lambda: lines[start:].count("allow 1") >= 1, 0.5):
                break
        forged = [l for l in lines[start:] if l == "Got Connect Request"]
    finally:
        proc.kill()
        finish(proc, 10)
    print("log: %d lines for 100,000 refused requests, %d for 20,000 answered ones, %d for 2,000 forged "
          "connect requests; resident size grew %d KB" % (len(refused), len(answered), len(forged), grown))
    if len(refused) > 1:
        fail("%d lines for refused requests" % len(refused), lines)
    if len(forged) > 1:
        fail("%d lines for forged connect requests" % len(forged), lines)
    if len(answered) > 20:
        fail("%d lines for answered requests" % len(answered), lines)
    if not summary:
        fail("no summary line", lines)
    if grown > 4 * 1024:
        fail("the server grew by %d KB" % grown, lines)

# ---- TCP objects -------------------------------------------------------------------------------

def free_tcp_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port

def scenario_offers(exe, folder):
    port = free_tcp_port()
    proc = start_engine(exe, folder, '''
schedule(120000, 0, "quit");
$Pref::Net::BindAddress = "127.0.0.1";
$TestSeam::RemoteWaitScale = 0.5;
function Listener::onConnectRequest(%%this, %%address, %%id) { $offers++; }
function count() { echo("offers " @ $offers); }
new TCPObject(Listener);
Listener.listen(%d);
echo("listening");
''' % port)
    lines = watch_lines(proc)
    peers = []
    try:
        if not wait_for(lambda: "listening" in lines, 20):
            fail("no listener", lines)
        time.sleep(0.3)
        base = fd_count(proc)
        # Paced: the listener's backlog is short.
        held = 0
        for i in range(100):
            peers.append(socket.create_connection(("127.0.0.1", port), timeout=5))
            time.sleep(0.02)
            held = max(held, fd_count(proc) - base)
        # Connections the short backlog turned away come again with the kernel's retries.
        for _ in range(400):
            held = max(held, fd_count(proc) - base)
            if held >= 64:
                break
            time.sleep(0.05)
        time.sleep(0.5)
        held = max(held, fd_count(proc) - base)
        for p in peers:
            p.close()
        peers = []
        left = wait_for(lambda: fd_count(proc) <= base, 10)
        after_close = fd_count(proc) - base
        # Idle ones: closed when their wait (30 s, scaled to 15 s here) ends.
        for _ in range(10):
            peers.append(socket.create_connection(("127.0.0.1", port), timeout=5))
        wait_for(lambda: fd_count(proc) >= base + 10, 10)
        idle = wait_for(lambda: fd_count(proc) <= base, 40)
        after_wait = fd_count(proc) - base
        def closed(p):
            try:
                return p.recv(1) == b""
            except OSError:
                return False
        closed_by_engine = all(closed(p) for p in peers)
    finally:
        for p in peers:
            p.close()
        proc.kill()
        finish(proc, 10)
    print("offers: 100 connects held %d descriptors; %d left after the peers closed; %d after the wait" %
          (held, after_close, after_wait))
    # 64 offers, and at a given moment perhaps one more accepted only to be closed.
    if not 32 <= held <= 65:
        fail("%d descriptors held" % held, lines)
    if not left or not idle or not closed_by_engine:
        fail("offers stayed open: %d after close, %d after the wait" % (after_close, after_wait), lines)

def scenario_send(exe, folder):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    port = server.getsockname()[1]
    proc = start_engine(exe, folder, '''
schedule(120000, 0, "quit");
function T::onConnected(%%this)
{
   %%chunk = "x";
   for (%%i = 0; %%i < 14; %%i++)
      %%chunk = %%chunk @ %%chunk;
   %%ok = 0;
   for (%%i = 0; %%i < 2560; %%i++)
      if (%%this.send(%%i @ " " @ %%chunk @ "\\n"))
         %%ok++;
   echo("accepted " @ %%ok);
   %%this.disconnect();
}
new TCPObject(T);
T.connect("127.0.0.1:%d");
''' % port)
    lines = watch_lines(proc)
    try:
        server.settimeout(20)
        conn, _ = server.accept()
        if not wait_for(lambda: any(l.startswith("accepted ") for l in lines), 60):
            fail("the sends did not finish", lines)
        accepted = int([l for l in lines if l.startswith("accepted ")][0].split()[1])
        conn.settimeout(30)
        data = bytearray()
        while True:
            chunk = conn.recv(1 << 20)
            if not chunk:
                break
            data += chunk
        conn.close()
    finally:
        server.close()
        proc.kill()
        finish(proc, 10)
    got = data.split(b"\n")
    complete = got[:-1]
    print("send: %d of 2560 sends of 16 KB taken, %d lines (%.1f MB) arrived" %
          (accepted, len(complete), len(data) / 1e6))
    expected = b"x" * 16384
    for i, line in enumerate(complete):
        if line != str(i).encode() + b" " + expected:
            fail("line %d arrived wrong (%d bytes)" % (i, len(line)), lines)
    if got[-1] or len(complete) != accepted:
        fail("%d lines arrived for %d taken" % (len(complete), accepted), lines)
    if not 900 <= accepted < 2560:
        fail("%d sends taken" % accepted, lines)
    if not any("send buffer limit" in l for l in lines):
        fail("no warning for the refused sends", lines)

SCENARIOS = {"requests": scenario_requests, "strings": scenario_strings, "limit": scenario_limit,
             "query": scenario_query, "log": scenario_log, "offers": scenario_offers, "send": scenario_send}

if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as folder:
        SCENARIOS[sys.argv[2]](os.path.abspath(sys.argv[1]), folder)
    print("ok")
