function fill()
{
   for (%i = 0; %i < 100000; %i++)
      $arr[%i] = %i;
   return $arr[99999];
}

function onExit()
{
}

$benchStart = getRealTime();
$benchResult = fill();
$benchTime = getRealTime() - $benchStart;
echo($benchResult);
echo("time " @ $benchTime);
quit();
