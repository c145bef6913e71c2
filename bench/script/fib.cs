function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 34;
echo("bench-start");
$benchResult = fib($size);
echo("bench-end");
echo($benchResult);
quit();
