"""The engine's connection packets, written from their tables, for python peers on loopback.

Bit streams fill each byte from its lowest bit; values go lowest bit first. Strings are
written raw (flag 0, 8-bit length, bytes) and read in both forms (raw or the static
Huffman code, whose frequency table is read from the engine's source).
"""
import os, re, socket, struct, subprocess, time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GAME = "Orvane Game Engine Demo"

class Writer:
    def __init__(self):
        self.bits = []
    def bit(self, v):
        self.bits.append(1 if v else 0)
        return v
    def uint(self, v, n):
        for i in range(n):
            self.bit((v >> i) & 1)
    def u8(self, v):
        self.uint(v, 8)
    def u32(self, v):
        self.uint(v & 0xFFFFFFFF, 32)
    def string(self, text):
        data = text.encode("latin-1")
        self.bit(0)
        self.uint(len(data), 8)
        for b in data:
            self.u8(b)
    def data(self):
        out = bytearray((len(self.bits) + 7) // 8)
        for i, b in enumerate(self.bits):
            if b:
                out[i >> 3] |= 1 << (i & 7)
        return bytes(out)

_huff = None

def huffman_tree():
    """Nodes (weight, child0, child1); children >= 0 are nodes, -(k+1) leaf k; root at 0."""
    global _huff
    if _huff:
        return _huff
    src = open(os.path.join(ROOT, "engine/core/bitStream.cpp")).read()
    table = src[src.index("csm_charFreqs[256] = {"):]
    table = table[table.index("{") + 1:table.index("};")]
    freqs = [int(x) for x in re.findall(r"\d+", table)]
    assert len(freqs) == 256
    leaves = [f + 1 for f in freqs]
    nodes = [None]
    work = [-(i + 1) for i in range(256)]
    weight = lambda e: nodes[e][0] if e >= 0 else leaves[-(e + 1)]
    while len(work) > 1:
        m1 = m2 = 0xFFFFFFFF
        i1 = i2 = -1
        for i, e in enumerate(work):
            w = weight(e)
            if w < m1:
                m2, i2, m1, i1 = m1, i1, w, i
            elif w < m2:
                m2, i2 = w, i
        nodes.append((m1 + m2, work[i1], work[i2]))
        lo, hi = min(i1, i2), max(i1, i2)
        work[lo] = len(nodes) - 1
        if hi != len(work) - 1:
            work[hi] = work[-1]
        work.pop()
    nodes[0] = nodes[-1]
    _huff = nodes
    return nodes

class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0
    def bit(self):
        if self.pos >= len(self.data) * 8:
            raise EOFError
        b = (self.data[self.pos >> 3] >> (self.pos & 7)) & 1
        self.pos += 1
        return b
    def uint(self, n):
        return sum(self.bit() << i for i in range(n))
    def u8(self):
        return self.uint(8)
    def u32(self):
        return self.uint(32)
    def string(self):
        compressed = self.bit()
        n = self.uint(8)
        if not compressed:
            return bytes(self.u8() for _ in range(n)).decode("latin-1")
        nodes = huffman_tree()
        out = []
        for _ in range(n):
            i = 0
            while i >= 0:
                i = nodes[i][2] if self.bit() else nodes[i][1]
            out.append(-(i + 1))
        return bytes(out).decode("latin-1")

def challenge_request(seq):
    w = Writer(); w.u8(26); w.u32(seq); return w.data()

def connect_request(seq, digest, password="", args=(), cls="GameConnection", game=GAME,
                    current=12, minimum=12, argc=None):
    w = Writer(); w.u8(32); w.u32(seq)
    for d in digest:
        w.u32(d)
    w.string(cls)
    w.u32(0); w.u32(0xFFFFFFFF)
    w.string(game); w.u32(current); w.u32(minimum); w.string(password)
    w.u32(len(args) if argc is None else argc)
    for a in args:
        w.string(a)
    return w.data()

def header(w, parity, seq, ack, ptype, ack_bytes=0, mask=0):
    w.bit(1); w.uint(parity, 1); w.uint(seq & 511, 9); w.uint(ack & 511, 9)
    w.uint(ptype, 2); w.uint(ack_bytes, 3); w.uint(mask, 8 * min(ack_bytes, 4))

def parse_header(data):
    r = Reader(data)
    r.bit()
    h = dict(parity=r.uint(1), seq=r.uint(9), ack=r.uint(9), type=r.uint(2), ack_bytes=r.uint(3))
    h["mask"] = r.uint(8 * h["ack_bytes"]) if h["ack_bytes"] <= 4 else 0
    h["reader"] = r
    return h

def udp():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    return s

def receive(sock, timeout, want=None):
    """The next datagram (of the wanted first byte, when given) within timeout, or None."""
    end = time.time() + timeout
    for _ in range(10000):
        left = end - time.time()
        if left <= 0:
            return None
        sock.settimeout(left)
        try:
            data, _ = sock.recvfrom(2048)
        except socket.timeout:
            return None
        if want is None or (data and data[0] == want):
            return data
    return None

def engine_env(folder):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env["HOME"] = folder
    env["XDG_RUNTIME_DIR"] = folder
    env["XDG_DATA_HOME"] = os.path.join(folder, ".local/share")
    return env

def start_engine(exe, folder, script):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "main.cs"), "w") as f:
        f.write(script)
    return subprocess.Popen([exe], cwd=folder, env=engine_env(folder), stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT)

