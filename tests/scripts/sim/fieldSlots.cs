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
for (%i = 0; %i < 5; %i++)
{
   echo(%i SPC %objects[%i].getDynamicFieldCount());
   %objects[%i].delete();
}
quit();
