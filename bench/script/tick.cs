// 1,000 objects, 800 ticks; each tick calls every object's tick method, which reads and
// writes three fields and looks at the second word of its position text.
function Mover::tick(%this)
{
   %this.x = %this.x + 1;
   %this.y = %this.y + 2;
   if (getWord(%this.pos, 1) $= "mid")
      %this.hits = %this.hits + 1;
}

function makeMovers(%set)
{
   for (%i = 0; %i < 1000; %i++)
   {
      %side = %i % 3 == 0 ? "mid" : "edge";
      %set.add(new ScriptObject() { class = Mover; x = 0; y = 0; hits = 0; pos = "p" SPC %side SPC %i; });
   }
}

function run(%set, %ticks)
{
   %count = %set.getCount();
   for (%t = 0; %t < %ticks; %t++)
      for (%i = 0; %i < %count; %i++)
         %set.getObject(%i).tick();
   %sum = 0;
   for (%i = 0; %i < %count; %i++)
   {
      %obj = %set.getObject(%i);
      %sum = %sum + %obj.x + %obj.y + %obj.hits;
   }
   return %sum;
}

function onExit()
{
}

$movers = new SimSet();
makeMovers($movers);
$size = $Game::argc > 2 ? $Game::argv2 : 800;
echo("bench-start");
$benchResult = run($movers, $size);
echo("bench-end");
echo($benchResult);
quit();
