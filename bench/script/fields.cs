function move()
{
   %obj = new ScriptObject() { x = 0; vx = 1; };
   for (%i = 0; %i < 500000; %i++)
      %obj.x = %obj.x + %obj.vx;
   %x = %obj.x;
   %obj.delete();
   return %x;
}

function onExit()
{
}

$benchStart = getRealTime();
$benchResult = move();
$benchTime = getRealTime() - $benchStart;
echo($benchResult);
echo("time " @ $benchTime);
quit();
