// Shape vectors: defaults, primitives, custom polygons and their checks, colour texts,
// polygon scales, the fields, the property copy and copy files.
function onExit() {}

new k2dSceneGraph(Scene);
new k2dShapeVector(V) { scenegraph = Scene; Size = "4 2"; };
echo("defaults: line " @ V.getLineColor() @ " | fill " @ V.getFillColor() @ " | mode " @ V.getFillMode() @ " | poly '" @ V.getPoly() @ "'");

// Each row runs, then the polygon and both colours are shown.
$case[0] = "V.setPolyPrimitive(1);";
$case[1] = "V.setPolyPrimitive(4);";
$case[2] = "V.setPolyPrimitive(3);";
$case[3] = "V.setPolyPrimitive(0);";
$case[4] = "V.setPolyPrimitive(-2);";
$case[5] = "V.setPolyPrimitive(6);";
$case[6] = "V.setPolyCustom(2, \"0 0 1\");";
$case[7] = "V.setPolyCustom(0, \"\");";
$case[8] = "V.setPolyCustom(2, \"0 0 1.0001 0.5\");";
$case[9] = "V.setPolyCustom(3, \"-1 -1 1 -1\\t0\\n1\");";
$case[10] = "V.PolyList = \"0.5 0.25 -0.5 0.25\";";
$case[11] = "V.PolyList = \"0.5 0.25 -0.5\";";
$case[12] = "V.setLineColor(\"1 0 0\");";
$case[13] = "V.setLineColour(\"0 1 0 0.5\");";
$case[14] = "V.setLineColor(\"1 0\");";
$case[15] = "V.setFillColour(\"0.2 0.4 0.6\");";
$case[16] = "V.setFillColor(\"\");";
$case[17] = "V.setLineAlpha(0.25); V.setFillAlpha(0.75);";
$case[18] = "V.LineColor = \"0 0 1\"; V.FillColor = \"1 1\";";
$case[19] = "V.setPolyScale(\"\");";
$case[20] = "V.setPolyScale(\"0 0.5\");";
$case[21] = "V.setPolyScale(\"1.5\");";
$case[22] = "V.setPolyScale(\"0.5 -1\");";
$case[23] = "V.setPolyScale(\"0.5\");";
for (%i = 0; $case[%i] !$= ""; %i++)
{
   eval($case[%i]);
   echo("[" @ %i @ "] poly '" @ V.getPoly() @ "' line " @ V.getLineColor() @ " fill " @ V.getFillColor());
}
echo("fields: PolyList '" @ V.PolyList @ "' LineColor '" @ V.LineColor @ "' FillColor '" @ V.FillColor @ "'");
V.setFillMode(true);
echo("fill mode " @ V.getFillMode() @ " field " @ V.FillMode);
V.FillMode = false;
echo("fill mode after field " @ V.getFillMode());

// The property copy rounds the polygon to five decimals and leaves the polygon scale.
V.setPolyCustom(1, "0.1234567 -0.7654321");
V.setFillMode(true);
%c = V.cloneWithBehaviors();
echo("property copy: poly '" @ %c.getPoly() @ "' line " @ %c.getLineColor() @ " fill " @ %c.getFillColor() @ " mode " @ %c.getFillMode());
%empty = new k2dShapeVector() { scenegraph = Scene; };
%e = %empty.cloneWithBehaviors();
echo("copy of an empty shape: poly '" @ %e.getPoly() @ "'");

// Copy files keep colours to 8 bits a channel.
V.setLineColor("0.3 0.6 0.9 0.1");
echo("saveCopy: " @ V.saveCopy("shapes/v.copy"));
new k2dShapeVector(R) { scenegraph = Scene; };
echo("loadCopy: " @ R.loadCopy("shapes/v.copy") @ ", poly '" @ R.getPoly() @ "' line " @ R.getLineColor() @ " fill " @ R.getFillColor() @ " mode " @ R.getFillMode());
%s = V.clone();
echo("clone: poly '" @ %s.getPoly() @ "' size " @ %s.getSize());
quit();
