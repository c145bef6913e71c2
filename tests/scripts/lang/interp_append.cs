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
quit();
