function arith()
{
   %s = 0;
   for (%i = 0; %i < 1000000; %i++)
      %s = (%s + %i * 3) % 1000;
   return %s;
}

function onExit()
{
}

$benchStart = getRealTime();
$benchResult = arith();
$benchTime = getRealTime() - $benchStart;
echo($benchResult);
echo("time " @ $benchTime);
quit();
