// A call site that resolved its function once must follow every later change: receivers of
// other classes, packages switched on and off, functions redefined, objects deleted, receivers
// given as numbers, names or texts; and a whole number returned keeps its text.
// (Expected output made with ORVANE_UPDATE_EXPECTED=1 tests/scripts/run.py.)
//! mask: (?:Object \(|object: ')(\d+)
function onExit() {}
function Cat::speak(%this) { return "meow" SPC %this.n; }
function Dog::speak(%this) { return "woof" SPC %this.n; }
function Dog::kind(%this) { return "dog"; }
function Puppy::kind(%this) { return "puppy/" @ Parent::kind(%this); }
function speakAll(%set)
{
   %out = "";
   for (%i = 0; %i < %set.getCount(); %i++)
      %out = %out SPC %set.getObject(%i).speak();
   return %out;
}
$set = new SimSet();
for (%i = 0; %i < 4; %i++)
   $set.add(new ScriptObject() { class = %i % 2 ? Dog : Cat; n = %i; });
$mute = new ScriptObject() { class = Mute; };
$set.add($mute);
echo("two classes:" @ speakAll($set));

package Loud
{
   function Cat::speak(%this) { return "MEOW" SPC %this.n; }
   function Dog::kind(%this) { return "DOG"; }
};
$pup = new ScriptObject() { superClass = Dog; class = Puppy; n = 9; };
for (%round = 0; %round < 4; %round++)
{
   if (%round == 1) activatePackage(Loud);
   if (%round == 2) deactivatePackage(Loud);
   if (%round == 3)
      eval("function Cat::speak(%this) { return \"purr\" SPC %this.n; } function Dog::kind(%this) { return \"hound\"; }");
   echo("round" SPC %round @ ":" SPC $set.getObject(0).speak() SPC $pup.kind());
}

// Deleted between calls: the site reports the missing object, then finds a new one.
function speakTo(%obj) { return %obj.speak(); }
%cat = new ScriptObject() { class = Cat; n = 5; };
%id = %cat.getId();
echo("alive:" SPC speakTo(%cat));
%cat.delete();
echo("deleted: [" @ speakTo(%id) @ "]");
%named = new ScriptObject(Tom) { class = Cat; n = 6; };
echo("by name:" SPC speakTo(Tom) SPC "by id text:" SPC speakTo(%named.getId() @ "") SPC "by number:" SPC speakTo(%named.getId() + 0));
echo("no object: [" @ speakTo(0) @ "] [" @ speakTo(-1) @ "]");

// Whole numbers returned from arithmetic keep their text in every use.
function half(%v) { return %v / 2; }
function neg(%v) { return %v * -1; }
function band(%a, %b) { return %a & %b; }
function big(%v) { return %v * 1000; }
echo(half(8) SPC half(7) SPC neg(0) SPC neg(3) SPC band(12, 10) SPC big(999) SPC big(1000) SPC band(-1, 4294967295));
echo(half(8) + 1 SPC strlen(neg(0)) SPC (neg(0) $= "-0") SPC (big(1000) $= "1e+06") SPC half(half(20)) * 2);
%r = half(10);
echo(%r @ "|" @ strlen(%r));
trace(true);
half(6);
trace(false);
quit();
