// Evaluation and the script engine's own functions: eval, call, variables, packages,
// NextToken and the build queries.

function add(%a, %b)
{
   return %a + %b;
}

function evalInFrame()
{
   %a = 1;
   eval("%a = %a + 41;");
   return %a;
}

eval("$evalX = 5;");
echo("eval " @ $evalX SPC evalInFrame() SPC eval("return 3 + 4;"));
echo("call " @ call("add", 2, 3) SPC call("strlen", "four"));
echo("[" @ call("noSuchFunction", 1) @ "]");

$var::name = "value";
echo("getVariable " @ getVariable("$var::name") SPC getVariable("var::name") @ "[" @ getVariable("$var::missing") @ "]");

function Thing::act(%this)
{
}
echo("isFunction " @ isFunction("add") SPC isFunction("strlen") SPC isFunction("nope") SPC isFunction("act"));
echo("isMethod " @ isMethod("Thing", "act") SPC isMethod("Thing", "other") SPC isMethod("Nowhere", "act"));

$delA = 1;
$delB = 2;
$keep = 3;
deleteVariables("$del*");
echo("deleteVariables [" @ $delA @ $delB @ "] " @ $keep);

$exp::b = "two\tx";
$exp::a = 1;
export("$exp::*");

function tokens(%text)
{
   %rest = NextToken(%text, "tok", " ,");
   echo("token [" @ %tok @ "] rest [" @ %rest @ "]");
   %list = "";
   while (%text !$= "")
   {
      %text = NextToken(%text, "word", " ,");
      %list = %list @ "<" @ %word @ ">";
   }
   echo("tokens " @ %list);
}
tokens("  one,two");
tokens("a b,, c");
NextToken("top level", "topTok", " ");
echo("top-level token " @ %topTok);

function pf()
{
   return "0";
}
package P
{
   function pf()
   {
      return "P" @ Parent::pf();
   }
};
echo("isPackage " @ isPackage("P") SPC isPackage("Q"));
echo("before " @ pf());
activatePackage(P);
echo("active " @ pf());
deactivatePackage(P);
echo("after " @ pf());

echo("getModNameFromPath [" @ getModNameFromPath("game/scripts/a.cs") @ "] [" @ getModNameFromPath("noslash") @ "]");
echo("builds " @ isToolBuild() @ isDebugBuild() @ isCurrentScriptToolScript());

// Tracing prints each script call and return, indented by three spaces per active frame.
function traced(%a, %b)
{
   return %a + %b;
}
trace(true);
traced(1, 2);
trace(false);

function Thing::inner(%this)
{
   backtrace();
}
function outer()
{
   Thing::inner(0);
}
outer();

quit();
