function build()
{
   %s = "";
   for (%i = 0; %i < 20000; %i++)
      %s = %s @ "ab";
   return strlen(%s);
}

function onExit()
{
}

$benchStart = getRealTime();
$benchResult = build();
$benchTime = getRealTime() - $benchStart;
echo($benchResult);
echo("time " @ $benchTime);
quit();
