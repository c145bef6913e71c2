// Ghosting over the in-process pair: three ghost-always objects take the top indices, the
// client hears of them through its callbacks, changes and new objects reach the ghosts,
// deletions and the end of ghosting remove them, and the script methods report errors.
function onGhostAlwaysStarted(%n) { echo("client: ghost-always start, " @ %n @ " objects"); }
function onGhostAlwaysObjectReceived() { $received++; }
function GameConnection::onGhostAlwaysObjectsReceived(%this) { echo("server: all registered after " @ $received @ " events"); schedule(300, 0, "stepTwo"); }

$a = new SimpleNetObject();
$b = new SimpleNetObject();
$c = new SimpleNetObject();
echo("ghost-always set: " @ GhostAlwaysSet.getCount());
$g = new GameConnection();
$g.connectLocal();
$s = LocalClientConnection;
$s.activateGhosting();

function stepTwo()
{
   echo("indices: " @ $s.getGhostID($a) SPC $s.getGhostID($b) SPC $s.getGhostID($c));
   echo("client ghosts: " @ $g.getGhostsActive());
   %ghost = $g.resolveGhostID(4095);
   echo("ghost 4095 is a ghost of " @ (%ghost.getClassName()) @ ", its ghost id " @ %ghost.getGhostID());
   echo("server object of 4093: " @ ($s.resolveObjectFromGhostIndex(4093) == $a));
   echo("out of range: [" @ $g.resolveGhostID(4096) @ "] [" @ $s.resolveObjectFromGhostIndex(-1) @ "] [" @ $g.resolveGhostID(0) @ "]");
   echo("server object's own ghost id: " @ $a.getGhostID());
   $b.setMessage("second text");
   $d = new SimpleNetObject();
   schedule(300, 0, "stepThree");
}

function stepThree()
{
   echo("new object index: " @ $s.getGhostID($d) @ ", client ghosts: " @ $g.getGhostsActive());
   $d.setMessage(strRepeat("x", 300));
   $a.scopeToClient(999999);
   $a.clearScopeToClient(999999);
   echo("unknown object: " @ $s.getGhostID(999999));
   schedule(300, 0, "stepFour");
}

function strRepeat(%t, %n) { %r = ""; for (%i = 0; %i < %n; %i++) %r = %r @ %t; return %r; }

function stepFour()
{
   $d.delete();
   schedule(300, 0, "stepFive");
}

function stepFive()
{
   echo("after a deletion: " @ $g.getGhostsActive());
   $s.resetGhosting();
   schedule(300, 0, "stepSix");
}

function stepSix()
{
   echo("after resetGhosting: " @ $g.getGhostsActive() @ " members " @ $g.getCount());
   quit();
}