def finish(proc, timeout=60):
    """Waits for the engine to end (killing it after timeout); all it printed."""
    pump = getattr(proc, "pump", None)
    if pump:
        # Its output has a reader already (watch_lines): reading here too would take lines
        # from under it, so the reader is left to read up to the end.
        try:
            proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        pump.join(timeout)
        return "\n".join(proc.lines)
    try:
        out, _ = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, _ = proc.communicate()
    return out.decode("latin-1")

def free_udp_port():
    s = udp()
    port = s.getsockname()[1]
    s.close()
    return port

def handshake(sock, port, seq, **kw):
    """Challenge and connect; the reply datagram (type 34 or 36) or None."""
    sock.sendto(challenge_request(seq), ("127.0.0.1", port))
    reply = receive(sock, 5, 30)
    if not reply:
        return None
    r = Reader(reply); r.u8(); r.u32()
    digest = [r.u32() for _ in range(4)]
    sock.sendto(connect_request(seq, digest, **kw), ("127.0.0.1", port))
    for _ in range(20):
        data = receive(sock, 5)
        if data is None or data[0] in (34, 36):
            return data
    return None

class EventWriters:
    """Writers of the events a python client puts in its data packets; needs `classes`
    (name: (id, width), from netListEventClasses)."""
    def cls(self, w, name):
        ident, width = self.classes[name]
        w.uint(ident, width)

    def mapping(self, index, text):
        def write(w):
            self.cls(w, "NetStringEvent"); w.uint(index, 5); w.bit(0); w.string(text)
        return write

    def request(self, names):
        def write(w):
            self.cls(w, "FileDownloadRequestEvent")
            w.uint(len(names), 5)
            for n in names:
                w.bit(0); w.string(n)
        return write

    def control(self, kind, sequence):
        def write(w):
            self.cls(w, "ConnectionMessageEvent"); w.u32(sequence); w.uint(kind, 3); w.uint(0, 13)
        return write

    def command(self, args, count=None):
        """args: ("tag", index) or ("text", text)."""
        def write(w):
            self.cls(w, "RemoteCommandEvent")
            w.uint(len(args) if count is None else count, 5)
            for kind, value in args:
                if kind == "tag":
                    w.uint(2, 2); w.uint(value, 5)
                else:
                    w.uint(1, 2); w.bit(0); w.string(value)
        return write

SERVER = '''
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Server::Password = "Secret";
if (!setNetPort(%d)) { echo("no port"); quit(); }
function GameConnection::onConnect(%%this, %%a) { echo("onConnect " @ %%this); }
function GameConnection::onConnectRequest(%%this, %%addr) { echo("onConnectRequest " @ %%addr); return ""; }
function GameConnection::onDrop(%%this, %%r) { echo("onDrop " @ %%this @ " " @ %%r); }
function serverCmdQuit(%%c) { quit(); }
echo("ready");
'''

def wait_ready(proc, port):
    """Waits until a challenge request is answered (the engine has opened its port)."""
    s = udp()
    for _ in range(100):
        s.sendto(challenge_request(1), ("127.0.0.1", port))
        if receive(s, 0.2, 30):
            s.close()
            return True
        if proc.poll() is not None:
            break
    s.close()
    return False

def watch_lines(proc):
    """A list that a thread fills with the engine's output lines as they come; after
    finish(proc) it holds them all."""
    import threading
    lines = []
    def pump():
        for raw in proc.stdout:
            lines.append(raw.decode("latin-1").rstrip("\n"))
    proc.lines = lines
    proc.pump = threading.Thread(target=pump, daemon=True)
    proc.pump.start()
    return lines
