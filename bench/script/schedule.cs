// Scheduled events: 200 actors each think at their own pace, every think scheduling the next
// one 1 to 50 ms later (from the actor's own number sequence), for a given span of game time,
// which the whole run covers in one time step. The result is the number of thinks and a
// checksum of the actors' states, kept below a million.
function Actor::think(%this)
{
   $thinks++;
   %this.seed = (%this.seed * 421 + 1663) % 7919;
   %this.state = (%this.state + %this.seed) % 1000;
   %delay = %this.seed % 50 + 1;
   if (getSimTime() + %delay <= $endTime)
      %this.schedule(%delay, think);
}

function finish()
{
   %sum = 0;
   for (%i = 0; %i < $actors.getCount(); %i++)
      %sum = (%sum + $actors.getObject(%i).state) % 1000000;
   echo("bench-end");
   echo($thinks SPC %sum);
   quit();
}

function onExit()
{
}

$span = $Game::argc > 2 ? $Game::argv2 : 40000;
$actors = new SimSet();
for (%i = 0; %i < 200; %i++)
   $actors.add(new ScriptObject() { class = Actor; seed = %i + 1; state = 0; });
echo("bench-start");
$thinks = 0;
$endTime = getSimTime() + $span;
for (%i = 0; %i < $actors.getCount(); %i++)
   $actors.getObject(%i).schedule(%i % 50 + 1, think);
schedule($span + 1, 0, finish);
// One time step covers the whole span.
$timeAdvance = $span + 2;
