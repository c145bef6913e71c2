// Objects made and deleted in numbers: groups and sets keep their order when members leave
// from anywhere, and callbacks defined (or packaged) after objects exist are still heard.
function onExit() {}

// The members' numbers, in list order.
function numbers(%set)
{
   %text = "";
   for (%i = 0; %i < %set.getCount(); %i++)
      %text = %text @ %set.getObject(%i).n @ " ";
   return %text;
}

// Removing from the middle of a large group and set keeps the rest in order; a gap never shows.
new SimGroup(Big);
new SimSet(Watch);
for (%i = 0; %i < 300; %i++)
{
   %obj[%i] = new ScriptObject() { n = %i; };
   Big.add(%obj[%i]);
   Watch.add(%obj[%i]);
}
for (%i = 1; %i < 300; %i += 3)
   %obj[%i].delete();
for (%i = 150; %i < 300; %i += 3)
   %obj[%i].delete();
echo(Big.getCount() SPC Watch.getCount());
echo(numbers(Big) $= numbers(Watch));
echo(getWords(numbers(Big), 0, 9) @ "... " @ getWords(numbers(Big), 140, 149));
// Members leave from the front, and one moves out to another group.
%obj[0].delete();
%obj[2].delete();
new SimGroup(Aside);
Aside.add(%obj[5]);
echo(getWords(numbers(Big), 0, 4) SPC "|" SPC numbers(Aside));
// Added after the gaps, an object goes last; deleted, the group takes its members along.
Big.add(%extra = new ScriptObject() { n = "extra"; });
echo(getWord(numbers(Big), Big.getCount() - 1) SPC (Big.getObject(Big.getCount() - 1) == %extra));
%last = Big.getObject(Big.getCount() - 2);
Big.delete();
echo(isObject(%last) SPC isObject(%extra) SPC Watch.getCount() SPC isObject(%obj[5]));

// Made at the top level, objects go to the root group in order; deleting some from its middle
// keeps the others' order there too.
%first = RootGroup.getCount();
for (%i = 0; %i < 200; %i++)
   %top[%i] = new ScriptObject() { n = %i; };
for (%i = 10; %i < 190; %i++)
   if (%i % 7 != 0)
      %top[%i].delete();
%text = "";
for (%i = %first; %i < RootGroup.getCount(); %i++)
   %text = %text @ RootGroup.getObject(%i).n @ " ";
echo(%text);

// A callback defined after objects of its class were made is called for them.
%early = new ScriptObject() { class = "Late"; };
function Late::onRemove(%this) { echo("Late::onRemove " @ (%this == $earlyId)); }
$earlyId = %early;
%early.delete();
function Late::onAdd(%this) { echo("Late::onAdd " @ %this.class); }
%again = new ScriptObject() { class = "Late"; };
%again.delete();

// A package that adds onAdd to every ScriptObject is heard while it is active.
package Announce
{
   function ScriptObject::onAdd(%this) { echo("Announce " @ (%this.getId() == %this)); }
};
%quiet = new ScriptObject();
activatePackage(Announce);
%loud = new ScriptObject();
deactivatePackage(Announce);
%quietAgain = new ScriptObject();
echo(isObject(%quiet) SPC isObject(%loud) SPC isObject(%quietAgain));

// A callback defined in a parent namespace after many objects of a class (and of its super
// class) were made and deleted without it is heard from then on, for old objects and new.
for (%i = 0; %i < 50; %i++)
{
   new ScriptObject() { class = "Kid"; superClass = "Elder"; }.delete();
   new ScriptObject() { superClass = "Elder"; }.delete();
}
%old = new ScriptObject() { class = "Kid"; superClass = "Elder"; };
function Elder::onRemove(%this) { echo("Elder::onRemove " @ %this.class); }
function Elder::onAdd(%this) { echo("Elder::onAdd " @ %this.class); }
%young = new ScriptObject() { class = "Kid"; superClass = "Elder"; };
%old.delete();
%young.delete();
%plain = new ScriptObject() { superClass = "Elder"; };
%plain.delete();

// A class name made at run time is found only as the class spells it.
%lower = "script" @ "object";
%upper = "Script" @ "Object";
%none = new (%lower)();
echo(isObject(%none) SPC isObject(new (%upper)()));
quit();
