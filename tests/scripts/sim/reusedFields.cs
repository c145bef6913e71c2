// Objects made and deleted in turn, each with its own fields: the next object never sees a
// field of one deleted before it, whichever code reads or writes them (the same expression
// met again, a field set in the object's body, a count or a walk of the fields).
function onExit() {}

// Fields by the object's number: some in every object, some in every other or third, and
// enough in some to go beyond the few a dictionary keeps in itself.
function make(%i)
{
   %o = new ScriptObject() { kind = %i % 3; };
   if (%i % 2)
      %o.odd = %i;
   else
      %o.even = "e" @ %i;
   if (%i % 3 == 0)
   {
      %o.f1 = 1; %o.f2 = 2; %o.f3 = 3; %o.f4 = 4; %o.f5 = %i * 10;
   }
   if (%i % 4 == 1)
      %o.long = "a long text of many words that is kept in a buffer of its own, " @ %i;
   return %o;
}

// Every field read the same way for each object, through the same expressions.
function show(%o)
{
   %names = "";
   for (%k = 0; %k < %o.getDynamicFieldCount(); %k++)
      %names = %names SPC %o.getDynamicField(%k);
   return %o.kind @ "|" @ %o.odd @ "|" @ %o.even @ "|" @ %o.f1 @ %o.f5 @ "|" @ getWordCount(%o.long)
      @ "|" @ %o.getDynamicFieldCount() @ "|" @ getWordCount(%names);
}

for (%i = 0; %i < 14; %i++)
{
   %o = make(%i);
   echo(%i SPC show(%o));
   %o.delete();
}

// Several alive at once, deleted out of order, then made again.
for (%i = 0; %i < 6; %i++)
   %keep[%i] = make(%i);
%keep[1].delete();
%keep[4].delete();
%keep[0].delete();
%keep[1] = make(21);
%keep[4] = make(24);
%keep[0] = make(30);
for (%i = 0; %i < 6; %i++)
   echo("kept" SPC %i SPC show(%keep[%i]));

// A field removed from an object and written again, then the object deleted and another
// made in its place at once.
%o = make(3);
%o.f3 = "";
%o.f6 = 6;
echo("removed" SPC %o.f3 SPC %o.f6 SPC %o.getDynamicFieldCount());
%o.delete();
%p = new ScriptObject();
echo("fresh [" @ %p.f6 @ "] [" @ %p.f1 @ "] " @ %p.getDynamicFieldCount());
%p.f6 = "mine";
echo("fresh" SPC %p.f6 SPC %p.getDynamicFieldCount());
%p.delete();

// The same fields written in another order by the next object: one expression reading
// a field finds the new object's own.
function readB(%o) { return %o.b; }
function readA(%o) { return %o.a; }
for (%i = 0; %i < 4; %i++)
{
   %o = new ScriptObject();
   if (%i % 2)
   {
      %o.b = "b" @ %i;
      %o.a = "a" @ %i;
   }
   else
   {
      %o.a = "a" @ %i;
      %o.b = "b" @ %i;
   }
   echo("order" SPC readB(%o) SPC readA(%o) SPC %o.b SPC %o.a);
   %o.delete();
}
quit();
