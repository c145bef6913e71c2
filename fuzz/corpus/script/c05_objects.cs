%o = new ScriptObject(CorpusObj : ParentObj, "arg1", 2)
{
   field = "value";
   list[0] = 1;
   list[1, 2] = "x";
   datablock = "none";
   new ScriptObject(Child) { inner = 1; };
   new SimSet([Internal]) { };
};
%p = new SimGroup();
%q = new (ScriptObject)("Named" @ 1);
%o.field = "changed";
%o.count += 3;
%o.list[0]++;
%o.pos = "1 2 3";
%o.pos.y = 7;
echo(%o.pos.z, %p->Internal, %p-->deep);
