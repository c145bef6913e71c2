// Objects made by `new` inside functions (without a body block): ids, names, groups and
// order, callbacks defined later, failures and their messages, as at the top level.
function onExit() {}

function make() { return new ScriptObject(); }
function makeNamed(%name) { return new ScriptObject(%name); }
function makeOf(%class) { return new (%class)(); }
function makeDropped() { new ScriptObject(); return RootGroup.getObject(RootGroup.getCount() - 1); }
function makeInto(%set) { %set.add(new ScriptObject()); return %set.getCount(); }
function makeMany(%n)
{
   %first = new ScriptObject();
   for (%i = 1; %i < %n; %i++)
      %last = new ScriptObject();
   return %first SPC %last;
}

// Ids rise one by one, each object joins the root group last; a deleted id is not given again.
%a = make();
%b = make();
echo((%b - %a) SPC (RootGroup.getObject(RootGroup.getCount() - 1) == %b) SPC %a.getClassName());
%a.delete();
%c = make();
echo((%c - %b) SPC isObject(%a) SPC isObject(%c));
%range = makeMany(100);
echo(getWord(%range, 1) - getWord(%range, 0));
%dropped = makeDropped();
echo(isObject(%dropped) SPC (%dropped > getWord(%range, 1)));

// A name given at run time, and a class named at run time.
%n = makeNamed("Fresh");
echo(nameToId(Fresh) == %n SPC %n.getName());
echo(makeOf("SimSet").getClassName() SPC makeOf("ScriptGroup").getClassName());

// $instantGroup takes the new objects, in order; an empty one leaves them to the root.
new SimGroup(Holder);
$instantGroup = Holder;
%h1 = make();
%h2 = make();
$instantGroup = "";
%h3 = make();
echo(Holder.getCount() SPC (Holder.getObject(0) == %h1) SPC (Holder.getObject(1) == %h2) SPC (%h3.getGroup() == RootGroup.getId()));

// Made as a method's argument.
new SimSet(Bag);
makeInto(Bag);
echo(makeInto(Bag) SPC Bag.getObject(0).getClassName());

// Callbacks defined after objects exist are heard by the next ones, and by old ones leaving.
%old = make();
package Hear
{
   function ScriptObject::onAdd(%this) { echo("onAdd " @ (%this.getId() == %this)); }
   function ScriptObject::onRemove(%this) { echo("onRemove " @ %this.getName()); }
};
activatePackage(Hear);
%new = makeNamed("Later");
%old.delete();
%new.delete();
deactivatePackage(Hear);
%quiet = make();
%quiet.delete();

// Failures print what they print at the top level (with this file's line) and give nothing.
%bad = makeOf("NoSuchClass");
echo("[" @ %bad @ "]" SPC isObject(%bad));
%bad = makeOf("");
echo("[" @ %bad @ "]");
quit();
