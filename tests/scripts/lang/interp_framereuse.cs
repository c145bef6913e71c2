// Call frames are reused from call to call: nothing a call leaves in its locals (numbers,
// long texts, locals made by eval) is seen by the next call of any function; functions that
// give nothing give ""; array fields and objects created inside others work in every call.
function fill(%a)
{
   %x = %a;
   %count = 41;
   %long = "";
   for (%i = 0; %i < 40; %i++)
      %long = %long @ "0123456789";
   eval("%byEval = \"made\";");
   return strlen(%long);
}
function look()
{
   %count++;
   return "[" @ %x @ "][" @ %long @ "][" @ %count @ "][" @ eval("return %byEval;") @ "]";
}
// eval finds locals by their names, whichever function used the frame before.
function named(%p, %q)
{
   return eval("return %q @ %p;");
}
for (%round = 0; %round < 2; %round++)
   echo("fill " @ fill("t" @ %round) @ " look " @ look() @ " again " @ look() @ " named " @ named("P", "Q"));

// A function without a body, one that returns nothing, one that returns "".
function noBody(%a) {}
function nothing(%a) { %a = %a + 1; }
function emptyText() { return ""; }
function Thing::noBody(%this) {}
%thing = new ScriptObject() { class = Thing; };
echo("empty [" @ noBody(1) @ "][" @ nothing(2) @ "][" @ emptyText() @ "][" @ %thing.noBody() @ "]");
echo("as numbers " @ noBody(1) + 1 SPC nothing(2) * 3 SPC emptyText() - 1 SPC %thing.noBody() + 5);
%thing.delete();

// Array fields and nested creation, twice in a row from one function.
function build(%tag)
{
   %g = new SimGroup() { new ScriptObject() { kind = %tag; }; new ScriptObject(); };
   %o = %g.getObject(0);
   for (%i = 0; %i < 3; %i++)
      %o.slot[%i] = %tag @ %i;
   %o.slot[1] = %o.slot[1] @ "+";
   %text = %g.getCount() SPC %o.kind SPC %o.slot0 SPC %o.slot[1] SPC %o.slot2 SPC %o.slot;
   %g.delete();
   return %text;
}
echo("build " @ build("a") @ " / " @ build("b"));
function onExit()
{
}
quit();
