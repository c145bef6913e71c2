#!/usr/bin/env python3
"""Two engine processes connected on 127.0.0.1, each in its own folders.

    engines_test.py ORVANE

The client is first refused with the server script's text "full"; then it connects with
20 arguments (the server sees 16), gets "RMSG <its connection id>  hi", 40 tagged strings
through commandToClient, and with simulated loss 0.3 and latency 50 ms on both ends 500
ordered commands, each once and in order. Deleting its connection with "bye" makes the
server print "Client <id> disconnected." and run "onDrop" with "bye".
"""
import os, re, sys, tempfile, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from netwire import *

SERVER_SCRIPT = '''
schedule(90000, 0, "quit");
$Pref::Net::BindAddress = "127.0.0.1";
if (!setNetPort(%d)) { echo("no port"); quit(); }
function GameConnection::onConnectRequest(%%this, %%addr, %%a) { return %%a $= "wantfull" ? "full" : ""; }
function GameConnection::onConnect(%%this, %%a1, %%a2, %%a3, %%a4, %%a5, %%a6, %%a7, %%a8, %%a9, %%a10, %%a11, %%a12, %%a13, %%a14, %%a15, %%a16, %%a17)
{
   echo("onConnect " @ %%this @ " first " @ %%a1 @ " last " @ %%a16 @ " beyond [" @ %%a17 @ "]");
   msg(%%this, "hi");
   for (%%i = 0; %%i < 40; %%i++)
      commandToClient(%%this, 'Str', addTaggedString("string number " @ %%i), %%i);
   %%this.setSimulatedNetParams(0.3, 50);
   for (%%i = 0; %%i < 500; %%i++)
      commandToClient(%%this, 'Seq', %%i);
}
function GameConnection::onDrop(%%this, %%reason) { echo("onDrop " @ %%this @ " " @ %%reason); if (%%reason $= "bye") schedule(500, 0, "quit"); }
'''

CLIENT_SCRIPT = '''
schedule(80000, 0, "quit");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
function GameConnection::onConnectRequestRejected(%%this, %%reason)
{
   echo("rejected " @ %%reason);
   $c = new GameConnection();
   $c.setConnectArgs(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20);
   $c.connect("127.0.0.1:%d");
}
function GameConnection::onConnectionAccepted(%%this) { echo("accepted " @ %%this); %%this.setSimulatedNetParams(0.3, 50); }
function clientCmdStr(%%tag, %%i)
{
   if (getSubStr(%%tag, strpos(%%tag, " ") + 1, 100) $= ("string number " @ %%i))
      $strings++;
   else echo("bad string " @ %%i @ " [" @ %%tag @ "]");
   if (%%i == 39) echo("strings intact " @ $strings);
}
function clientCmdSeq(%%i)
{
   if (%%i != $next) echo("out of order " @ %%i @ " expected " @ $next);
   $next = %%i + 1;
   if (%%i == 499) { echo("sequence done " @ $next); schedule(300, 0, bye); }
}
function bye() { $c.delete("bye"); schedule(300, 0, "quit"); }
$next = 0;
$first = new GameConnection();
$first.setConnectArgs("wantfull");
$first.connect("127.0.0.1:%d");
'''

def fail(what, *outs):
    print("FAILED:", what)
    for o in outs:
        print(o)
    sys.exit(1)

def main(exe, folder):
    port = free_udp_port()
    server = start_engine(exe, os.path.join(folder, "server"), SERVER_SCRIPT % port)
    if not wait_ready(server, port):
        fail("the server did not answer", finish(server, 5))
    client = start_engine(exe, os.path.join(folder, "client"), CLIENT_SCRIPT % (port, port))
    cout = finish(client, 100)
    sout = finish(server, 100)
    if "rejected full" not in cout:
        fail("no refusal with the script's text", cout)
    m = re.search(r"^accepted (\d+)$", cout, re.M)
    if not m:
        fail("not accepted", cout, sout)
    cid = m.group(1)
    if "RMSG %s  hi" % cid not in cout:
        fail("no RMSG with the client's connection id", cout, sout)
    if "strings intact 40" not in cout:
        fail("tagged strings", cout, sout)
    if "out of order" in cout or "sequence done 500" not in cout:
        fail("ordered commands", cout)
    m = re.search(r"^onConnect (\d+) first a1 last a16 beyond \[\]$", sout, re.M)
    if not m:
        fail("onConnect with 16 arguments", sout)
    sid = m.group(1)
    if "Client %s disconnected." % sid not in sout or "onDrop %s bye" % sid not in sout:
        fail("disconnect notice", sout)

if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as folder:
        main(os.path.abspath(sys.argv[1]), folder)
    print("ok")
