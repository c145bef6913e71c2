// fileDelete removes only plain files below the game's folder or the preferences folder;
// anything else is refused with an error. Fixture: victim.txt, keep/inner.txt

echo("delete " @ fileDelete("victim.txt") @ isFile("victim.txt"));
echo("again " @ fileDelete("victim.txt"));
echo("folder " @ fileDelete("keep") @ isFile("keep/inner.txt"));
echo("outside " @ fileDelete("../outside.txt"));
echo("absolute " @ fileDelete("/etc/hostname"));
echo("escape " @ fileDelete("keep/../../x.txt"));
echo("inner " @ fileDelete("keep/./inner.txt") @ isFile("keep/inner.txt"));

// Preferences: exported variables land in the preferences folder, where isFile finds them.
$pref::flag = 1;
echo("before " @ isFile("prefs.cs") @ isWriteableFileName("prefs.cs"));
export("$pref::*", "prefs.cs");
echo("exported " @ isFile("prefs.cs") @ isWriteableFileName("prefs.cs"));
echo("writeable " @ isWriteableFileName("noext") @ isWriteableFileName("../up.cs"));

quit();
