// An object deleted while a field expression still names it: reads give "", writes go
// nowhere, and nothing touches the freed object.
new ScriptObject(F) { w = 3; pos = "1 2 3"; };
echo(F.w);
F.delete();
echo("after delete: [" @ F.w @ "] [" @ F.pos.y @ "]");
F.w = 4;

function killer(%o) { %o.delete(); return 0; }
new ScriptObject(G) { list0 = "a"; pos = "4 5 6"; };
echo("index deletes: [" @ G.list[killer(G)] @ "]");
new ScriptObject(H) { pos = "7 8 9"; };
%h = H;
%h.pos.y = killer(%h);
echo("component after delete: [" @ isObject(H) @ "]");
new ScriptObject(K) { pos = "1 1 1"; };
echo("still works: " @ K.pos.z);
K.pos.z = 5;
echo(K.pos);
quit();
