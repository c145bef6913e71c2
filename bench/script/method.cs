function Counter::bump(%this, %by)
{
   return %by + 1;
}
function calls()
{
   %obj = new ScriptObject(TheCounter) { class = Counter; };
   for (%r = 0; %r < 10; %r++)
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

echo("bench-start");
$benchResult = calls();
echo("bench-end");
echo($benchResult);
quit();
