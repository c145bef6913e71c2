//! mask: (?<![\d.])(1\d{3})(?![\d.])
// Word, field and record functions given a field of a local's object and text constants
// (`getWord(%o.pos, 1)`), in small script functions: the result compared with a constant (as
// a value, in an `if`, in a loop's test), kept and passed on; on every kind of object and field
// below, with wrong argument counts, and with the function replaced between calls.
function onExit() {}

function slices(%o)
{
   %m = "-";
   %n = "-";
   if (getWord(%o.pos, 1) $= "mid")
      %m = "m";
   if (!(getWord(%o.pos, 1) $= "MID"))
      %n = "n";
   %w = getWords(%o.pos, 1, 2);
   %r = (getWord(%o.pos, 1) $= "mi") @ (getWord(%o.pos, 1) $= "midd") @ (getField(%o.pos, 0) !$= "p mid");
   return %m @ %n @ %r @ "|" @ %w @ "|" @ getWord(%o.pos, "2") @ "|" @ getRecords(%o.pos, 1) @ "|" @ getWords(%o.pos, 1) @ "|" @
          %o.pos;
}

// The loop's test is the same compare at its head and at its end (jumping on true there).
function loopOn(%o)
{
   %n = 0;
   while (getWord(%o.pos, 0) $= "p")
   {
      %o.pos = "q" @ %o.pos;
      %n++;
   }
   return %n SPC %o.pos;
}

function staticField(%o) { return getWord(%o.internalName, 1) $= "mid"; }
function wrongCounts(%o) { return "[" @ getWord(%o.pos) @ "|" @ (getWord(%o.pos, 1, 2) $= "") @ "]"; }
function pick(%o) { return getWord(%o.pos, 1) $= "mid"; }

new ScriptObject(Named) { pos = "n mid"; };
%gone = new ScriptObject() { pos = "p mid"; };
%gone.delete();
%number = new ScriptObject() { n = 6; };
%number.pos = %number.n + 1;
%kinds[0] = new ScriptObject() { pos = "p mid 12"; };
%kinds[1] = new ScriptObject() { pos = "P MID"; };
%kinds[2] = new ScriptObject() { pos = "p mid with a text longer than what an entry holds in itself"; };
%kinds[3] = new ScriptObject() { other = "p mid"; };
%kinds[4] = %number;
%kinds[5] = new ScriptObject() { pos = "a\tmid b\nc d"; };
%kinds[6] = %gone;
%kinds[7] = "Named";
%kinds[8] = "";
%kinds[9] = new ScriptObject() { pos = "mid"; };
for (%k = 0; %k < 10; %k++)
   echo(%k @ ":" SPC slices(%kinds[%k]) SPC slices(%kinds[%k]));
for (%k = 0; %k < 3; %k++)
   echo(loopOn(%kinds[%k]) SPC loopOn(%kinds[%k]));

%static = new ScriptObject() { internalName = "p mid"; };
echo(staticField(%static) @ staticField(%kinds[0]) @ staticField(%static));
echo(wrongCounts(%kinds[0]));
echo(wrongCounts(%kinds[0]));

echo(pick(%kinds[0]) @ pick(%kinds[1]));
package Words
{
   function getWord(%t, %i) { return "mid"; }
};
activatePackage(Words);
echo(pick(%kinds[0]) @ pick(%kinds[1]));
deactivatePackage(Words);
echo(pick(%kinds[0]) @ pick(%kinds[1]));
function getWord(%t, %i) { return "MID"; }
echo(pick(%kinds[0]) @ pick(%kinds[1]) @ pick(%kinds[3]));
quit();
