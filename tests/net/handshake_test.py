#!/usr/bin/env python3
"""The challenge handshake and connected headers of a real engine, driven by python peers on
127.0.0.1 that speak the packet tables.

    handshake_test.py ORVANE SCENARIO

Scenarios:
  server    challenge replies, digests, accept and refusals, header checks and ping.
  closed    after allowConnections(0) a challenge request is logged and not answered.
  silent    connecting to a silent port sends five challenge requests 2.5 s apart, then
            "onConnectRequestTimedOut".
"""
import os, sys, tempfile, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netwire import *

def fail(what, out=""):
    print("FAILED:", what)
    print(out)
    sys.exit(1)

def scenario_server(exe, folder):
    port = free_udp_port()
    proc = start_engine(exe, folder, 'schedule(30000, 0, "quit");\n' + SERVER % port)
    try:
        if not wait_ready(proc, port):
            fail("the engine did not answer", finish(proc, 5))
        a, b = udp(), udp()
        a.sendto(challenge_request(0x1234), ("127.0.0.1", port))
        r1 = receive(a, 5, 30)
        if not r1 or len(r1) != 21 or Reader(r1[1:5]).u32() != 0x1234:
            fail("type 30 of 21 bytes echoing the sequence: %r" % r1)
        a.sendto(challenge_request(0x1234), ("127.0.0.1", port))
        r2 = receive(a, 5, 30)
        b.sendto(challenge_request(0x1234), ("127.0.0.1", port))
        r3 = receive(b, 5, 30)
        if r1 != r2 or r3 is None or r3[5:] == r1[5:]:
            fail("digests: same request same digest, other port another")

        refusals = [("secret", (), "CHR_PASSWORD"),
                    ("Secret", tuple(str(i) for i in range(17)), "CR_INVALID_ARGS")]
        for password, args, want in refusals:
            s = udp()
            reply = handshake(s, port, 77, password=password, args=args)
            if not reply or reply[0] != 34:
                fail("refusal %s: %r" % (want, reply))
            r = Reader(reply); r.u8()
            if r.u32() != 77 or r.string() != want:
                fail("refusal text %s" % want)
            s.close()

        c = udp()
        reply = handshake(c, port, 500, password="Secret", args=("x",))
        if not reply or reply[0] != 36 or len(reply) != 9:
            fail("accept: %r" % reply)
        r = Reader(reply); r.u8()
        if r.u32() != 500 or r.u32() != 12:
            fail("accept carries the sequence and 12")
        parity = 500 & 1

        # Bad headers that would otherwise be accepted (sequence 1 is new).
        bad = [dict(parity=parity, ptype=0, ack_bytes=5), dict(parity=parity, ptype=3),
               dict(parity=parity ^ 1, ptype=0), dict(parity=parity, ptype=0, ack=40)]
        for b in bad:
            w = Writer()
            header(w, b["parity"], 1, b.get("ack", 0), b["ptype"], b.get("ack_bytes", 0))
            w.uint(0, 40)
            c.sendto(w.data(), ("127.0.0.1", port))
        # A ping (repeating our sequence 0): the engine answers at once with an ack that
        # repeats its last data sequence; none of the bad packets moved its highest received.
        w = Writer(); header(w, parity, 0, 0, 1)
        c.sendto(w.data(), ("127.0.0.1", port))
        last_data, ack = None, None
        for _ in range(200):
            data = receive(c, 3)
            if data is None:
                break
            if not data[0] & 1:
                continue
            h = parse_header(data)
            if h["ack"] != 0:
                fail("a bad header was accepted: engine acknowledges %d" % h["ack"])
            if h["type"] == 0:
                last_data = h["seq"]
            elif h["type"] == 2:
                ack = h
                break
        if not ack or last_data is None or ack["seq"] != last_data:
            fail("ping answered with an ack repeating %r: %r" % (last_data, ack and ack["seq"]))

        # A good data packet: an empty event part; the engine then acknowledges 1.
        w = Writer(); header(w, parity, 1, 0, 0); w.bit(0); w.bit(0); w.bit(0); w.bit(0)
        c.sendto(w.data(), ("127.0.0.1", port))
        for _ in range(200):
            data = receive(c, 3)
            if data is None or (data[0] & 1 and parse_header(data)["ack"] == 1):
                break
        if data is None:
            fail("a good packet was not acknowledged")
    finally:
        out = finish(proc, 40)
    for line in ["onConnectRequest IP:127.0.0.1:%d" % c.getsockname()[1], "onConnect "]:
        if line not in out:
            fail("missing: " + line, out)

def scenario_closed(exe, folder):
    port = free_udp_port()
    proc = start_engine(exe, folder, 'schedule(40000, 0, "quit");\n' + SERVER % port +
                        'allowConnections(0);\n')
    lines = watch_lines(proc)
    s = udp()
    want = "Got Connect challenge Request from IP:127.0.0.1:%d" % s.getsockname()[1]
    got = None
    for _ in range(150):
        s.sendto(challenge_request(5), ("127.0.0.1", port))
        got = got or receive(s, 0.2, 30)
        if want in lines or proc.poll() is not None:
            break
    time.sleep(0.5)
    got = got or receive(s, 0.5, 30)
    proc.kill()
    proc.wait()
    if got:
        fail("answered with connections disallowed")
    if want not in lines:
        fail("the request was not logged", "\n".join(lines))

def scenario_silent(exe, folder):
    s = udp()
    port = s.getsockname()[1]
    proc = start_engine(exe, folder, '''
schedule(30000, 0, "quit");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
function GameConnection::onConnectRequestTimedOut(%%this) { echo("onConnectRequestTimedOut"); quit(); }
function go() { $c = new GameConnection(); $c.connect("127.0.0.1:%d"); }
// Connect once the main loop runs: the resend clock is the game clock.
schedule(1000, 0, go);
''' % port)
    times = []
    for _ in range(10):
        data = receive(s, 10 if not times else 5, 26)
        if data is None:
            break
        times.append(time.time())
    out = finish(proc, 40)
    if len(times) != 5:
        fail("%d challenge requests, not 5" % len(times), out)
    gaps = [b - a for a, b in zip(times, times[1:])]
    # The engine spaces them by its game clock; a little scheduling jitter is allowed for.
    if min(gaps) < 2.3:
        fail("resends closer than 2.5 s: %r" % gaps)
    if "onConnectRequestTimedOut" not in out:
        fail("no onConnectRequestTimedOut", out)

if __name__ == "__main__":
    exe, scenario = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        globals()["scenario_" + scenario](exe, folder)
    print("ok")
