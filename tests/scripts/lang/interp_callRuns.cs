// Locals pushed as call arguments (alone or with a constant), returned (alone or with a
// constant) and call results stored in locals: the same texts and numbers for values of
// every kind, held as texts, integers and floats, used as numbers and as texts.
function show(%a)
{
   return "[" @ %a @ "]";
}
function back(%v)
{
   return %v;
}
function plus(%v)
{
   return %v + 1;
}
function row(%v)
{
   %f = %v * 1;
   %r = back(%v);
   %s = plus(%f);
   return show(%v) @ show(%f) @ strlen(%v) @ strlen(%f) @ " " @
          show(%v - 1) @ show(%f / 4) @ show(%f * 3) @ strlen(%v + 0.5) @ " " @
          back(%v) @ "," @ back(%f) @ "," @ (back(%v) + 0) @ "," @ (back(%f) * 2) @ " " @
          plus(%v) @ "," @ plus(%f) @ "," @ (plus(%v) - 1) @ " " @
          %r @ "," @ %s @ "," @ (%r + %s) @ "," @ strlen(%r);
}
$vals[0] = "0";
$vals[1] = "7";
$vals[2] = "-3";
$vals[3] = "999999";
$vals[4] = "1000000";
$vals[5] = "-999999";
$vals[6] = "0.5";
$vals[7] = "-0";
$vals[8] = "1e6";
$vals[9] = "abc";
$vals[10] = "";
$vals[11] = " 5";
$vals[12] = "12abc";
$vals[13] = "2147483648";
$vals[14] = 42;
$vals[15] = 2.75;
$vals[16] = 999998 + 1;
$vals[17] = 0 * -1;
for ($i = 0; $i < 18; $i++)
   echo($i @ ": " @ row($vals[$i]));

// The runs written over several lines.
function split(%v)
{
   %r =
      plus(
         %v
      );
   return
      %r
      -
      0.5;
}
echo("split " @ split(4) @ " " @ split("x"));

// A local made by eval, and locals never assigned.
function viaEval()
{
   eval("%w = 41;");
   return plus(%w) @ back(%w) @ show(%w - 1);
}
echo("eval " @ viaEval());
$Con::warnUndefinedVariables = 1;
function unset()
{
   return show(%nope) @ show(%none + 1) @ plus(%gone);
}
function unsetBack()
{
   return %never;
}
function unsetPlus()
{
   return %never + 2;
}
echo("unset " @ unset() @ "|" @ unsetBack() @ "|" @ unsetPlus());
$Con::warnUndefinedVariables = 0;

// A method that returns its argument plus one, its result kept in the loop's local.
function CallRunsCounter::bump(%this, %by)
{
   return %by + 1;
}
function loop()
{
   %obj = new ScriptObject() { class = CallRunsCounter; };
   %n = 0;
   for (%i = 0; %i < 5; %i++)
      %n = %obj.bump(%n);
   %t = "a";
   for (%i = 0; %i < 3; %i++)
      %t = %obj.bump(%t) @ %t;
   %obj.delete();
   return %n SPC %t;
}
echo("loop " @ loop());

trace(1);
echo(plus(4) + back("x") + plus(0.25));
trace(0);
function onExit()
{
}
quit();
