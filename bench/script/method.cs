function Counter::bump(%this, %by)
{
   return %by + 1;
}
function calls(%rounds)
{
   %obj = new ScriptObject(TheCounter) { class = Counter; };
   for (%r = 0; %r < %rounds; %r++)
   {
      %n = 0;
      for (%i = 0; %i < 1000000; %i++)
         %n = %obj.bump(%n);
   }
   %obj.delete();
   return %n;
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 10;
echo("bench-start");
$benchResult = calls($size);
echo("bench-end");
echo($benchResult);
quit();
