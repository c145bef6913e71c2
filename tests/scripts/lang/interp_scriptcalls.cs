// Script functions calling script functions of their own file: each kind of result in each
// use, methods and Parent:: calls, object creation blocks, loops, runaway recursion, a
// function redefined while it runs, natives and eval calling back in between, trace.
//! mask: (?:Object \(|object: ')(\d+)
function onExit() {}
function whole(%v) { return %v * 2; }
function frac(%v) { return %v / 4; }
function text(%v) { return "t" @ %v; }
function empty(%v) { return ""; }
function nothing(%v) { %x = %v; }
function bare(%v) { return; }
function big(%v) { return %v * 1000000; }
function negZero(%v) { return %v * -1; }
function same(%v) { return %v; }

// Each result as a number, a whole number, a text, discarded, an argument, a condition.
function asFloat(%v) { return whole(%v) + 0.5 SPC frac(%v) + 0.5 SPC text(%v) + 0.5 SPC empty(%v) + 0.5 SPC nothing(%v) + 0.5 SPC bare(%v) + 0.5 SPC big(%v) + 0.5; }
function asInt(%v) { return (whole(%v) | 1) SPC (frac(%v) | 1) SPC (text(%v) | 1) SPC (empty(%v) | 1) SPC (nothing(%v) | 1) SPC (bare(%v) | 1) SPC big(%v) % 7; }
function asText(%v) { return whole(%v) @ "|" @ frac(%v) @ "|" @ text(%v) @ "|" @ empty(%v) @ "|" @ nothing(%v) @ "|" @ bare(%v) @ "|" @ big(%v) @ "|" @ negZero(0) @ "|" @ strlen(whole(%v)); }
function dropped(%v) { whole(%v); frac(%v); text(%v); empty(%v); nothing(%v); bare(%v); return; }
function asArg(%v) { return same(whole(%v)) SPC same(frac(%v)) SPC same(text(%v)) SPC "[" @ same(empty(%v)) @ same(nothing(%v)) @ "]" SPC same(same(big(%v))) SPC same(negZero(%v)); }
function asCondition(%v) { return (whole(%v) ? "w" : "-") @ (frac(%v) ? "f" : "-") @ (empty(%v) ? "e" : "-") @ (text(%v) $= "t" @ %v ? "t" : "-"); }
function inLocals(%v) { %a = whole(%v); %b = text(%v); %c = frac(%v); %a = %a + whole(%a); %b = %b @ text(%a); return %a SPC %b SPC %c; }
for (%k = 0; %k < 5; %k++)
{
   %v = getWord("0 1 3 -2 1.5", %k);
   echo(%v @ ": " @ asFloat(%v) @ " / " @ asInt(%v) @ " / " @ asText(%v) @ " / [" @ dropped(%v) @ "] / " @ asArg(%v) @ " / " @ asCondition(%v) @ " / " @ inLocals(%v));
}
echo("top level: " @ whole(21) SPC frac(3) SPC text(9) SPC whole(4) + frac(4) SPC "[" @ empty(1) @ nothing(1) @ bare(1) @ "]");

// Methods, Parent:: calls, receivers given by the results of calls, fields kept around calls.
function Base::hello(%this, %n) { return "base" @ %n; }
function Kid::hello(%this, %n) { return "kid(" @ Parent::hello(%this, whole(%n)) @ ")" @ %this.tag; }
function Kid::down(%this, %n) { if (%n <= 0) return %this.tag; return %this.down(%n - 1); }
function makeKid(%v) { return new ScriptObject() { superClass = Base; class = Kid; tag = text(%v); n = whole(%v); }; }
function kidName(%v) { return "Kiddo"; }
function kidId(%v) { return Kiddo.getId() + 0; }
new ScriptObject(Kiddo) { superClass = Base; class = Kid; tag = text(frac(2)); };
function receivers() { return makeKid(5).hello(1) SPC kidName().hello(2) SPC kidId().hello(3) SPC kidId().down(30) SPC makeKid(7).n; }
echo("methods: " @ receivers());
function fields(%o)
{
   %o.x = whole(3);
   %o.arr[whole(1)] = text(frac(2));
   %o.y = %o.x + whole(%o.x) + frac(%o.arr[2]);
   %o.child = new ScriptObject() { d = text(1); e = makeKid(4).tag; f = new ScriptObject() { g = whole(6); }; h = empty(1) @ "h"; };
   return %o.x SPC %o.y SPC %o.arr[2] SPC %o.child.d SPC %o.child.e SPC %o.child.f.g SPC %o.child.h;
}
echo("fields: " @ fields(new ScriptObject()));

// Loops with break and continue, and texts appended to.
function loops(%n)
{
   %s = "";
   for (%i = 0; %i < %n; %i++)
   {
      if (whole(%i) == 6)
         continue;
      if (text(%i) $= "t7")
         break;
      %s = %s @ frac(%i) @ ",";
   }
   while (whole(%n) > 0)
   {
      %n = same(%n) - 1;
      if (same(%n) == 2)
         break;
   }
   return %s @ %n;
}
echo("loops: " @ loops(10) SPC loops(5));

// Runaway recursion unwinds every level; the outermost call gives "" and calls go on.
function deep(%n) { if (%n <= 0) return 0; return deep(%n - 1) + 1; }
function overDeep(%o) { %o.before = whole(2); %r = deep(5000); %o.after = 1; return "not reached"; }
%o = new ScriptObject();
echo("deep: [" @ overDeep(%o) @ "] " @ %o.before @ "/" @ %o.after @ " [" @ "a" @ deep(5000) @ "b] " @ deep(30) SPC whole(5));
echo("method deep: [" @ Kiddo.down(5000) @ "] " @ Kiddo.down(10));
echo("via call: [" @ call("deep", 5000) @ "] " @ call("deep", 12) SPC deep(3));

// A function redefined while it runs finishes its old code; the next call runs the new one.
function morph(%n)
{
   eval("function morph(%n) { return \"second\" @ whole(%n); }");
   return "first" @ whole(%n) SPC morph(%n + 1);
}
echo("redefined: " @ morph(1) SPC morph(5));

// Natives and eval calling back into script between script calls; eval reads the locals.
function callback(%n) { return call("whole", %n) + call("frac", %n) SPC call("asCondition", %n); }
function evalLocals(%n) { %local = whole(%n); return eval("return text(%local) @ \"/\" @ %local @ \"/\" @ %n;"); }
function evalNested(%n) { if (%n <= 0) return "end"; return eval("return same(evalNested(" @ %n - 1 @ ")) @ " @ %n @ ";"); }
echo("callbacks: " @ callback(4) SPC evalLocals(3) SPC evalNested(4));

// Trace switched on and off inside a function between calls.
function traced(%v) { %r = whole(%v); trace(true); %r = %r + frac(%v); trace(false); return %r; }
echo("traced: " @ traced(2));
quit();
