#!/usr/bin/env python3
"""Hostile peers against a real engine server on 127.0.0.1.

    hostile.py ORVANE

- Connect requests naming SimObject, NetConnection, ScriptObject, an unknown class and a
  255-character name get no answer and create no object.
- After a real handshake: a repeated ordered event runs once; a never-mapped tag index
  expands to "<NULL>"; a command claiming 31 arguments, an unregistered event class id and a
  control message only a server may send each end their connection with "Client %d packet
  error: ..."; a later client keeps working.
- Download requests for "main.cs", "prefs.cs", "console.log" (all present or possible in the
  server's folder) and names of 255 characters are answered as missing files: nothing is
  sent, and the connection keeps working. A request claiming 31 names of 255 characters
  (more than a datagram holds) ends its connection with the packet error.
"""
import glob, os, sys, tempfile, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netwire import *

def fail(what, out=""):
    print("FAILED:", what)
    print(out)
    sys.exit(1)

SCRIPT = '''
schedule(40000, 0, "quit");
function serverCmdPing(%%client, %%a) { echo("ping " @ %%client @ " [" @ %%a @ "]"); }
function serverCmdDone(%%client) { quit(); }
%%f = new FileObject();
%%f.openForWrite("classes.txt");
%%f.writeLine(netListEventClasses());
%%f.close();
''' + SERVER

class Client(EventWriters):
    """A connected python client that writes data packets with event parts."""
    def __init__(self, port, classes, seq):
        self.port, self.classes = port, classes
        self.sock = udp()
        reply = handshake(self.sock, port, seq, password="Secret")
        if not reply or reply[0] != 36:
            fail("handshake: %r" % reply)
        self.parity = seq & 1
        self.seq = 0
        self.peer_seq = 0

    def drain(self):
        for _ in range(500):
            data = receive(self.sock, 0.05)
            if data is None:
                return
            if data[0] & 1:
                self.peer_seq = max(self.peer_seq, parse_header(data)["seq"])

    def send(self, events):
        """events: list of (sequence, writer function) of ordered events."""
        self.drain()
        self.seq += 1
        w = Writer()
        header(w, self.parity, self.seq, self.peer_seq, 0)
        w.bit(0); w.bit(0)          # no rate blocks
        w.bit(0)                    # no unordered events
        for sequence, write in events:
            w.bit(1); w.bit(0); w.uint(sequence & 127, 7)
            write(w)
        w.bit(0)
        self.sock.sendto(w.data(), ("127.0.0.1", self.port))

def main(exe, folder):
    port = free_udp_port()
    proc = start_engine(exe, folder, SCRIPT % port)
    try:
        if not wait_ready(proc, port):
            fail("the engine did not answer", finish(proc, 5))
        classes = {}
        # Written files land under the data folder.
        found = glob.glob(os.path.join(folder, ".local/share/**/classes.txt"), recursive=True)
        if not found:
            fail("no class list")
        for line in open(found[0]).read().split("\n"):
            parts = line.split()
            if len(parts) == 3:
                classes[parts[0]] = (int(parts[1]), int(parts[2]))

        first = Client(port, classes, 100)
        for name in ["SimObject", "NetConnection", "ScriptObject", "NoSuchClass", "C" * 255]:
            s = udp()
            reply = handshake(s, port, 9, cls=name, password="Secret")
            if reply is not None:
                fail("class %s got an answer %r" % (name[:20], reply))
            s.close()
        second = Client(port, classes, 200)

        # Mapping 0 = "Ping"; the command runs once though its sequence comes twice.
        first.send([(0, first.mapping(0, "Ping")), (1, first.command([("tag", 0), ("text", "once")]))])
        first.send([(1, first.command([("tag", 0), ("text", "once")]))])
        # Tag index 7 was never mapped.
        first.send([(2, first.command([("tag", 0), ("tag", 7)]))])
        # 31 arguments claimed: the connection ends.
        first.send([(3, first.command([("tag", 0)], count=31))])

        second.send([(0, second.mapping(0, "Ping"))])
        bad_class = Writer()
        second.send([(1, lambda w: w.uint((1 << classes["NetStringEvent"][1]) - 1, classes["NetStringEvent"][1]))])

        third = Client(port, classes, 300)
        third.send([(0, third.mapping(0, "Ping")), (1, third.command([("tag", 0), ("text", "still")]))])
        third.send([])
        # A control message that only a server sends: the connection ends.
        fourth = Client(port, classes, 400)
        fourth.send([(0, fourth.control(5, 1 << 31))])
        third.send([(2, third.request(["main.cs", "prefs.cs", "console.log"]))])
        third.send([(3, third.request(["%02d" % i + "n" * 253 for i in range(5)]))])
        # 31 names of 255 characters cannot fit a datagram: the cut packet ends its connection.
        fifth = Client(port, classes, 500)
        fifth.send([(0, fifth.request(["%02d" % i + "m" * 253 for i in range(31)]))])
        third.send([(4, third.control(1, 12345))])
        time.sleep(1)
        third.send([(5, third.command([("tag", 0), ("text", "after requests")]))])
        time.sleep(1)
        third.send([(6, third.mapping(1, "Done")), (7, third.command([("tag", 1)]))])
        for _ in range(20):
            if proc.poll() is not None:
                break
            time.sleep(0.5)
            third.send([])
    finally:
        out = finish(proc, 40)
    pings = [l for l in out.splitlines() if l.startswith("ping ")]
    if len([l for l in pings if "[once]" in l]) != 1:
        fail("the repeated event ran %d times" % len([l for l in pings if "[once]" in l]), out)
    if not any("<NULL>" in l for l in pings):
        fail("no <NULL> expansion", out)
    errors = [l for l in out.splitlines() if "packet error: Invalid packet." in l]
    if len(errors) != 4:
        fail("%d packet errors, not 4" % len(errors), out)
    for name in ["main.cs", "prefs.cs", "console.log"] + ["%02d" % i + "n" * 253 for i in range(5)]:
        if out.count("No such file '%s'." % name) != 1:
            fail("the request for %s was not refused once" % name[:20], out)
    if "Sending file" in out:
        fail("a file was sent", out)
    if not any("[after requests]" in l for l in pings):
        fail("the requesting client stopped working", out)
    if not any("[still]" in l for l in pings):
        fail("a later client stopped working", out)
    connects = [int(l.split()[1]) for l in out.splitlines() if l.startswith("onConnect ")]
    if len(connects) != 5 or connects[1] != connects[0] + 1:
        fail("objects were created for the bad requests: %r" % connects, out)

if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as folder:
        main(os.path.abspath(sys.argv[1]), folder)
    print("ok")
