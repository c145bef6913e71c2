// File names relative to the running script, and running script files with exec.
// Fixture: game/scripts/client.cs, game/scripts/helper.cs, game/data/a.png, game/empty.cs

$Scripts::ignoreDSOs = true;
echo("entry [" @ expandFilename("plain/name.cs") @ "]");
// The entry script lies in the main folder itself: that is its folder, but it has no mod folder.
echo("entry [" @ expandFilename("./x.cs") @ "]");
echo("entry [" @ expandFilename("~/x.cs") @ "]");
echo("exec " @ exec("game/scripts/client.cs"));

// With compiled files: the first run compiles, the second loads the up-to-date file.
$Scripts::ignoreDSOs = false;
echo("exec " @ exec("game/scripts/helper.cs"));
echo("exec " @ exec("game/scripts/helper.cs"));
echo("compiled " @ isFile("game/scripts/helper.cs.dso"));
echo("compile " @ compile("game/scripts/client.cs") @ isFile("game/scripts/client.cs.dso"));
echo("getDSOPath " @ strreplace(getDSOPath("game/scripts/helper.cs"), getDSOPath("fs_expand.cs"), "<root>"));

echo("missing " @ exec("missing.cs"));
echo("no extension " @ exec("noext"));
echo("empty " @ exec("game/empty.cs"));

quit();
