// `$=` and `!$=` against constant texts and computed ones; getWord results compared and stored.
function onExit() {}

function same(%a, %b) { return (%a $= %b) @ (%a !$= %b); }

// Constant on the right (each row: left, constant, expected).
%pos = "p mid 5";
echo((getWord(%pos, 1) $= "mid") SPC (getWord(%pos, 1) !$= "mid") SPC (getWord(%pos, 0) $= "mid"));
echo(("MID" $= "mid") SPC ("mid " $= "mid") SPC ("" $= "") SPC (getWord(%pos, 7) $= ""));
echo((5 $= "5") SPC (5.0 $= "5") SPC (0.5 $= ".5") SPC (1 + 1 $= "2") SPC (-0 $= "0"));
%n = 12;
echo((%n $= "12") SPC (%n * 2 $= "24") SPC (%n / 5 $= "2.4") SPC (%n @ "a" $= "12A"));

// Both sides computed.
echo(same("abc", "ABC") SPC same("abc", "abd") SPC same(3, "3") SPC same("", " "));
echo(same(getWord(%pos, 2), 5) SPC same(getWord(%pos, 1), getWord("x mid", 1)));

// Stored words keep their text; comparisons in conditions and loops.
%w = getWord(%pos, 1);
%pos = "q edge 6";
echo(%w SPC getWord(%pos, 1) SPC (%w $= "mid") SPC strlen(%w));
%hits = 0;
for (%i = 0; %i < 6; %i++)
   if (getWord("mid edge mid MID x mid", %i) $= "mid")
      %hits++;
echo(%hits);
new ScriptObject(Mover) { pos = "p mid 1"; hits = 0; };
for (%i = 0; %i < 3; %i++)
{
   if (getWord(Mover.pos, 1) $= "mid")
      Mover.hits = Mover.hits + 1;
   if (getWord(Mover.pos, 1) !$= "mid")
      Mover.hits = Mover.hits + 10;
   Mover.pos = %i ? "p mid" SPC %i : "p edge" SPC %i;
}
echo(Mover.hits SPC Mover.pos);
Mover.delete();
quit();
