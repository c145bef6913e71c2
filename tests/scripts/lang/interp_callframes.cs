// A call's arguments computed from a local (`f(%x - 1)`) or that are locals holding numbers
// (`f(%a, %b)`) reach every kind of callee with their exact texts: script functions with and
// without a quick form, natives, method calls, eval and the trace; numbers that are no whole
// number below a million, -0 and unset locals alike. A callee redefined between two calls
// of one site runs its new body.
function text(%v) { return "[" @ %v @ "]" @ strlen(%v) @ (%v $= "0"); }
function slow(%v) { %s = "<"; %s = %s @ %v; return %s; }
function pair(%a, %b) { return text(%a) @ text(%b); }
function Thing::show(%this, %v) { return %this.name @ ":" @ %v; }
function evalOf(%v) { return eval("return %v @ \"|\";"); }
function byArith(%x)
{
   return text(%x - 1) SPC slow(%x * 2) SPC strlen(%x + 10) SPC getWord("w0 w1 w2", %x - 1) SPC evalOf(%x + 0);
}
function byLocals(%x, %obj)
{
   %i = %x;
   %i++;
   return pair(%x, %i) SPC getWord("w0 w1 w2 w3", %i) SPC %obj.show(%x) SPC %obj.show(%i) SPC pair(%x, %unset);
}
%t = new ScriptObject() { class = Thing; name = "t"; };
%list = "1 0 3 -5 999999 999990 0.5 1e6 -0 1000000 x";
for (%k = 0; %k < getWordCount(%list); %k++)
{
   %v = getWord(%list, %k);
   echo(%v @ ": " @ byArith(%v));
   echo(%v @ ": " @ byLocals(%v, %t));
}
function target(%v) { return "first " @ %v; }
function callsTarget(%n) { return target(%n + 1); }
echo(callsTarget(1));
eval("function target(%v) { return \"second \" @ %v; }");
echo(callsTarget(1));
function traced(%a, %b) { trace(1); %r = pair(%a, %b) SPC text(%a * 3); trace(0); return %r; }
echo(traced(2, 1.5));
%t.delete();
function onExit() {}
quit();
