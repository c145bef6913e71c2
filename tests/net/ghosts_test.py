#!/usr/bin/env python3
"""Ghosting and downloads between two engine processes on 127.0.0.1.

    ghosts_test.py ORVANE SCENARIO

loss    50 SimpleNetObjects, ghosting active, setSimulatedNetParams(0.3, 80) on both ends;
        1,000 setMessage calls at random over 10 s, each text naming its object; 3 s after
        the last, each object's last "Got message" on the client is its server text.
relay   the same with no simulated loss: a python UDP relay between the engines drops 30%
        of the datagrams each way (loss below the engine).
files   ghost-always test objects naming files of 64, 2016 and 0 bytes that the client
        lacks: the client downloads them (one "onFileChunkReceived" with 63 of 64, 32
        chunks for 2016, the empty file completes) and registers the objects; the saved
        files equal the server's. Names that must not be written ("../../x.png",
        "a\\..\\..\\x.png", an absolute name, "x.cs") are refused, nothing is written, and
        the connection ends with the saved error.
"""
import filecmp, os, random, re, socket, select, sys, tempfile, threading, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netwire import *

def fail(what, *outs):
    print("FAILED:", what)
    for o in outs:
        print(o[-6000:])
    sys.exit(1)

LOSS_SERVER = '''
schedule(90000, 0, "quit");
$Pref::Net::BindAddress = "127.0.0.1";
if (!setNetPort(%(port)d)) { echo("no port"); quit(); }
for (%%i = 0; %%i < 50; %%i++)
   $obj[%%i] = new SimpleNetObject();
function GameConnection::onConnect(%%this)
{
   $client = %%this;
   if (%(simulate)d) %%this.setSimulatedNetParams(0.3, 80);
   %%this.activateGhosting();
}
function GameConnection::onGhostAlwaysObjectsReceived(%%this)
{
   echo("ghost-always objects registered");
   for (%%k = 0; %%k < 1000; %%k++)
      schedule(getRandom(0, 10000), 0, "change", %%k);
}
function change(%%k)
{
   %%o = $obj[getRandom(0, 49)];
   $last[%%o] = "obj " @ %%o @ " change " @ %%k;
   %%o.setMessage($last[%%o]);
   $changes++;
   if ($changes == 1000)
      schedule(3000, 0, "report");
}
function report()
{
   for (%%i = 0; %%i < 50; %%i++)
   {
      %%o = $obj[%%i];
      echo("final " @ %%o @ " [" @ $last[%%o] @ "]");
   }
   commandToClient($client, 'Done');
   schedule(1500, 0, "quit");
}
'''

LOSS_CLIENT = '''
schedule(85000, 0, "quit");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
function GameConnection::onConnectionAccepted(%%this) { echo("accepted"); if (%(simulate)d) %%this.setSimulatedNetParams(0.3, 80); }
function clientCmdDone() { echo("ghosts " @ $c.getGhostsActive()); quit(); }
$c = new GameConnection();
$c.connect("127.0.0.1:%(port)d");
'''

def relay(listen_port, server_port, stop, counts):
    """Forwards datagrams between one client and the server, dropping 30% each way."""
    rng = random.Random(7)
    front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    front.bind(("127.0.0.1", listen_port))
    back = udp()
    client = None
    end = time.time() + 100
    while not stop.is_set() and time.time() < end:
        ready, _, _ = select.select([front, back], [], [], 0.1)
        for s in ready:
            data, addr = s.recvfrom(2048)
            if s is front:
                client = addr
                target, via = ("127.0.0.1", server_port), back
            else:
                if client is None:
                    continue
                target, via = client, front
            counts[0] += 1
            if rng.random() < 0.3:
                counts[1] += 1
                continue
            via.sendto(data, target)
    front.close()
    back.close()

def loss(exe, folder, through_relay):
    port = free_udp_port()
    server = start_engine(exe, os.path.join(folder, "server"), LOSS_SERVER % {"port": port, "simulate": 0 if through_relay else 1})
    if not wait_ready(server, port):
        fail("the server did not answer", finish(server, 5))
    target = port
    stop = threading.Event()
    counts = [0, 0]
    if through_relay:
        print("loss below the engine: a python UDP relay dropping 30% each way (no netem here)")
        target = free_udp_port()
        t = threading.Thread(target=relay, args=(target, port, stop, counts), daemon=True)
        t.start()
    client = start_engine(exe, os.path.join(folder, "client"), LOSS_CLIENT % {"port": target, "simulate": 0 if through_relay else 1})
    cout = finish(client, 100)
    sout = finish(server, 100)
    stop.set()
    if through_relay:
        print("relay: %d datagrams, %d dropped" % tuple(counts))
        if counts[0] == 0 or not (0.2 < counts[1] / counts[0] < 0.4):
            fail("the relay did not drop about 30%", cout, sout)
    finals = dict(re.findall(r"^final (\d+) \[(.*)\]$", sout, re.M))
    if len(finals) != 50:
        fail("server report", sout)
    last = {}
    for text in re.findall(r"^Got message: (.*)$", cout, re.M):
        m = re.match(r"obj (\d+) change", text)
        if m:
            last[m.group(1)] = text
    wrong = [(i, finals[i], last.get(i)) for i in finals if finals[i] and last.get(i) != finals[i]]
    if wrong:
        fail("ghosts differ from their objects: %r" % wrong[:5], cout, sout)
    if "ghosts 50" not in cout:
        fail("the client does not hold 50 ghosts", cout)
    print("%d objects consistent after %d updates" % (len(finals), len(re.findall("^Got message", cout, re.M))))

