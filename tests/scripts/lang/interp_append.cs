// Texts built by appending to a variable (`%s = %s @ ...`): every form gives the same text,
// and the statement's own value (a bare return, an echo, a chained assignment) is the whole text.
function build(%n)
{
   %s = "";
   for (%i = 0; %i < %n; %i++)
      %s = %s @ "ab";
   return %s;
}

function forms()
{
   %s = "a";
   %s = %s SPC "b";
   %s = %s TAB "c";
   %s = %s NL "d";
   %s = %s @ 7;
   %s = %s @ 1.5;
   %x = "x";
   %s = %s @ %x @ "y" SPC %x;
   %s = %s @ (%x @ "z");
   %s = %s @ %s;
   return strreplace(strreplace(%s, "\t", "<t>"), "\n", "<n>");
}

function bareReturn(%s)
{
   %s = %s @ "z";
   return;
}

function afterNativeCall(%s)
{
   %s = %s @ "k";
   strlen(%s);
   return;
}

function fallsOffEnd(%s)
{
   %s = %s SPC "end";
}

function number()
{
   %n = 5;
   %n = %n @ "x";
   %n = %n @ "y";
   %u = %u @ "fresh";
   return %n SPC %u;
}

function changeGlobal()
{
   $g = "changed";
   return "r";
}

function onExit()
{
}

%long = build(50000);
echo(strlen(%long) SPC getSubStr(%long, 99996, 4));
echo(forms());
echo(bareReturn("ab"));
echo(afterNativeCall("ab"));
echo(fallsOffEnd("the"));
echo(number());
%v = "v";
echo(%v = %v @ "w");
%t = %v = %v @ "!";
echo(%t SPC %v);
$g = "g";
for (%i = 0; %i < 3; %i++)
   $g = $g @ %i;
echo($g);
$g = $g @ changeGlobal();
echo($g);
function inEval()
{
   %e = "e";
   eval("%e = %e @ \"1\";");
   eval("for (%k = 0; %k < 3; %k++) %e = %e SPC %k;");
   return %e;
}
echo(inEval());
echo(eval("$g = $g @ \"+\";") SPC $g);

// Appends inside functions of every kind: to a global, an element and a local, with empty
// pieces, tabs and newlines, a right side that calls a function changing the same variable,
// the statement's value read, and a long text built linearly.
function growGlobal(%n)
{
   $grown = "";
   for (%i = 0; %i < %n; %i++)
      $grown = $grown @ "xyz";
   return strlen($grown);
}

function growElement(%n)
{
   for (%i = 0; %i < %n; %i++)
      $part[1] = $part[1] @ %i;
   return $part[1];
}

function empties()
{
   %s = "";
   %e = "";
   %s = %s @ "";
   %s = %s @ %e;
   %s = %s SPC %e;
   %s = %s @ %e @ "" @ %e;
   return "[" @ %s @ "]" SPC strlen(%s);
}

function controls()
{
   %s = "a\tb";
   %s = %s TAB "c\nd";
   %s = %s NL "";
   %s = %s @ "\te";
   return strlen(%s) SPC getFieldCount(%s) SPC getRecordCount(%s) SPC strreplace(strreplace(%s, "\t", "<t>"), "\n", "<n>");
}

function setAppended(%v)
{
   $appended = %v;
   return "!";
}

function sideEffect()
{
   $appended = "a";
   $appended = $appended @ setAppended("b");
   %s = "s";
   %s = %s @ changeLocal(%s);
   return $appended SPC %s;
}

function changeLocal(%s)
{
   %s = %s @ "inner";
   return %s;
}

function readBack(%s)
{
   %t = %s = %s @ "1";
   echo(%s = %s SPC "2");
   return %s = %s @ "3";
}

function ifElseBuild(%n)
{
   %line = "";
   for (%k = 0; %k < %n; %k++)
   {
      %word = "w" @ %k % 3;
      if (%k == 0)
         %line = %word;
      else
         %line = %line SPC %word;
   }
   return %line SPC getWordCount(%line);
}

function numbersFirst()
{
   %s = 12;
   %s = %s @ 3;
   %s = %s * 2;
   %s = %s @ "";
   %f = 0.5;
   %f = %f SPC 1;
   return %s SPC %f;
}

function localPieces()
{
   %s = "s";
   %n = 7;
   %f = 2.5;
   %t = "t";
   %s = %s @ %n;
   %s = %s SPC %f;
   %s = %s TAB %t;
   %s = %s @ %s;
   %s = %s NL %unset;
   %s = %s SPC %t;
   return strreplace(strreplace(%s, "\t", "<t>"), "\n", "<n>");
}

echo(localPieces());
echo(growGlobal(200000) SPC getSubStr($grown, 599994, 6));
echo(growElement(12) SPC $part1);
echo(empties());
echo(controls());
echo(sideEffect());
echo(readBack("r"));
echo(ifElseBuild(7));
echo(numbersFirst());
quit();
