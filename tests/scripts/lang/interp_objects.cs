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
%g.delete();
%o.delete();
quit();
