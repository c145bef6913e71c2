// Ban list export and re-execution (an address holding quotes stays text), and the
// in-process pair: a class that cannot be created remotely fails and takes the caller along.
//! mask: ^Connection established (\d+)$
BanList::add(9, "ip:10.0.0.5:28000", -1);
BanList::add(10, "ip:1.2.3.4\"; echo(\"injected\"); \":5", -1);
echo("77 from 10.0.0.5:4000: " @ BanList::isBanned(77, "IP:10.0.0.5:4000"));
echo("77 from 10.0.0.6:4000: " @ BanList::isBanned(77, "IP:10.0.0.6:4000"));
BanList::export("bans.cs");
BanList::removeBan(9, "");
BanList::removeBan(10, "");
echo("after removal: " @ BanList::isBanned(9, "") @ BanList::isBanned(10, ""));
exec("bans.cs");
echo("restored: " @ BanList::isBanned(9, "") @ BanList::isBanned(10, ""));
BanList::export("again.cs");
%a = new FileObject();
%b = new FileObject();
%a.openForRead("bans.cs");
%b.openForRead("again.cs");
while (!%a.isEOF())
   echo("same line: " @ (%a.readLine() $= %b.readLine()));
%a.close();
%b.close();

%c = new NetConnection();
echo("not creatable: [" @ %c.connectLocal() @ "] still there: " @ isObject(%c));
function GameConnection::onConnectRequest(%this, %addr, %a) { return %a $= "deny" ? "nope " @ %addr : ""; }
%r = new GameConnection();
%r.setConnectArgs("deny");
echo("refused locally: [" @ %r.connectLocal() @ "] still there: " @ isObject(%r));
%g = new GameConnection();
function GameConnection::onConnect(%this) { echo("server side onConnect"); }
echo("local: [" @ %g.connectLocal() @ "] " @ LocalClientConnection.getAddress());
echo("server connection is the client: " @ (%g.getServerConnection() == %g));
echo("in ClientGroup: " @ ClientGroup.isMember(LocalClientConnection));
commandToServer("plain");
%g.delete();
%h = new GameConnection();
echo("no server connection: " @ %h.getServerConnection());
commandToServer('Nothing');
quit();
