function move(%rounds)
{
   %obj = new ScriptObject() { x = 0; vx = 1; };
   for (%r = 0; %r < %rounds; %r++)
   {
      %obj.x = 0;
      for (%i = 0; %i < 1000000; %i++)
         %obj.x = %obj.x + %obj.vx;
   }
   %x = %obj.x;
   %obj.delete();
   return %x;
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 24;
echo("bench-start");
$benchResult = move($size);
echo("bench-end");
echo($benchResult);
quit();
