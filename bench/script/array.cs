function fill(%n)
{
   for (%i = 0; %i < %n; %i++)
      $arr[%i] = %i;
   return $arr[%n - 1];
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 500000;
echo("bench-start");
$benchResult = fill($size);
echo("bench-end");
echo($benchResult);
quit();
