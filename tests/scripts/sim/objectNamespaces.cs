// Objects that link no names of their own take their class's namespace; ones with a name, class
// or superclass link theirs. Made in turn, each finds its own methods, packaged ones included.
function onExit() {}

function ScriptObject::who(%this) { return "ScriptObject"; }
function Solo::who(%this) { return "Solo, then " @ Parent::who(%this); }
function Kind::who(%this) { return "Kind, then " @ Parent::who(%this); }
function Base::who(%this) { return "Base, then " @ Parent::who(%this); }
function SimSet::who(%this) { return "SimSet"; }

%plain = new ScriptObject();
%named = new ScriptObject(Solo);
%kind = new ScriptObject() { class = "Kind"; };
// (Kind hangs below ScriptObject already: that link fails and the object keeps Base alone.)
%both = new ScriptObject() { class = "Kind"; superclass = "Base"; };
%again = new ScriptObject();
%set = new SimSet();
echo(%plain.who() @ " | " @ %named.who() @ " | " @ %kind.who());
echo(%both.who() @ " | " @ %again.who() @ " | " @ %set.who());

// A package over the class's namespace is heard by objects made before and after it.
package Loud
{
   function ScriptObject::who(%this) { return "loud " @ Parent::who(%this); }
};
activatePackage(Loud);
%late = new ScriptObject();
echo(%plain.who() @ " | " @ %late.who() @ " | " @ %named.who());
deactivatePackage(Loud);
echo(%plain.who() @ " | " @ %late.who());

// A name's links go with its object; unnamed objects made after are untouched.
%named.delete();
%kind.delete();
%after = new ScriptObject();
echo(%after.who() @ " | " @ %both.who() @ " | " @ isObject(Solo));

// An object whose namespace defines onAdd and onRemove hears them, one that defines none does not.
function Noisy::onAdd(%this) { echo("Noisy::onAdd " @ (%this.getClassName())); }
function Noisy::onRemove(%this) { echo("Noisy::onRemove"); }
%noisy = new ScriptObject() { class = "Noisy"; };
%quiet = new ScriptObject();
%quiet.delete();
%noisy.delete();
echo(isObject(%noisy) SPC isObject(%quiet) SPC %plain.who());
quit();
