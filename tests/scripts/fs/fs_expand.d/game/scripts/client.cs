// Runs from game/scripts/: "~/" names the mod folder game/, "./" this folder.
echo("client " @ expandFilename("~/data/a.png") SPC expandFilename("./b.cs") SPC expandOldFilename("./c.cs")
     SPC expandFilename("other/x"));
echo("client find " @ findFirstFile("./*.cs") SPC findNextFile("./*.cs"));
echo("client isFile " @ isFile("~/data/a.png") @ isFile("./client.cs") @ isFile("./a.png"));
exec("./helper.cs");
