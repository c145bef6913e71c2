// Object creation, fields, vector components, child lookup and the messages for
// missing objects, methods and classes.
%o = new ScriptObject(Widget) { legs = 4; name2 = "w"; };
echo((%o == Widget.getId()) SPC Widget.getName() SPC Widget.legs SPC %o.name2);
Widget.pos = "1 2 3";
Widget.pos.y = 7;
echo(Widget.pos SPC Widget.pos.z);
Widget.list[2] = "two";
echo(Widget.list2 SPC Widget.list[2]);
Widget.count = 1;
Widget.count += 5;
echo(Widget.count);
NoObj.foo();
%g = new SimGroup(Holder)
{
   new ScriptObject(First) { internalName = "kid"; };
   new ScriptObject() { x = 5; };
};
echo(%g.getCount() SPC (%g->kid).getName() SPC (Holder->missing));
echo("[" @ (Widget->kid) @ "]");
%bad = new NoSuchClass();
echo("bad=" @ %bad);
$instantGroup = Holder;
%n = new ScriptObject();
echo("instantGroup " @ (%n.getGroup() == Holder.getId()));
$instantGroup = "";
%m = new ScriptObject();
echo("root " @ (%m.getGroup() == Holder.getId()));
datablock SimDataBlock(MyDB) { a = 1; };
datablock SimDataBlock(MyDB) { a = 2; };
echo("datablock " @ MyDB.a SPC (MyDB.getId() < 1100));
datablock ScriptObject(NotDB) { a = 1; };
%msg = newmsg ScriptObject(NotAMessage);
echo("msg=" @ %msg);
%s = new SimSet(TheSet) { new ScriptObject(InSet); };
echo("set " @ TheSet.getCount() SPC TheSet.getObject(0).getName());
%g.delete();
%o.delete();
quit();
