function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}

function onExit()
{
}

echo("bench-start");
$benchResult = fib(33);
echo("bench-end");
echo($benchResult);
quit();
