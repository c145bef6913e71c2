// Reads and stores of an object's fields through a local (`%o.x = %o.x + %o.vx;` and kin)
// inside a function give what the same code gives at top level (where locals go by name):
// whole and fractional numbers, -0, a million, text that is no number, int results, `+=`,
// the local switched to another object, an object named by name, fields added and removed,
// a static field of the same name, vector components, a deleted object, objects of one
// class met in turn, a statement split over lines, and the value a function ending in a
// field store returns.
function onExit() {}

function reset()
{
   if (isObject(FieldA))
      FieldA.delete();
   if (isObject(FieldB))
      FieldB.delete();
   if (isObject(FieldSet))
      FieldSet.delete();
   new ScriptObject(FieldA) { x = 0; vx = 1; pos = "1 mid 3"; word = "abc"; };
   new ScriptObject(FieldB) { x = 100; vx = 0.5; };
   new SimSet(FieldSet);
   FieldSet.add(new ScriptObject() { class = FieldMover; n = 1; m = 2; });
   FieldSet.add(new ScriptObject() { class = FieldMover; m = 20; n = 10; });
   FieldSet.add(new ScriptObject() { class = FieldMover; n = 100; });
   FieldSet.add(new SimSet() { n = 1000; m = 7; });
}

$body =
   "%o = FieldA.getId();" @
   "for (%i = 0; %i < 3; %i++) %o.x = %o.x + %o.vx;" @
   "%r = %o.x SPC getWord(%o.pos, 1) SPC %o.x % 2;" @
   "%o = FieldB.getId(); %o.x = %o.x + %o.vx; %o.x = %o.x + %o.vx;" @
   "%r = %r SPC %o.x SPC %o.x % 7 SPC %o.vx * 3 SPC getWord(%o.pos, 1);" @
   "%o = FieldA.getId();" @
   "%o.neg = %o.x * 0 * -1; %o.big = %o.x * 0 + 1000000; %o.word = %o.word + 1; %o.half = %o.x / 8;" @
   "%o.i = %o.x % 2; %o.wide = (%o.x * 0 + 5000000) | 0; %o.x += 2; %o.x -= %o.vx;" @
   "%r = %r SPC %o.neg SPC %o.big SPC %o.word SPC %o.half SPC %o.i SPC %o.wide SPC %o.x;" @
   "%o.newf = 40; %o.x = %o.x + %o.newf; %o.vx = \"\"; %o.x = %o.x + %o.vx + 1;" @
   "%r = %r SPC %o.x SPC %o.getDynamicFieldCount();" @
   "%o.internalName = %o.x + 1; %r = %r SPC %o.internalName + 1 SPC %o.getInternalName();" @
   "%r = %r SPC %o.pos.y; %o.pos.y = %o.x + 2; %r = %r SPC %o.pos;" @
   "%o = \"FieldA\"; %o.x = %o.x + 1; %r = %r SPC %o.x;" @
   "%o = FieldA.getId(); %q = 3; %o.x = %o.x * %q; %o.x = %o.x - %q; %o.x = %o.x / 3; %o.x = %o.x / 2;" @
   "%o.internalName = %o.internalName + 1; %r = %r SPC %o.x SPC %o.internalName;" @
   "for (%k = 0; %k < FieldSet.getCount(); %k++) { %m = FieldSet.getObject(%k); %m.n = %m.n + %k; %m.m = %m.m * 2; }" @
   "for (%k = 0; %k < FieldSet.getCount(); %k++) { %m = FieldSet.getObject(%k); %r = %r SPC %m.n @ \"/\" @ %m.m; }" @
   "%d = new ScriptObject() { x = 5; }; %d.delete(); %r = %r SPC (%d.x $= %d); %d.y = %d.y + 1; %d.x = 7 + 0; %r = %r SPC %d;" @
   "%o.a[1] = %o.x + 1; %r = %r SPC %o.a1 SPC %o.a[1] + 1;" @
   "%o = FieldB.getId();\n%o.x =\n   %o.x\n   + 1;\n%r = %r SPC %o.x;" @
   "return %r;";
reset();
eval("function inFunction() {" @ $body @ "}");
$fromFunction = inFunction();
reset();
$atTop = eval($body);
echo($fromFunction);
echo($fromFunction $= $atTop ? "same at top level" : "top level differs: " @ $atTop);

// A function whose last statement stores a field returns what top-level code leaves.
$tail = "%o = FieldB.getId(); %o.x = %o.x + 1; %o.y = %o.x * 0.25;";
eval("function tailStore() {" @ $tail @ "}");
reset();
$fromFunction = tailStore();
reset();
$atTop = eval($tail);
echo("[" @ $fromFunction @ "] [" @ $atTop @ "]");

// The same for each kind of field store a function may end with: an update of the field by a
// constant, a product of locals, a fraction, a plain number, and a field the object lacks.
$tails = "%o.x = %o.x * 0.25;\t%z = 3; %o.x = %z * 2;\t%z = 3; %o.x = %z * 0.5 + 0.25;\t%o.x = 7;\t%o.fresh = %o.x + 1;";
for ($t = 0; $t < getFieldCount($tails); $t++)
{
   $tail = "%o = FieldB.getId(); " @ getField($tails, $t);
   eval("function tail" @ $t @ "() {" @ $tail @ "}");
   reset();
   $fromFunction = call("tail" @ $t);
   reset();
   $atTop = eval($tail);
   echo("[" @ $fromFunction @ "] [" @ $atTop @ "]");
}
quit();
