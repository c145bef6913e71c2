// Call frames and their locals: eval reading and creating locals of the function it runs in,
// names built at run time, recursion, callees not seeing their caller's locals, unset reads,
// a function with many locals, locals listed by the debugging functions.
function evalLocals(%arg)
{
   %seen = "s";
   eval("%made = %arg @ %seen;");
   eval("%onlyEval = 7;");
   %built["x"] = "by name";
   echo("made [" @ %made @ "] builtx [" @ %builtx @ "] evalOnly [" @ eval("return %onlyEval;") @ "]");
   %made = "again";
   eval("echo(\"eval sees \" @ %made @ \" \" @ %builtx);");
}
evalLocals("a");

function callee()
{
   return "[" @ %x @ "]";
}
function caller()
{
   %x = "mine";
   return callee() @ %x;
}
echo("callee " @ caller() @ " " @ callee());

function depth(%n)
{
   %mark = "d" @ %n;
   if (%n > 0)
      %inner = depth(%n - 1);
   return %mark @ "(" @ %inner @ ")";
}
echo("recursion " @ depth(3));

function unset(%first)
{
   if (%first)
      %late = "set";
   return "[" @ %late @ "]";
}
echo("unset " @ unset(1) @ unset(0));
$Con::warnUndefinedVariables = 1;
unset(0);
$Con::warnUndefinedVariables = 0;

// 300 locals, summed.
%body = "";
%sum = "%total = 0";
for (%i = 0; %i < 300; %i++)
{
   %body = %body @ "%v" @ %i @ " = " @ %i @ ";";
   %sum = %sum @ " + %v" @ %i;
}
eval("function wide(%scale) {" @ %body @ %sum @ "; return %total * %scale; }");
echo("wide " @ wide(2) @ " " @ wide(1));

function traced(%a, %b)
{
   %c = %a @ %b;
   backtrace();
   return %c;
}
trace(true);
traced("x", 1);
trace(false);
function onExit()
{
}
quit();
