// $instantGroup decides where each object made goes, read afresh for every one: set, changed,
// deleted, made again, grown past, exported, naming a group that goes or no group at all.
//! mask: \((\d+)\)
function onExit() {}

new SimGroup(GroupA);
new SimGroup(GroupB);
new ScriptObject(NotAGroup);

// Where an object made now goes (in a function and at the top level alike).
function make() { return new ScriptObject(); }
function where(%what)
{
   %inner = make();
   %outer = new ScriptObject();
   %g = %inner.getGroup();
   %name = %g == RootGroup.getId() ? "root" : %g.getName();
   %same = %outer.getGroup() == %g;
   echo(%what @ ": " @ %name @ (%same ? "" : " (top level: " @ %outer.getGroup().getName() @ ")"));
}

where("never set");
where("still never set");
$instantGroup = GroupA;
where("set to A");
$instantGroup = GroupB;
where("changed to B");
deleteVariables("$instantGroup");
where("deleted");
where("still deleted");
$instantGroup = GroupA;
where("made again as A");
deleteVariables("$instant*");
where("deleted by pattern");
for (%i = 0; %i < 200; %i++)
   $instantGroupNeighbour[%i] = %i;
where("absent while other globals came");
$instantGroup = GroupB;
where("made after the globals grew, B");
for (%i = 200; %i < 400; %i++)
   $instantGroupNeighbour[%i] = %i;
where("B while the globals grew again");
$instantGroup = GroupA.getId();
where("A's id");
$instantGroup = GroupA.getId() + 0.0;
where("A's id as a number");
export("$instantGroup", "exported.cs");
where("exported");
deleteVariables("$instantGroupNeighbour*");
where("neighbours deleted");
$instantGroup = NotAGroup;
where("no group");
$instantGroup = "NoSuchThing";
where("no object");
$instantGroup = "";
where("empty");
$instantGroup = GroupB;
GroupB.delete();
where("its group deleted");
new SimGroup(GroupB);
where("a new group of that name");

// Absent with the warning of undefined variables asked for: each object made warns.
deleteVariables("$instantGroup");
$Con::warnUndefinedVariables = true;
%w1 = new ScriptObject();
%w2 = new ScriptObject();
$Con::warnUndefinedVariables = false;
%w3 = new ScriptObject();
echo((%w1.getGroup() == RootGroup.getId()) SPC (%w3.getGroup() == RootGroup.getId()));
quit();
