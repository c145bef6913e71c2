// A local holding an object's name, its fields read again and again: each read finds the
// object the text names now, after the name moves to another object, the object is deleted,
// the local's text is changed (to a name of the same length, by a join) or the local is
// given a number.
function onExit() {}

function readAll(%who, %times)
{
   %sum = 0;
   for (%i = 0; %i < %times; %i++)
      %sum += %who.power;
   return %sum SPC %who.label;
}

function swapAndRead(%first, %second)
{
   %who = %first;
   %out = %who.power;
   %who = %second;
   %out = %out SPC %who.power;
   %who = %who @ "x";
   %out = %out SPC %who.power;
   %who = 0;
   %out = %out SPC %who.power;
   return %out;
}

new ScriptObject(Alpha) { power = 3; label = "alpha"; };
new ScriptObject(Bravo) { power = 5; label = "bravo"; };
new ScriptObject(Bravox) { power = 7; label = "bravox"; };
echo(readAll("Alpha", 4));
echo(readAll("alpha", 2));
echo(swapAndRead("Alpha", "Bravo"));

// The name given to another object, then taken away.
Alpha.setName("");
%other = new ScriptObject(Alpha) { power = 11; label = "new alpha"; };
echo(readAll("Alpha", 3));
%other.delete();
echo(readAll("Alpha", 1));

// The object deleted while a function's loop reads through its name.
function readUntilGone(%who)
{
   %sum = 0;
   for (%i = 0; %i < 4; %i++)
   {
      if (%i == 2)
         Bravo.delete();
      %sum = %sum SPC %who.power;
   }
   return %sum;
}
echo(readUntilGone("Bravo"));
quit();
