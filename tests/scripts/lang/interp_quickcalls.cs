// Small functions calling small functions: arguments computed by the caller, locals handed
// back as results, and callees that change between calls, must match the general path.
function keep(%x) { return %x; }
function floatLocal(%x) { %f = %x * 1; return %f; }
function intLocal(%x) { %i = %x | 0; return %i; }
function viaKeep(%x) { return keep(%x); }
function shifted(%x) { return keep(%x - 0.5); }
function scaled(%x) { return keep(%x * 1); }
function viaFloat(%x) { return floatLocal(%x); }
function viaInt(%x) { return intLocal(%x); }
function modOf(%x) { return floatLocal(%x) % 7; }
function plusHalf(%x) { return floatLocal(%x) + 0.5; }
function onExit() { }

// Every caller with every value (results used as text, as a float and as an integer).
%values = "7 -0 2.5 123456.7 999999 1000000 -999999.5 12abc";
%callers = "viaKeep shifted scaled viaFloat viaInt modOf plusHalf";
for (%c = 0; %c < getWordCount(%callers); %c++)
{
   %fn = getWord(%callers, %c);
   %line = %fn @ ":";
   for (%v = 0; %v < getWordCount(%values); %v++)
   {
      %r = call(%fn, getWord(%values, %v));
      %line = %line SPC "[" @ %r @ "]" @ %r + 0;
   }
   echo(%line);
}
echo("empty: [" @ viaFloat("") @ "] [" @ scaled("") @ "] [" @ viaKeep("") @ "]");

// The callee changes between calls: redefined, made general, back, and by a package.
function target(%x) { return %x + 1; }
function callsTarget(%x) { return target(%x) * 2; }
function redefineTarget(%body) { eval("function target(%x) { " @ %body @ " }"); }
function swapping(%x) { %a = target(%x); redefineTarget("return %x + 5;"); return %a + target(%x); }
package Other { function target(%x) { return -%x; } };
echo("target: " @ callsTarget(1));
redefineTarget("return %x + 10;");
echo("redefined: " @ callsTarget(1));
redefineTarget("$seen = %x; return $seen + 100;");
echo("general: " @ callsTarget(1));
redefineTarget("return %x + 1000;");
echo("again: " @ callsTarget(1));
activatePackage(Other);
echo("package: " @ callsTarget(1));
deactivatePackage(Other);
echo("unpackaged: " @ callsTarget(1));
echo("while running: " @ swapping(1) @ " " @ swapping(1));

// A general function between two small ones reads its arguments as texts.
function quickAdd(%a, %b) { return %a + %b; }
function general(%a, %b) { $seen = %a @ "," @ %b; return quickAdd(%a, %b); }
function quickOuter(%x) { return general(%x - 0.5, %x * 2) + 1; }
echo("between: " @ quickOuter(3) @ " saw " @ $seen);

// Eight arguments a call: the string stack's pieces run out before its frames do.
function wide(%n, %a, %b, %c, %d, %e, %f, %g) { if (%n <= 0) return %g; return wide(%n - 1, %a, %b, %c, %d, %e, %f, %g + 1); }
echo("wide 909: " @ wide(909, 1, 2, 3, 4, 5, 6, 0));
echo("wide 910: " @ wide(910, 1, 2, 3, 4, 5, 6, 0));
echo("after: " @ wide(3, 1, 2, 3, 4, 5, 6, 0));
quit();
