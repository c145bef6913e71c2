#!/usr/bin/env python3
"""The server browser and the query answers, with python fake masters on 127.0.0.1.

    query_test.py ORVANE SCENARIO

server  a server engine: startHeartbeat sends type 22 (key = query number << 16) to its
        master; type 10 from the master's port gets type 12 with player ids 11, 22, 0, 0, 0
        ($Server::GuidList "11\\t22", 5 players), from another port nothing; pings and info
        queries are answered at most 4 a second per address; once the server's type is
        "SinglePlayer" pings go unanswered; garbage is dropped.
client  a client engine and a server engine: a silent master in the client's region gets
        three type-6 requests about 2 s apart, then "Server list request to %s timed out."
        and the next master is asked; it sends a 3-packet list, dropping packets 1 and 3
        once, and answers the re-requests; every listed server is pinged, the live one is
        queried and the query ends "done" with one server. Answers from addresses never
        pinged, a list packet claiming 65535 servers in 14 bytes and 1500 bytes of garbage
        change nothing. A second query wanting at most 2 players filters the server (5
        players) out. With no master left the query ends at once, and querySingleServer
        then ends with "done".
"""
import os, re, socket, struct, sys, tempfile, threading, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netwire import *

def fail(what, *outs):
    print("FAILED:", what)
    for o in outs:
        print(o[-8000:])
    sys.exit(1)

def packet(ptype, flags, key, body=b""):
    return struct.pack("<BBI", ptype, flags, key) + body

def counted(data, pos):
    n = data[pos]
    return data[pos + 1:pos + 1 + n].decode("latin-1"), pos + 1 + n

SERVER_SCRIPT = '''
schedule(60000, 0, "quit");
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Master0 = "2:127.0.0.1:%(master)d";
$Server::GuidList = "11\\t22";
$Server::PlayerCount = 5;
$Server::GameType = "Race";
$Server::MissionType = "Laps";
$Server::MissionName = "city.mis";
$Pref::Server::Name = "Test Server";
$Pref::Server::MaxPlayers = 16;
$Pref::Server::Info = "welcome";
function onServerInfoQuery() { if ($singleAfterQuery) $Server::ServerType = "SinglePlayer"; return "state text"; }
if (!setNetPort(%(port)d)) { echo("no port"); quit(); }
%(extra)s
echo("ready");
'''

def server_scenario(exe, folder):
    port, mport = free_udp_port(), free_udp_port()
    master = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    master.bind(("127.0.0.1", mport))
    server = start_engine(exe, os.path.join(folder, "server"),
                          SERVER_SCRIPT % {"port": port, "master": mport, "extra": "startHeartbeat(); $singleAfterQuery = 1; function serverCmdX() {}"})
    lines = watch_lines(server)
    beat = receive(master, 20)
    if not beat or beat[0] != 22:
        fail("no heartbeat: %r" % beat, "\n".join(lines))
    if struct.unpack("<I", beat[2:6])[0] & 0xFFFF:
        fail("heartbeat key %r" % beat[2:6])
    master.sendto(packet(10, 0, 77), ("127.0.0.1", port))
    reply = receive(master, 5, 12)
    if not reply:
        fail("no answer to the master's info request", "\n".join(lines))
    pos = 6
    gametype, pos = counted(reply, pos)
    missiontype, pos = counted(reply, pos)
    maxp, region, version, status, bots, cpu, count = struct.unpack("<BIIBBIB", reply[pos:pos + 16])
    pos += 16
    ids = list(struct.unpack("<%dI" % count, reply[pos:pos + 4 * count]))
    if (gametype, missiontype, maxp, version, count, ids) != ("Race", "Laps", 16, 1430, 5, [11, 22, 0, 0, 0]):
        fail("type 12: %r" % ((gametype, missiontype, maxp, version, count, ids),))
    other = udp()
    other.sendto(packet(10, 0, 78), ("127.0.0.1", port))
    if receive(other, 1.5) is not None:
        fail("a type-10 request from another port was answered")
    # Ten pings at once: at most four answers.
    for i in range(10):
        other.sendto(packet(14, 0, 100 + i), ("127.0.0.1", port))
    answers = []
    while True:
        r = receive(other, 0.5)
        if r is None:
            break
        answers.append(r)
    if not 1 <= len(answers) <= 4 or any(a[0] != 16 for a in answers):
        fail("rate of ping answers: %d" % len(answers), "\n".join(lines))
    if struct.unpack("<I", answers[0][2:6])[0] != 100:
        fail("the ping answer does not echo the key")
    # The offline flag gets nothing.
    time.sleep(1.1)
    other.sendto(packet(14, 1, 5), ("127.0.0.1", port))
    if receive(other, 1) is not None:
        fail("an offline ping was answered")
    other.sendto(packet(18, 2, 9), ("127.0.0.1", port))
    info = receive(other, 3, 20)
    if not info or b"Race" not in info or b"state text" not in info:
        fail("info answer %r" % info)
    time.sleep(1.1)
    other.sendto(packet(14, 0, 6), ("127.0.0.1", port))
    if receive(other, 1.5) is not None:
        fail("a single-player server answered a ping")
    # Garbage of every type is dropped; the server keeps answering its master.
    for t in range(0, 23, 2):
        other.sendto(bytes([t]) + bytes(range(256)) * 5 + bytes(220), ("127.0.0.1", port))
        other.sendto(bytes([t, 0]), ("127.0.0.1", port))
    master.sendto(packet(10, 0, 79), ("127.0.0.1", port))
    if not receive(master, 5, 12):
        fail("no answer to the master after garbage", "\n".join(lines))
    server.kill()
    finish(server, 10)
    out = "\n".join(lines)
    if "Received info request from a master server [IP:127.0.0.1:%d]." % mport not in out:
        fail("master info request not logged", out)
    if "Sending heartbeat to master server [IP:127.0.0.1:%d]" % mport not in out:
        fail("heartbeat not logged", out)

