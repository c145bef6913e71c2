function loop()
{
   %v = 0;
   for (%i = 0; %i < 500000; %i++)
      %v = %v + 1;
   return %v;
}

function onExit()
{
}

$benchStart = getRealTime();
$benchResult = loop();
$benchTime = getRealTime() - $benchStart;
echo($benchResult);
echo("time " @ $benchTime);
quit();
