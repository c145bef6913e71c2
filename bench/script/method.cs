function Counter::bump(%this, %by)
{
   return %by + 1;
}
function calls()
{
   %obj = new ScriptObject(TheCounter) { class = Counter; };
   %n = 0;
   for (%i = 0; %i < 200000; %i++)
      %n = %obj.bump(%n);
   %obj.delete();
   return %n;
}

function onExit()
{
}

$benchStart = getRealTime();
$benchResult = calls();
$benchTime = getRealTime() - $benchStart;
echo($benchResult);
echo("time " @ $benchTime);
quit();
