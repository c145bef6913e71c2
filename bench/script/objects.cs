// A game update over a set of mixed objects: ships, rocks and bullets (script objects of three
// classes with an update method each) move every frame; ships fire bullets, which expire and
// are deleted. The result is a checksum of the positions and counts, kept below a million.
function Ship::update(%this, %world)
{
   %this.x = (%this.x + %this.speed) % 1000;
   %this.cooldown--;
   if (%this.cooldown <= 0)
   {
      %this.cooldown = 5;
      %world.add(new ScriptObject() { class = Bullet; x = %this.x; life = 20; });
      %world.fired++;
   }
}

function Rock::update(%this, %world)
{
   %this.x = (%this.x + 1) % 1000;
   %this.spin = (%this.spin + 7) % 360;
}

function Bullet::update(%this, %world)
{
   %this.x = (%this.x + 9) % 1000;
   %this.life--;
   if (%this.life <= 0)
   {
      %world.checksum = (%world.checksum + %this.x) % 1000000;
      %this.delete();
   }
}

function run(%frames)
{
   %world = new SimSet() { fired = 0; checksum = 0; };
   for (%i = 0; %i < 100; %i++)
   {
      %world.add(new ScriptObject() { class = Ship; x = %i * 10; speed = %i % 4 + 1; cooldown = %i % 5; });
      %world.add(new ScriptObject() { class = Rock; x = %i * 3; spin = 0; });
   }
   for (%f = 0; %f < %frames; %f++)
   {
      // Backwards, so objects deleted or added during the frame do not disturb the walk.
      for (%i = %world.getCount() - 1; %i >= 0; %i--)
         %world.getObject(%i).update(%world);
   }
   %sum = 0;
   for (%i = 0; %i < %world.getCount(); %i++)
      %sum = (%sum + %world.getObject(%i).x) % 1000000;
   return %sum SPC %world.getCount() SPC %world.fired SPC %world.checksum;
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 2000;
echo("bench-start");
$benchResult = run($size);
echo("bench-end");
echo($benchResult);
quit();
