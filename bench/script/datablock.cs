// Datablock look-ups: units name their datablock (four kinds, two derived from another with
// inherited fields) and every turn read its fields through that name: speed, damage, range
// and the faction's text. The result is a checksum of the units' travel and the damage dealt,
// kept below a million.
datablock SimDataBlock(Grunt) { speed = 2; damage = 3; range = 1; faction = "horde"; };
datablock SimDataBlock(Archer : Grunt) { damage = 2; range = 5; };
datablock SimDataBlock(Knight) { speed = 3; damage = 6; range = 1; faction = "realm"; };
datablock SimDataBlock(Scout : Knight) { speed = 5; damage = 1; };

function turn(%units, %turn)
{
   %dealt = 0;
   %count = %units.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %unit = %units.getObject(%i);
      %data = %unit.dataBlock;
      %unit.x = (%unit.x + %data.speed) % 1000;
      if ((%unit.x + %turn) % %data.range == 0)
      {
         if (%data.faction $= "horde")
            %dealt += %data.damage;
         else
            %dealt += %data.damage * 2;
      }
   }
   return %dealt;
}

function run(%turns)
{
   %units = new SimSet();
   %kinds = "Grunt Archer Knight Scout";
   for (%i = 0; %i < 200; %i++)
      %units.add(new ScriptObject() { dataBlock = getWord(%kinds, %i % 4); x = %i; });
   %dealt = 0;
   for (%t = 0; %t < %turns; %t++)
      %dealt = (%dealt + turn(%units, %t)) % 1000000;
   %travel = 0;
   for (%i = 0; %i < %units.getCount(); %i++)
      %travel = (%travel + %units.getObject(%i).x) % 1000000;
   return %travel SPC %dealt;
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 24000;
echo("bench-start");
$benchResult = run($size);
echo("bench-end");
echo($benchResult);
quit();
