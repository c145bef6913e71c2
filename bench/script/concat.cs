function build(%n)
{
   %s = "";
   for (%i = 0; %i < %n; %i++)
      %s = %s @ "ab";
   return strlen(%s);
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 6000000;
echo("bench-start");
$benchResult = build($size);
echo("bench-end");
echo($benchResult);
quit();
