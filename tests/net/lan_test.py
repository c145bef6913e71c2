#!/usr/bin/env python3
"""LAN server queries between two network namespaces that the test makes, joined by a veth
pair with a default route over it (nothing leaves them).

    lan_test.py ORVANE

A server engine in the second namespace is found by queryLanServers in the first ("LAN
server ping: ..."), pinged on its own address and queried; a "SinglePlayer" server on
another port gets no answer to its broadcast ping and the query ends with no servers.
Needs root (namespaces); skips with a message otherwise.
"""
import os, re, subprocess, sys, tempfile
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netwire import engine_env, finish

def run(*args):
    return subprocess.run(list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30)

def fail(what, *outs):
    print("FAILED:", what)
    for o in outs:
        print(o[-6000:])
    sys.exit(1)

SERVER = '''
schedule(40000, 0, "quit");
$Server::ServerType = "%(type)s";
$Pref::Server::Name = "%(name)s";
$Server::GameType = "Race";
if (!setNetPort(%(port)d)) { echo("no port"); quit(); }
echo("ready");
'''

CLIENT = '''
schedule(35000, 0, "quit");
setNetPort(0);
function onServerQueryStatus(%%status, %%message, %%value)
{
   echo("status " @ %%status @ " [" @ %%message @ "]");
   if (%%status !$= "done")
      return;
   $round++;
   if ($round == 1)
   {
      setServerInfo(0);
      echo("found " @ $ServerInfo::Name @ " at " @ $ServerInfo::Address @ " game " @ $ServerInfo::GameType);
      queryLanServers(%(single)d, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
   }
   else
      quit();
}
queryLanServers(%(port)d, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
'''

def engine(exe, ns, folder, script):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "main.cs"), "w") as f:
        f.write(script)
    return subprocess.Popen(["ip", "netns", "exec", ns, exe], cwd=folder, env=engine_env(folder),
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

def main(exe, folder):
    a, b = "orvlan%da" % os.getpid(), "orvlan%db" % os.getpid()
    va, vb = "ova%d" % (os.getpid() % 100000), "ovb%d" % (os.getpid() % 100000)
    try:
        for ns in (a, b):
            if run("ip", "netns", "add", ns).returncode:
                fail("ip netns add")
        steps = [
            ("ip", "link", "add", va, "netns", a, "type", "veth", "peer", "name", vb, "netns", b),
            ("ip", "-n", a, "addr", "add", "10.213.0.1/24", "dev", va),
            ("ip", "-n", b, "addr", "add", "10.213.0.2/24", "dev", vb),
            ("ip", "-n", a, "link", "set", va, "up"), ("ip", "-n", b, "link", "set", vb, "up"),
            ("ip", "-n", a, "link", "set", "lo", "up"), ("ip", "-n", b, "link", "set", "lo", "up"),
            ("ip", "-n", a, "route", "add", "default", "dev", va),
            ("ip", "-n", b, "route", "add", "default", "dev", vb),
        ]
        for s in steps:
            r = run(*s)
            if r.returncode:
                fail("%s: %s" % (" ".join(s), r.stdout.decode()))
        port, single = 28100, 28101
        server = engine(exe, b, os.path.join(folder, "server"), SERVER % {"type": "Multiplayer", "name": "Lan Box", "port": port})
        lone = engine(exe, b, os.path.join(folder, "single"), SERVER % {"type": "SinglePlayer", "name": "Alone", "port": single})
        import time
        time.sleep(2)
        client = engine(exe, a, os.path.join(folder, "client"), CLIENT % {"port": port, "single": single})
        cout = finish(client, 40)
        server.kill(); lone.kill()
        sout = finish(server, 5); finish(lone, 5)
        want = ["LAN server ping: IP:Broadcast:%d..." % port,
                "Pinging Server IP:10.213.0.2:%d (3)..." % port,
                "Querying Server IP:10.213.0.2:%d (3)..." % port,
                "status done [One server found.]",
                "found Lan Box at IP:10.213.0.2:%d game Race" % port,
                "LAN server ping: IP:Broadcast:%d..." % single,
                "status done [No servers found.]"]
        for w in want:
            if w not in cout:
                fail("missing: " + w, cout, sout)
    finally:
        for ns in (a, b):
            run("ip", "netns", "del", ns)

if __name__ == "__main__":
    if os.geteuid() != 0 or run("ip", "netns", "list").returncode != 0:
        print("skipped: network namespaces need root")
        sys.exit(0)
    with tempfile.TemporaryDirectory() as folder:
        main(os.path.abspath(sys.argv[1]), folder)
    print("ok")
