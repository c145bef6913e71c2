function move()
{
   %obj = new ScriptObject() { x = 0; vx = 1; };
   for (%r = 0; %r < 24; %r++)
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

echo("bench-start");
$benchResult = move();
echo("bench-end");
echo($benchResult);
quit();
