// A field an object does not have reads as an empty text, or 0 as a number, through the same
// expressions that read fields it has: on an object without any field, on one with other
// fields, and on one whose class has a static field of that name; then after the field is
// made, and after it is removed again.
function onExit() {}

function probe(%o)
{
   %text = %o.left $= "" ? "empty" : "'" @ %o.left @ "'";
   %int = %o.left | 0;
   %float = %o.left * 1.5;
   return %text SPC %int SPC %float;
}

function probeInt(%o)
{
   return %o.intField SPC (%o.intField + 1) SPC (%o.intField $= "");
}

$bare = new ScriptObject();
$other = new ScriptObject() { right = 4; };
$probe = new FieldTypeProbe();

for (%round = 0; %round < 2; %round++)
{
   echo("bare " @ probe($bare));
   echo("other " @ probe($other));
   echo("probe " @ probe($probe));
   echo("static " @ probeInt($probe) SPC probeInt($other));
}

$bare.left = 7;
$other.left = "x";
$probe.left = 2.5;
echo("made " @ probe($bare) SPC "|" SPC probe($other) SPC "|" SPC probe($probe));
$probe.intField = 9;
echo("static " @ probeInt($probe) SPC probeInt($other));

$bare.left = "";
$other.setFieldValue("left", "");
echo("removed " @ probe($bare) SPC "|" SPC probe($other));

// The id of a deleted object, read through a site that met it alive.
function readLeft(%o) { return "[" @ %o.left @ "]"; }
%gone = $bare.getId();
echo("alive " @ readLeft(%gone));
$bare.delete();
echo("gone " @ readLeft(%gone));
quit();
