// Method dispatch through namespaces: monsters of three classes over a common superclass
// answer `damage` and `armor`, each adding to what its parent (by a Parent:: call) gives; a
// package, active for half the rounds, wraps Orc::damage and calls through to the original.
// The result is a checksum of every answer, kept below a million.
function Monster::damage(%this, %level)
{
   return %level + 1;
}

function Monster::armor(%this)
{
   return 2;
}

function Goblin::damage(%this, %level)
{
   return Parent::damage(%this, %level) + 2;
}

function Orc::damage(%this, %level)
{
   return Parent::damage(%this, %level) * 2;
}

function Orc::armor(%this)
{
   return Parent::armor(%this) + 3;
}

function Troll::armor(%this)
{
   return Parent::armor(%this) * 4;
}

package Enraged
{
   function Orc::damage(%this, %level)
   {
      return Parent::damage(%this, %level) + 5;
   }
};

function round(%monsters, %level)
{
   %sum = 0;
   %count = %monsters.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %m = %monsters.getObject(%i);
      %sum += %m.damage(%level) - %m.armor();
   }
   return %sum;
}

function run(%rounds)
{
   %monsters = new SimSet();
   for (%i = 0; %i < 30; %i++)
   {
      %monsters.add(new ScriptObject() { class = Goblin; superClass = Monster; });
      %monsters.add(new ScriptObject() { class = Orc; superClass = Monster; });
      %monsters.add(new ScriptObject() { class = Troll; superClass = Monster; });
   }
   %sum = 0;
   for (%r = 0; %r < %rounds; %r++)
   {
      if (%r == %rounds / 2)
         activatePackage(Enraged);
      %sum = (%sum + round(%monsters, %r % 10)) % 1000000;
   }
   deactivatePackage(Enraged);
   return %sum;
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 32000;
echo("bench-start");
$benchResult = run($size);
echo("bench-end");
echo($benchResult);
quit();
