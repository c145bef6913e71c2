// Objects with many fields, made in different orders and of different classes, read and
// written in turn through the same expressions: each access finds its own object's field,
// wherever that object keeps it, also after fields are removed and made again.
function onExit() {}

function makeForward(%n)
{
   %o = new ScriptObject();
   for (%k = 0; %k < %n; %k++)
      %o.setFieldValue("f" @ %k, %k + 100);
   return %o;
}

function makeBackward(%n)
{
   %o = new SimSet();
   for (%k = %n - 1; %k >= 0; %k--)
      %o.setFieldValue("f" @ %k, %k + 200);
   return %o;
}

// The same sites meet every object: reads of fields in every part of the dictionary, and a
// store that goes to the field each object has.
function touch(%o)
{
   %o.f6 = %o.f6 + 1;
   %o.f19 = %o.f1 * 2 + %o.f19;
   return %o.f0 SPC %o.f3 SPC %o.f4 SPC %o.f6 SPC %o.f11 SPC %o.f19 SPC %o.f30;
}

%objects[0] = makeForward(20);
%objects[1] = makeBackward(20);
%objects[2] = makeForward(7);
%objects[3] = makeBackward(35);
%objects[4] = makeForward(35);
for (%round = 0; %round < 3; %round++)
{
   for (%i = 0; %i < 5; %i++)
      echo(%round SPC %i SPC touch(%objects[%i]));
   // Fields removed and made again in some objects move them to other slots.
   %objects[%round].f3 = "";
   %objects[%round].f4 = "";
   %objects[%round].f4 = "new" @ %round;
   %objects[%round + 1].f6 = "";
}
// Datablocks made from others (`Child : Parent`) meet the same sites as their parents: each
// finds its own values, also a parent whose fields were removed and made again before the
// copy, and a child whose fields change after it.
datablock SimDataBlock(SlotBase) { speed = 2; damage = 3; range = 1; faction = "horde"; spare = 9; };
SlotBase.spare = "";
SlotBase.range = "";
SlotBase.range = 4;
datablock SimDataBlock(SlotChild : SlotBase) { damage = 5; extra = "x"; };
datablock SimDataBlock(SlotGrandChild : SlotChild) { speed = 7; };
function readKinds(%data) { return %data.speed SPC %data.damage SPC %data.range SPC %data.faction SPC %data.extra; }
for (%round = 0; %round < 2; %round++)
{
   echo(readKinds(SlotBase) @ " | " @ readKinds(SlotChild) @ " | " @ readKinds(SlotGrandChild));
   SlotChild.damage = "";
   SlotChild.faction = "realm";
   SlotGrandChild.more = 1;
}
echo(SlotBase.getDynamicFieldCount() SPC SlotChild.getDynamicFieldCount() SPC SlotGrandChild.getDynamicFieldCount());
for (%i = 0; %i < 5; %i++)
{
   echo(%i SPC %objects[%i].getDynamicFieldCount());
   %objects[%i].delete();
}
quit();
