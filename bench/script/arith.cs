function arith(%rounds)
{
   %s = 0;
   for (%r = 0; %r < %rounds; %r++)
      for (%i = 0; %i < 1000000; %i++)
         %s = (%s + %i * 3) % 1000;
   return %s;
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 30;
echo("bench-start");
$benchResult = arith($size);
echo("bench-end");
echo($benchResult);
quit();