CLIENT_SCRIPT = '''
schedule(70000, 0, "quit");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
$pref::Net::RegionMask = 1;
$Pref::Master0 = "2:127.0.0.1:%(good)d";
$Pref::Master1 = "1:127.0.0.1:%(silent)d";
$Pref::Master2 = "0:127.0.0.1:1";
$Pref::Master3 = "1:nowhere.invalid:5";
$round = 0;
function onServerQueryStatus(%%status, %%message, %%value)
{
   echo("status " @ %%status @ " [" @ %%message @ "] " @ %%value);
   if (%%status !$= "done")
      return;
   $round++;
   if ($round == 1)
   {
      for (%%i = 0; %%i < getServerCount(); %%i++)
      {
         setServerInfo(%%i);
         echo("server " @ $ServerInfo::Address @ " name " @ $ServerInfo::Name @ " game " @ $ServerInfo::GameType @ " mission " @ $ServerInfo::MissionName @ " players " @ $ServerInfo::PlayerCount @ "/" @ $ServerInfo::MaxPlayers @ " version " @ $ServerInfo::Version @ " info " @ $ServerInfo::Info @ " state " @ $ServerInfo::State);
      }
      echo("out of range: " @ setServerInfo(5));
      // Again from the answering master, at most 2 players wanted.
      for (%%i = 1; %%i < 4; %%i++) $Pref::Master[%%i] = "";
      queryMasterServer(0, "Any", "Any", 0, 2, 16, 4294967295, 0, 0, 0);
   }
   else if ($round == 2)
   {
      $Pref::Master0 = "";
      queryMasterServer(0, "Any", "Any", 0, 255, 16, 4294967295, 0, 0, 0);
   }
   else if ($round == 3)
      querySingleServer("127.0.0.1:%(server)d", 0);
   else
      quit();
}
queryMasterServer(0, "Any", "Any", 0, 255, 16, 4294967295, 0, 0, 0);
'''

