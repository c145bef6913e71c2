// Numbers kept without text reach native functions with their exact texts at every digit
// count and sign, and SimSet.getObject reads its index text the way other natives do.
// (Expected output made with ORVANE_UPDATE_EXPECTED=1 tests/scripts/run.py.)
function onExit() {}
function show(%v) { return %v @ ":" @ strlen(%v); }
%one = 1;
%list = "0 9 10 99 100 999 1000 9999 10000 99999 100000 999999";
%line = "";
for (%i = 0; %i < getWordCount(%list); %i++)
{
   %n = getWord(%list, %i);
   %line = %line SPC strlen(%n + 0) @ "=" @ getSubStr(%n * %one, 0, 12) @ "/" @ strlen(0 - %n) @ "=" @ strreplace(0 - %n, "-", "~");
}
echo(trim(%line));
echo(show(%one * 1000000) SPC show(%one - 1000001) SPC show(%one * 0.5) SPC show(%one * -0.0) SPC show(-2147483647 - %one));
// getObject: a plain index, and texts only the general reading takes.
%set = new SimSet();
for (%i = 0; %i < 12; %i++)
   %set.add(new ScriptObject("Item" @ %i));
%list = "0 7 11 007 +3 1e1 2.9 4abc 000000011";
%line = "";
for (%i = 0; %i < getWordCount(%list); %i++)
   %line = %line SPC %set.getObject(getWord(%list, %i)).getName();
echo(trim(%line));
echo(%set.getObject(%one * 10).getName() SPC %set.getObject(" 5").getName() SPC %set.getObject(%one + 1.5).getName());
echo(%set.getObject(12) SPC %set.getObject(-1) SPC %set.getObject("").getName() SPC %set.getObject("4294967301").getName() SPC
     %set.getObject("0000000001").getName());
// A native's text result compared with a constant (no case), also where a branch joins in.
%p = "p MID 7";
echo((getWord(%p, 1) $= "mid") SPC (getWord(%p, 2) $= "mid") SPC (getWord(%p, 5) $= "") SPC (getWord(%p, 0) !$= "p") SPC
     (strlwr(%p) $= "P mid 7") SPC (getWord(%p, 1) $= "mid" @ "") SPC (getWord(%p, 1) @ "" $= "mid"));
echo(((%one ? getWord(%p, 1) : "x") $= "mid") SPC ((%one - 1 ? getWord(%p, 1) : "MID") $= "mid") SPC
     ((%one - 1 ? "x" : getWord(%p, 2)) $= "7"));
for (%i = 0; %i < 4; %i++)
   if (getWord("a mid b mId", %i) $= "mid")
      echo("at " @ %i);
// A native called with too few or too many arguments.
%set.getObject();
%set.getObject(1, 2);
getWord("a b");
while (%set.getCount())
   %set.getObject(0).delete();
%set.delete();
quit();
