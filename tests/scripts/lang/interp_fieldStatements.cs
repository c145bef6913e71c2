// Field update statements (`%o.f = %o.f op <right>;`) run again and again on one object in a
// function's loop give what the same loop gives at top level (where locals go by name), also
// when something changes between two turns: a field removed or added, the object deleted
// (and its name taken by a new one), the local naming another object, naming it by a text or
// naming nothing, a fractional or text value, an indexed field, a datablock's field, a static
// field, and the value a function ending in such a loop returns.
function onExit() {}

function reset()
{
   if (isObject(StmtA))
      StmtA.delete();
   if (isObject(StmtB))
      StmtB.delete();
   new ScriptObject(StmtA) { x = 0; vx = 2; y = 1; };
   new ScriptObject(StmtB) { x = 10; vx = 3; y = 5; };
   if (!isObject(StmtData))
      datablock SimDataBlock(StmtData) { speed = 4; };
   StmtData.speed = 4;
}

// Each case: the loop's turn, then what changes after it (%k the turn, %a and %b the objects).
$turn[0] = "%o.x = %o.x + %o.vx; %o.y = %o.y * 2; %o.x = %o.x - %q;";
$after[0] = "if (%k == 1) %o.vx = \"\"; if (%k == 2) %o.vx = 5; if (%k == 3) %o.extra = 1;";
$turn[1] = "%o.x = %o.x + %o.vx; %o.y = %o.y + 1;";
$after[1] = "%o = %o == %a ? %b : %a; if (%k == 2) %o = %o @ \"\"; if (%k == 3) %o = %o.getName();";
$turn[2] = "%o.x = %o.x + %o.vx; %o.y = %o.y / 4;";
$after[2] = "if (%k == 1) %o.vx = 0.25; if (%k == 2) %o.vx = \"abc\"; if (%k == 3) %o.x = \"7 up\";";
$turn[3] = "%o.x = %o.x + 1; %o.vx = %o.vx + %o.x;";
$after[3] = "if (%k == 1) { %o.delete(); new ScriptObject(StmtA) { x = 100; vx = 1; }; } if (%k == 3) %o = StmtA.getId();";
$turn[4] = "%o.v[%k] = %o.x + %k; %o.x = %o.x + %o.v[%k];";
$after[4] = "if (%k == 2) %o = StmtData.getId();";
$turn[5] = "%o.speed = %o.speed + %o.y; %o.internalName = %o.internalName + 1;";
$after[5] = "if (%k == 1) %o = StmtData; if (%k == 2) %o = 0;";

function body(%case)
{
   return "%a = StmtA.getId(); %b = StmtB.getId(); %o = %a; %q = 1;" @
          "for (%k = 0; %k < 5; %k++) {" @ $turn[%case] @ $after[%case] @ "}" @
          "return StmtA.x SPC StmtA.vx SPC StmtA.y SPC StmtA.extra SPC StmtA.v4 SPC StmtB.x SPC StmtB.y SPC" @
          " StmtData.speed SPC StmtData.y SPC StmtA.getInternalName() SPC StmtA.getDynamicFieldCount();";
}

for ($case = 0; $case < 6; $case++)
{
   eval("function inFunction" @ $case @ "() {" @ body($case) @ "}");
   reset();
   $fromFunction = call("inFunction" @ $case);
   reset();
   $atTop = eval(body($case));
   echo($case @ ": " @ $fromFunction);
   if ($fromFunction !$= $atTop)
      echo("   top level differs: " @ $atTop);
}

// A function ending in the loop returns what top-level code leaves.
$tail = "%o = StmtB.getId(); %s = \"end\"; for (%k = 0; %k < 3; %k++) %o.x = %o.x + %o.vx;";
eval("function tailLoop() {" @ $tail @ "}");
reset();
$fromFunction = tailLoop();
reset();
$atTop = eval($tail);
echo("[" @ $fromFunction @ "] [" @ $atTop @ "]");
quit();
