// Objects of one class met in turn by the same field statements (a method run over a set),
// whose fields lie in different places of their dictionaries: made in other orders, behind
// more than four others, removed and made again, a removed field's place taken by another
// name, objects of another class (one with a static field of the name) and a deleted object
// in between. Each round prints every object's field count and fields.
function onExit() {}

function Slot::step(%this, %k)
{
   %this.x = %this.x + 1;
   %this.y = %this.y + %k;
   %this.x = %this.x + %this.y;
   return %this.x;
}

function show(%set)
{
   %r = "";
   for (%i = 0; %i < %set.getCount(); %i++)
   {
      %o = %set.getObject(%i);
      %r = %r @ "|" @ %o.getDynamicFieldCount();
      for (%f = 0; %f < 8; %f++)
      {
         %name = getWord("a b c d w x y z", %f);
         %r = %r SPC %name @ "=" @ %o.getFieldValue(%name);
      }
   }
   echo(%r);
}

function round(%set, %k)
{
   %sum = 0;
   for (%i = 0; %i < %set.getCount(); %i++)
   {
      %o = %set.getObject(%i);
      %sum = %sum + Slot::step(%o, %k);
   }
   echo("round" SPC %k SPC %sum);
   show(%set);
}

$set = new SimSet();
$set.add(new ScriptObject() { class = Slot; x = 1; y = 2; });
$set.add(new ScriptObject() { class = Slot; y = 20; x = 10; });
$set.add(new ScriptObject() { class = Slot; a = 1; b = 2; c = 3; d = 4; x = 100; y = 200; });
$set.add(new ScriptObject() { class = Slot; x = 1000; });
$set.add(new SimSet() { x = 5; y = 6; });
$set.add(new ScriptObject() { class = Slot; x = 7; y = 8; });
$gone = new ScriptObject() { class = Slot; x = 9; y = 9; };
$set.add($gone);
round($set, 1);
$gone.delete();
%o = $set.getObject(0);
%o.x = "";
%o.z = 3;
%o.x = 50;
%o = $set.getObject(1);
%o.y = "";
%o.y = 4;
%o = $set.getObject(2);
%o.a = "";
%o.b = "";
%o = $set.getObject(3);
%o.y = 1;
%o.x = "";
%o.w = 2;
round($set, 2);
$set.getObject(3).x = 0.5;
round($set, 3);
$p = new ScriptObject() { class = Slot; x = 1; y = 1; };
$p.internalName = 4;
$p.step(1);
$p.internalName = $p.internalName + $p.x;
echo($p.x SPC $p.y SPC $p.internalName SPC $p.getInternalName());
quit();
