// What a game tick touches besides its script code: a set's getObject with its index given
// in every form (a whole number, a text, a float, out of range, through call() and eval, and
// after a script redefines the method), and dynamic field values around 25 and 26 characters,
// growing, shrinking, removed and added again, in many fields.

$set = new SimSet();
for (%i = 0; %i < 3; %i++)
   $set.add(new ScriptObject() { tag = "o" @ %i; });

function tagAt(%set, %index)
{
   %obj = %set.getObject(%index);
   return %obj == -1 ? "none" : %obj.tag;
}

%two = 2;
echo("getObject " @ tagAt($set, 0) SPC tagAt($set, %two) SPC tagAt($set, "1") SPC tagAt($set, 1.7)
     SPC tagAt($set, " 1") SPC tagAt($set, "1x") SPC tagAt($set, %two - 1) SPC tagAt($set, 3)
     SPC tagAt($set, -1) SPC tagAt($set, ""));
%n = 0;
for (%i = 0; %i < $set.getCount(); %i++)
   %n = %n + $set.getObject(%i).getId() - $set.getObject(%i);
echo("ids " @ %n SPC ($set.getObject(1) $= $set.getObject("1")) SPC $set.call("getObject", 2).tag
     SPC eval("return $set.getObject(1).tag;"));
echo("id text " @ ($set.getObject(0) + 0 == $set.getObject(0)) SPC (strlen($set.getObject(2)) > 0));

// Field values: inline up to 25 characters, then their own buffer.
$o = new ScriptObject();
%text = "";
for (%len = 23; %len <= 28; %len++)
{
   %v = getSubStr("abcdefghijklmnopqrstuvwxyz0123456789", 0, %len);
   $o.f = %v;
   %text = %text SPC strlen($o.f) @ ($o.f $= %v ? "" : "!");
}
echo("grow" @ %text);
%text = "";
for (%len = 28; %len >= 23; %len--)
{
   %v = getSubStr("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, %len);
   $o.f = %v;
   %text = %text SPC $o.f;
}
echo("shrink" @ %text);
%long = "";
for (%i = 0; %i < 200; %i++)
   %long = %long @ "x";
$o.f = %long;
$o.f = $o.f @ "y";
echo("long " @ strlen($o.f) SPC getSubStr($o.f, 199, 2));
$o.f = 12;
$o.f = $o.f + 0.5;
$o.f = $o.f * 2;
echo("number " @ $o.f SPC ($o.f @ "z"));
$o.f = "";
echo("removed [" @ $o.f @ "] " @ $o.getDynamicFieldCount());
$o.f = "back again with a text of thirty";
echo("again " @ $o.f SPC $o.getDynamicFieldCount());

for (%i = 0; %i < 40; %i++)
   $o.setFieldValue("field" @ %i, %i % 2 ? %i : "value number " @ %i @ " of the many fields");
for (%i = 0; %i < 40; %i += 3)
   $o.setFieldValue("field" @ %i, "");
for (%i = 0; %i < 40; %i += 6)
   $o.setFieldValue("field" @ %i, "re-added " @ %i);
// (The dictionary's order depends on where names lie in memory: each is looked up by name.)
%count = $o.getDynamicFieldCount();
%listed = 0;
for (%i = 0; %i < %count; %i++)
   %listed = %listed + ($o.getFieldValue($o.getDynamicField(%i)) !$= "");
%text = "";
for (%i = 0; %i < 40; %i++)
   %text = %text @ %i @ "=" @ $o.getFieldValue("field" @ %i) @ ";";
echo(%count SPC %listed SPC %text);

// A script method of the same name replaces the native one; it gets its argument's text.
function SimSet::getObject(%this, %index)
{
   return "script " @ %index;
}
%three = 3;
echo($set.getObject(%three) SPC $set.getObject(4.5));
function onExit()
{
}
quit();
