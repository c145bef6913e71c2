// Loops and updates on locals inside a function give what the same code gives at top level
// (where locals go by name): comparisons with constants and jumps, %x++, %x = %x op c,
// a local with a constant inside an expression, continue landing inside a loop, float
// rounding of stored values, unset locals.
$body =
   "%r = \"\";" @
   "for (%i = 0; %i < 7; %i++) { if (%i == 3) continue; %r = %r @ %i; }" @
   "%f = 0.1; for (%k = 0; %k < 10; %k++) %f = %f + 0.1;" @
   "%g = 100; %g = %g / 3; %h = 5; %h = %h - 2.5; %m = 3; %m = %m * 1.5; %m++; %m--;" @
   "%c = \"\";" @
   "if (%f < 1.2) %c = %c @ \"a\"; if (%f > 1.1) %c = %c @ \"b\"; if (%f <= 1) %c = %c @ \"c\";" @
   "if (%f >= 1) %c = %c @ \"d\"; if (%f == 1.1) %c = %c @ \"e\"; if (%f != 1.1) %c = %c @ \"f\";" @
   "%j = 10; while (%j > 0) %j = %j - 3;" @
   "%n = 0; while (%n <= 7) { %n = %n + 2; }" @
   "%s = \"7\"; %s = %s + 1; %t = \"\"; %t++;" @
   "if (%never < 1) %c = %c @ \"u\"; %u = %unset + 1;" @
   "%z = 4; %z = %z * 2.5; %w = %z; %e = (%z - 1.5) * (%z / 4) + (%z + 0.25) - %z * 3;" @
   "return %r SPC %f SPC %g SPC %h SPC %m SPC %c SPC %j SPC %n SPC %s SPC %t SPC %u SPC %w SPC %e;";
eval("function inFunction() {" @ $body @ "}");
$fromFunction = inFunction();
$atTop = eval($body);
echo($fromFunction);
echo($fromFunction $= $atTop ? "same at top level" : "top level differs: " @ $atTop);

// Every comparison and arithmetic operator against a constant, in a loop.
function table()
{
   %out = "";
   for (%x = -2; %x <= 2; %x++)
   {
      if (%x == 0) %out = %out @ "=";
      if (%x != 0) %out = %out @ "!";
      if (%x < 1) %out = %out @ "<";
      if (%x > -1) %out = %out @ ">";
      if (%x <= -2) %out = %out @ "l";
      if (%x >= 2) %out = %out @ "g";
      %out = %out @ " ";
   }
   return %out;
}
echo(table());
$Con::warnUndefinedVariables = 1;
function warns()
{
   while (%missing < 1)
      %missing = %missing + 1;
   return %missing;
}
echo("warns " @ warns());
$Con::warnUndefinedVariables = 0;
function onExit()
{
}
quit();
