// Local and global variables, arrays built from names, undefined reads.
$global = "g";
%local = "top";
function readBoth() { return $global @ "|" @ %local @ "|"; }
echo(readBoth());
function setLocal() { %local = "inner"; $fromFunc = "set"; return %local; }
echo(setLocal() SPC %local SPC $fromFunc);
$a[1, 2] = "arr";
echo($a1_2 SPC $a[1, 2] SPC $a["1", "2"]);
$b["x"] = 3;
$b[x] = 4;
echo($bx);
for (%i = 0; %i < 3; %i++)
   %list[%i] = %i * 10;
echo(%list0 SPC %list1 SPC %list[2]);
echo("[" @ $never @ "]" SPC $never + 1);
$Case::Name = "mixed";
echo($case::name);
$Con::warnUndefinedVariables = 1;
echo("[" @ $stillNever @ "]");
$Con::warnUndefinedVariables = 0;
// Bound engine variables joined into text.
echo("x" @ $Con::printLevel @ "y" SPC "p" @ $Con::warnUndefinedVariables);
%v = "1 2 3";
echo(%v.x SPC %v.y SPC %v.z SPC "[" @ %v.w @ "]");
%v.y = 7;
echo(%v);
%w = "5";
%w.z = 9;
echo(%w);
quit();
