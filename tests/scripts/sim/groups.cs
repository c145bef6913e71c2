// Sets and groups: ownership, membership, order, paths and deletion.
function onExit() {}

function ids(%set)
{
   %text = "";
   for (%i = 0; %i < %set.getCount(); %i++)
      %text = %text @ %set.getObject(%i).getName() @ " ";
   return %text;
}

new SimGroup(Team) {
   new ScriptObject(Ann) { internalName = "lead"; };
   new ScriptObject(Bob);
   new SimGroup(Bench) {
      new ScriptObject(Cid) { internalName = "sub"; };
   };
};
new SimSet(Picks);
Picks.add(Ann, Cid, NoOne);
echo(ids(Team) @ "| " @ ids(Picks));
echo((Ann.getGroup() == Team.getId()) SPC (Cid.getGroup() == Bench.getId()) SPC (Team.getGroup() == RootGroup.getId()));
echo(Picks.isMember(Ann) SPC Picks.isMember(Bob) SPC Picks.isMember(NoOne));

// Paths and internal names.
echo((nameToID("/Team/Bench/Cid") == Cid.getId()) SPC (nameToID("Team/Bench/Cid") == Cid.getId()) SPC nameToID("/Team/Cid"));
echo(Team.findObjectByInternalName("sub") SPC (Team.findObjectByInternalName("sub", true) == Cid.getId()) SPC (Team.findObjectByInternalName("lead") == Ann.getId()));
echo(Cid.isChildOfGroup(Team.getId()) SPC Team.isChildOfGroup(Bench.getId()));

// Reordering.
Team.reorderChild(Bench, Ann);
echo(ids(Team));
Team.bringToFront(Bob);
echo(ids(Team));
Team.pushToBack(Bob);
echo(ids(Team));

// A group refuses itself and its ancestors; a set refuses itself.
Bench.add(Team);
Team.add(Team);
Picks.add(Picks);
echo(Bench.getCount() SPC Team.getCount() SPC Picks.getCount());

// Adding to a second group moves the object; adding to a set does not.
new SimGroup(Other);
Other.add(Ann);
echo(ids(Team) @ "| " @ ids(Other) @ "| " @ ids(Picks));

// Sets lose members that are deleted; deleting a group deletes its members.
Cid.delete();
echo(ids(Picks) @ "| " @ Bench.getCount());
Team.delete();
echo(isObject(Team) SPC isObject(Bob) SPC isObject(Bench) SPC isObject(Ann));

// Clearing a group leaves its former members registered and without group.
Other.clear();
echo(Other.getCount() SPC isObject(Ann) SPC Ann.getGroup());
Picks.remove(Bob);
Picks.listObjects();
echo(Picks.getObject(5));
Ann.delete();

// Even the start-up groups can be deleted; the engine carries on without them.
WayPointSet.delete();
RootGroup.delete();
echo(isObject(WayPointSet) SPC isObject(RootGroup) SPC isObject(Picks));
new ScriptObject(Orphan);
echo(isObject(Orphan) SPC Orphan.getGroup());
Orphan.delete();
quit();
