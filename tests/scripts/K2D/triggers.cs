// Trigger flags, their fields and a sprite crossing a 10 x 10 trigger at 20 units per second.
function onExit() {}
$timeAdvance = 32;

new k2dSceneGraph(Scene);
k2dBeginScene(Scene);
new k2dTrigger(Gate) { Position = "0 0"; Size = "10 10"; StayCallback = "1"; };
echo(Gate.getEnterCallback() SPC Gate.getStayCallback() SPC Gate.getLeaveCallback() SPC
     Gate.getCollisionActiveSend() SPC Gate.getCollisionActiveReceive());
Gate.setLeaveCallback(false);
echo(Gate.LeaveCallback);
Gate.setLeaveCallback();
echo(Gate.getLeaveCallback());

new k2dSceneObject(Runner) { Position = "-20 0"; Size = "2 2"; };
Runner.setCollisionActive(false, true);
Runner.setLinearVelocity("20 0");

$ticks = 0;
$stays = 0;
function Scene::onUpdateSceneTick(%this)
{
   $ticks++;
   if ($ticks == 80)
   {
      echo("stays " @ $stays @ ", runner at " @ Runner.getPosition());
      quit();
   }
}
function Gate::onEnter(%this, %id) { $entered = $ticks; echo("enter " @ %id.getName()); }
function Gate::onStay(%this, %id) { $stays++; }
function Gate::onLeave(%this, %id)
{
   echo("leave " @ %id.getName() @ " after " @ ($ticks - $entered) @ " ticks");
}
