function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}

function onExit()
{
}

$benchStart = getRealTime();
$benchResult = fib(27);
$benchTime = getRealTime() - $benchStart;
echo($benchResult);
echo("time " @ $benchTime);
quit();
