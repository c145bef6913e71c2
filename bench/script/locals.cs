function loop(%rounds)
{
   for (%r = 0; %r < %rounds; %r++)
   {
      %v = 0;
      for (%i = 0; %i < 8000000; %i++)
         %v = %v + 1;
   }
   return %v;
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 4;
echo("bench-start");
$benchResult = loop($size);
echo("bench-end");
echo($benchResult);
quit();