FILES_SERVER = '''
schedule(60000, 0, "quit");
$Pref::Net::BindAddress = "127.0.0.1";
if (!setNetPort(%(port)d)) { echo("no port"); quit(); }
function GameConnection::onConnect(%%this, %%names)
{
   while (isObject(TestFileGhost)) TestFileGhost.delete();
   for (%%i = 0; %%i < getFieldCount(%%names); %%i++)
      new TestFileGhost(TestFileGhost) { fileName = getField(%%names, %%i); };
   %%this.activateGhosting();
}
function GameConnection::onGhostAlwaysObjectsReceived(%%this) { echo("server: registered"); }
function serverCmdQuit(%%c) { quit(); }
'''

FILES_CLIENT = '''
schedule(55000, 0, "quit");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
$names[0] = "data/small.png\tdata/full.png\tdata/empty.png";
$names[1] = "../../x.png";
$names[2] = "a\\\\..\\\\..\\\\x.png";
$names[3] = "%(absolute)s";
$names[4] = "data/x.cs";
$next = 0;
function onFileChunkReceived(%%name, %%got, %%size) { echo("chunk " @ %%name @ " " @ %%got @ " " @ %%size); }
function onGhostAlwaysStarted(%%n) { echo("start " @ %%n); }
function next()
{
   if ($next == 5) { commandToServer('Quit'); schedule(500, 0, "quit"); return; }
   echo("round " @ $next);
   $c = new GameConnection();
   $c.setConnectArgs($names[$next]);
   $c.connect("127.0.0.1:%(port)d");
   $next++;
}
function GameConnection::onConnectionError(%%this, %%text) { echo("error " @ %%text); schedule(200, 0, "next"); }
function GameConnection::onConnectionAccepted(%%this) { schedule(4000, 0, "done", %%this); }
function done(%%c)
{
   if (!isObject(%%c)) return;
   echo("ghosts " @ %%c.getGhostsActive());
   %%c.delete();
   schedule(200, 0, "next");
}
next();
'''

def files(exe, folder):
    port = free_udp_port()
    sdir = os.path.join(folder, "server")
    os.makedirs(os.path.join(sdir, "data"))
    rng = random.Random(3)
    sizes = {"small.png": 64, "full.png": 2016, "empty.png": 0}
    for name, size in sizes.items():
        with open(os.path.join(sdir, "data", name), "wb") as f:
            f.write(bytes(rng.randrange(256) for _ in range(size)))
    # Files the bad names could reach, were they written.
    absolute = os.path.join(folder, "abs.png")
    server = start_engine(exe, sdir, FILES_SERVER % {"port": port})
    if not wait_ready(server, port):
        fail("the server did not answer", finish(server, 5))
    cdir = os.path.join(folder, "client")
    client = start_engine(exe, cdir, FILES_CLIENT % {"port": port, "absolute": absolute})
    cout = finish(client, 60)
    sout = finish(server, 60)
    for name in sizes:
        got = os.path.join(cdir, "data", name)
        if not os.path.isfile(got) or not filecmp.cmp(got, os.path.join(sdir, "data", name), shallow=False):
            fail("download of %s" % name, cout, sout)
    chunks = re.findall(r"^chunk (\S+) (\d+) (\d+)$", cout, re.M)
    small = [c for c in chunks if c[0] == "data/small.png"]
    full = [c for c in chunks if c[0] == "data/full.png"]
    if small != [("data/small.png", "63", "64")]:
        fail("64 bytes: %r" % small, cout)
    if len(full) != 31 or full[-1][1] != str(31 * 63):
        fail("2016 bytes: %d partial chunks" % len(full), cout)
    if "ghosts 3" not in cout or "TestFileGhost added with data/empty.png (files downloaded)" not in cout:
        fail("objects registered after the downloads", cout)
    for bad in ["../../x.png", "a\\..\\..\\x.png", absolute, "data/x.cs"]:
        if "Refusing to download file %s." % bad not in cout:
            fail("no refusal of %s" % bad, cout)
    if cout.count("error ") != 4:
        fail("each bad name ends its connection", cout)
    for stray in [os.path.join(folder, "x.png"), os.path.join(os.path.dirname(folder), "x.png"), absolute,
                  os.path.join(cdir, "data", "x.cs"), os.path.join(cdir, "x.png")]:
        if os.path.exists(stray):
            fail("a file was written: " + stray, cout)
    print("downloads ok")

if __name__ == "__main__":
    exe, scenario = os.path.abspath(sys.argv[1]), sys.argv[2]
    # The bad names climb two folders from the client's: the run gets a folder of its own
    # inside the scratch one, so whatever they could reach lies inside it too (and a file
    # another program left in /tmp changes nothing).
    with tempfile.TemporaryDirectory() as top:
        folder = os.path.join(top, "run")
        os.mkdir(folder)
        if scenario == "files":
            files(exe, folder)
        else:
            loss(exe, folder, scenario == "relay")
    print("ok")