def fake_masters(silent_port, good_port, server_port, dead_ports, log, stop):
    silent = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    silent.bind(("127.0.0.1", silent_port))
    good = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    good.bind(("127.0.0.1", good_port))
    lists = {0: [("127.0.0.1", server_port), ("127.0.0.1", dead_ports[0]), ("0.0.0.0", 0)],
             2: [("127.0.0.1", dead_ports[1]), ("127.0.0.1", 0)]}
    def list_packet(key, index):
        body = struct.pack("<BBH", index, 3, len(lists[index]))
        for ip, p in lists[index]:
            body += socket.inet_aton(ip) + struct.pack("<H", p)
        return packet(8, 0, key, body)
    start = time.time()
    import select
    while not stop.is_set() and time.time() - start < 60:
        ready, _, _ = select.select([silent, good], [], [], 0.1)
        for s in ready:
            data, addr = s.recvfrom(2048)
            if data[0] != 6:
                continue
            key = struct.unpack("<I", data[2:6])[0]
            index = data[6]
            log.append((time.time() - start, "silent" if s is silent else "good", index, data))
            if s is good:
                if index == 255:
                    # Packets 1 and 3 are lost the first time; packet 2 claims 65535
                    # servers in 14 bytes; strays and garbage come first.
                    good.sendto(packet(8, 0, key ^ 0x5555, struct.pack("<BBH", 0, 1, 65535)), addr)
                    good.sendto(packet(16, 0, 1234), addr)
                    good.sendto(bytes([20]) + bytes(range(256)) * 5 + bytes(219), addr)
                    good.sendto(packet(8, 0, key, struct.pack("<BBH", 1, 3, 65535) + bytes(8))[:14], addr)
                else:
                    good.sendto(list_packet(key, index), addr)
    silent.close()
    good.close()

def client_scenario(exe, folder):
    sport = free_udp_port()
    server = start_engine(exe, os.path.join(folder, "server"),
                          SERVER_SCRIPT % {"port": sport, "master": 1, "extra": ""})
    if not wait_ready(server, sport):
        fail("the server did not answer", finish(server, 5))
    silent, good = free_udp_port(), free_udp_port()
    dead = [free_udp_port(), free_udp_port()]
    log, stop = [], threading.Event()
    t = threading.Thread(target=fake_masters, args=(silent, good, sport, dead, log, stop), daemon=True)
    t.start()
    client = start_engine(exe, os.path.join(folder, "client"),
                          CLIENT_SCRIPT % {"good": good, "silent": silent, "server": sport})
    cout = finish(client, 80)
    stop.set()
    server.kill()
    finish(server, 5)
    silent_times = [e[0] for e in log if e[1] == "silent"]
    if len(silent_times) != 3:
        fail("the silent master got %d requests" % len(silent_times), cout)
    gaps = [b - a for a, b in zip(silent_times, silent_times[1:])]
    if any(not 1.5 < g < 3.0 for g in gaps):
        fail("request gaps %r" % gaps, cout)
    want = [
        "Bad master server address: 0:127.0.0.1:1",
        "Found master server IP:127.0.0.1:%d in same region." % silent,
        "Server list request to IP:127.0.0.1:%d timed out." % silent,
        "No master servers found in this region, trying IP:127.0.0.1:%d." % good,
        "Received server list packet 2 of 3 from the master server (0 servers).",
        "Rerequesting server list packet #1...",
        "Rerequesting server list packet #3...",
        "Pinging Server IP:127.0.0.1:%d (3)..." % sport,
        "Pinging Server IP:127.0.0.1:%d (3)..." % dead[0],
        "Pinging Server IP:127.0.0.1:%d (3)..." % dead[1],
        "Ping to server IP:127.0.0.1:%d timed out." % dead[0],
        "Querying Server IP:127.0.0.1:%d (3)..." % sport,
        "status done [One server found.] 1",
        "server IP:127.0.0.1:%d name Test Server game Race mission city players 5/16 version 1430 info welcome state state text" % sport,
        "out of range: 0",
        "Server IP:127.0.0.1:%d filtered out by player count." % sport,
        "status done [No servers found.] 1",
        "No master servers found!",
        "status done [No master servers found.] 0",
        "status start [Refreshing server...] 0",
    ]
    for w in want:
        if w not in cout:
            fail("missing: " + w, cout)
    if cout.count("status done") != 4:
        fail("four queries end with done", cout)
    if "0.0.0.0" in cout or "IP:127.0.0.1:0 " in cout:
        fail("a zero address or port was pinged", cout)
    good_requests = [e for e in log if e[1] == "good"]
    first = good_requests[0][3]
    # index 255, "Any", "Any", 0, 255 players, region mask, version 0, flags 0, 16 bots, cpu 0, no buddies
    if first[6] != 255 or first[7:11] != b"\x03Any" or first[11:15] != b"\x03Any":
        fail("list request %r" % first)

if __name__ == "__main__":
    exe, scenario = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        {"server": server_scenario, "client": client_scenario}[scenario](exe, folder)
    print("ok")
