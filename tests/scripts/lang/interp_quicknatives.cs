// Natives called from small script functions: word, field and record results compared with
// constants, kept, joined and passed on; constant texts as arguments; whole-number results
// used as text, numbers, arguments and receivers; refused calls; and a script function or a
// package replacing a native between calls.
function onExit() {}

function show(%a, %b) { return "[" @ %a @ "|" @ %b @ "]"; }

// One text and index against every item function; each result compared, kept and joined.
function items(%t, %i)
{
   %w = getWord(%t, %i);
   %line = show(%w, getWords(%t, %i)) @ show(getWords(%t, %i, %i + 1), getField(%t, %i));
   %line = %line @ show(getFields(%t, %i), getFields(%t, %i, %i + 1)) @ show(getRecord(%t, %i), getRecords(%t, %i));
   %line = %line SPC (getWord(%t, %i) $= "mid") @ (getWord(%t, %i) !$= "MID") @ (getWord(%t, %i) $= "mi");
   %line = %line @ (getWord(%t, %i) $= "mid ") @ (getWord(%t, %i) $= "") @ (getField(%t, %i) $= "b c");
   %line = %line @ (getRecord(%t, %i) $= "Mid") @ (getWords(%t, %i, 9) $= "MID 12") @ strlen(%w);
   return %line;
}

function constants()
{
   return show(getWord("p mid 12", 1), getWord("p\tmid\n12", "2")) @ show(getWord("", 0), getWord("a  b", 1)) @
          show(strlen(""), strlen("a long constant text that is pushed as an argument")) @
          show(getWord("x y", "1") $= "Y", "" $= getWord("x", 3));
}

// Whole-number results: as text, float, int, an argument, a receiver, compared.
function numbers(%set, %i)
{
   %o = %set.getObject(%i);
   %id = First.getId();
   %line = show(%o - %id, %o + 0.5 - %id) @ show((%o | 0) - %id, %o $= %set.getObject(%i));
   %line = %line @ show(strlen(%o) == strlen(%id), %o !$= %id @ "") @ show(getWordCount("a b c"), strlen("xyz") * 2);
   return %line SPC %set.getObject(%i).getName() SPC %set.getObject(%i + 1 - 1).getName() SPC
          %set.getObject("1").getName() SPC (%set.getCount() $= "2") SPC show(mFloor(2.5), mSqrt(2.25));
}

function badIndex(%set, %i) { return show(%set.getObject(%i), %set.getObject(%i) + 1); }

function refused() { return show(getWord("a"), getWord("a", 0, 1)) @ show(strlen(), 1); }
// A native method with too few or too many arguments: refused at every call, also where the
// call site remembers the method it found (in a quick function and in a loop of a function
// that is not quick).
function refusedMethod(%set) { return show(%set.getObject(), %set.getObject(0, 1)); }
function refusedInLoop(%set)
{
   %made = new ScriptObject();
   for (%i = 0; %i < 2; %i++)
      %last = %set.getObject();
   %made.delete();
   return "[" @ %last @ "]";
}

function pick(%t) { return getWord(%t, 1) $= "mid"; }

%texts[0] = "p mid 12";
%texts[1] = "p\tMID 12";
%texts[2] = "P mid\n12";
%texts[3] = "";
%texts[4] = "  mid  ";
%texts[5] = "a\tb c\nMid\tx";
%texts[6] = "mid";
for (%k = 0; %k < 7; %k++)
   for (%i = -1; %i < 4; %i++)
      echo(%k SPC %i @ ":" SPC items(%texts[%k], %i));
echo(constants());
// The same compares and copies outside small functions.
for (%k = 0; %k < 7; %k++)
   echo(%k SPC (getWord(%texts[%k], 1) $= "MID") @ (getField(%texts[%k], 1) !$= "b c") @
        (getWords(%texts[%k], 1, 2) $= "mid 12") @ (getRecord(%texts[%k], 1) $= "mid") SPC
        getWord(%texts[%k], 1) @ "|" @ getFields(%texts[%k], 0, 1) @ "|" @ getRecords(%texts[%k], 1));

%set = new SimSet();
%set.add(new ScriptObject(First));
%set.add(new ScriptObject(Second));
echo(numbers(%set, 0));
echo(numbers(%set, 1));
%empty = new SimSet();
echo(badIndex(%empty, 0) SPC badIndex(%set, 2) SPC badIndex(%set, -1));
echo(refused());
echo(refused());
echo(refusedMethod(%set));
echo(refusedMethod(%set));
echo(refusedInLoop(%set));

echo(pick("p mid 1") @ pick("p edge 1"));
package Words
{
   function getWord(%t, %i) { return "mid"; }
};
activatePackage(Words);
echo(pick("p mid 1") @ pick("p edge 1"));
deactivatePackage(Words);
echo(pick("p mid 1") @ pick("p edge 1"));
function getWord(%t, %i) { return "MID"; }
echo(pick("p mid 1") @ pick("p edge 1") SPC getWord("a", 0));

%set.getObject(1).delete();
%set.getObject(0).delete();
%set.delete();
%empty.delete();
quit();
