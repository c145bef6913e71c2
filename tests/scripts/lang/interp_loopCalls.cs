//! mask: object: '(\d+)'
// Loops comparing two locals, and method calls whose arguments are locals, in small functions
// (with and without fields) and in loops of larger ones: the same results and messages as
// the instructions one by one.
function onExit() { }

// Every comparison of two locals, jumping on true and on false, with numbers, texts and an
// unset local, in small functions and in a loop of a larger one (which uses a global).
function compareAll(%a, %b)
{
   %r = 0;
   if (%a < %b) %r = %r + 1;
   if (%a <= %b) %r = %r + 2;
   if (%a > %b) %r = %r + 4;
   if (%a >= %b) %r = %r + 8;
   if (%a == %b) %r = %r + 16;
   if (%a != %b) %r = %r + 32;
   return %r;
}
function countUp(%from, %to) { %n = 0; for (%i = %from; %i < %to; %i++) %n++; return %n; }
function countDown(%from, %to) { %n = 0; %i = %from; while (%to <= %i) { %n++; %i--; } return %n; }
function unsetLimit(%from) { %n = 0; for (%i = %from; %i < %limit; %i++) %n++; return %n; }
function regionCount(%from, %to) { $seen = %from; %n = 0; for (%i = %from; %i < %to; %i++) %n++; return %n; }
%pairs = "1 2|2 1|2 2|-0 0|2.5 2.25|12abc 12|abc 0|0.1 0.1|999999 1000000";
for (%p = 0; %p < getFieldCount(strReplace(%pairs, "|", "\t")); %p++)
{
   %pair = getField(strReplace(%pairs, "|", "\t"), %p);
   %a = getWord(%pair, 0);
   %b = getWord(%pair, 1);
   echo(%a SPC %b @ ": " @ compareAll(%a, %b) SPC countUp(%a, %b) SPC countDown(%b, %a) SPC regionCount(%a, %b + 3));
}
echo("empty: " @ compareAll("", 0) SPC countUp("", 3));
echo("unset: " @ unsetLimit(-2));

// A loop over a set in a function that also reads fields; the objects' own fields in between.
function Walker::step(%this, %by) { %this.pos = %this.pos + %by; return %this.pos; }
function Walker::vanish(%this) { %this.delete(); return "gone"; }
function walkAll(%set, %by)
{
   %count = %set.getCount();
   %sum = 0;
   for (%i = 0; %i < %count; %i++)
   {
      %obj = %set.getObject(%i);
      %got = %obj.step(%by);
      %sum = %sum + %got + %obj.pos;
   }
   return %sum;
}
%set = new SimSet();
for (%k = 0; %k < 4; %k++)
   %set.add(new ScriptObject() { class = Walker; pos = %k; });
echo("walk: " @ walkAll(%set, 3) SPC walkAll(%set, "0.5"));

// Receivers given as a number, a name, text with spaces, an unset local and a deleted object;
// arguments unset; results stored, dropped and used.
new ScriptObject(NamedWalker) { class = Walker; pos = 10; };
function receivers(%set)
{
   %first = %set.getObject(0);
   %name = "NamedWalker";
   %spaced = %first @ " ";
   %by = 1;
   %r = %first.step(%by);
   %r = %r SPC %name.step(%by);
   %r = %r SPC %spaced.step(%by);
   %r = %r SPC %nobody.step(%by);
   %r = %r SPC %first.step(%unsetArg);
   %first.step(%by);
   %r = %r SPC %first.step(%by) * 2;
   %gone = %set.getObject(1);
   %r = %r SPC %gone.vanish();
   %r = %r SPC %gone.step(%by);
   return %r;
}
echo("receivers: " @ receivers(%set));
echo("count: " @ %set.getCount());

// Arguments given as texts that spell whole numbers, or nearly: read back as text and as a
// number, compared as text and passed on; a receiver's %this likewise, also once deleted.
function passOn(%x) { return "<" @ %x @ ">"; }
function textParam(%x) { return %x @ "|" @ %x + 1 @ "|" @ (%x $= "12") @ "|" @ passOn(%x) @ "|" @ strlen(%x); }
%texts = "0,-0,12,012,+12,999999,1000000,-999999,12abc, 12,1.0,-,";
for (%t = 0; %t < getFieldCount(strReplace(%texts, ",", "\t")); %t++)
   echo("text: " @ textParam(getField(strReplace(%texts, ",", "\t"), %t)));
function Walker::self(%this)
{
   %id = %this.getId();
   %r = (%this == %id) SPC (%this $= %id) SPC (passOn(%this) $= ("<" @ %id @ ">")) SPC isObject(%this) SPC %this.pos;
   %this.delete();
   return %r SPC isObject(%this) SPC "[" @ %this.pos @ "]" SPC (%this $= %id);
}
%solo = new ScriptObject() { class = Walker; pos = 7; };
echo("self: " @ %solo.self() SPC isObject(%solo));
%solo = new ScriptObject() { class = Walker; pos = 8; };
%text = %solo @ "";
echo("self by text: " @ %text.self() SPC isObject(%text));

// One call site meeting receivers of several classes in turn (one with a behaviour that takes
// the call first), a method redefined between runs, and a package over it.
function Apple::name(%this) { return "apple"; }
function Pear::name(%this) { return "pear"; }
function names(%list) { %r = ""; for (%i = getWordCount(%list) - 1; %i >= 0; %i--) { %o = getWord(%list, %i); %r = %o.name() @ "," @ %r; } return %r; }
%apple = new ScriptObject() { class = Apple; };
%pear = new ScriptObject() { class = Pear; };
new BehaviorTemplate(NameB);
function NameB::name(%this) { echo("behavior first"); }
function Quince::name(%this) { return "quince"; }
%mixed = new BehaviorComponent(Quince);
%mixed.addBehavior(NameB.createInstance());
%list = %apple SPC %mixed SPC %apple SPC %pear SPC %mixed SPC %pear SPC %apple;
echo("names: " @ names(%list));
eval("function Pear::name(%this) { return \"PEAR\"; }");
echo("redefined: " @ names(%list));
package Shiny { function Apple::name(%this) { return "shiny " @ Parent::name(%this); } };
activatePackage(Shiny);
echo("package: " @ names(%list));
deactivatePackage(Shiny);
echo("without: " @ names(%list));

// The frames of a method called with local arguments from a loop of a larger function, as a
// backtrace and eval see them.
function Walker::where(%this, %n) { backtrace(); return eval("return %n + 1;"); }
function whereAll(%set) { $seen = 0; %sum = 0; for (%i = 0; %i < 2; %i++) { %w = %set.getObject(%i); %sum += %w.where(%i); } return %sum; }
echo("where: " @ whereAll(%set));

// Method calls with local arguments recursing until the stacks run out; the script goes on.
function Walker::down(%this, %n) { if (%n <= 0) return 0; %m = %n - 1; return %this.down(%m) + 1; }
%w = %set.getObject(0);
echo("down 50: " @ %w.down(50));
echo("down:" @ %w.down(100000));
echo("after " @ %w.down(20));
quit();
