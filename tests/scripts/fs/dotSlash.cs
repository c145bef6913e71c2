// Every file function takes "./name" as it takes "name", from a script in the main folder
// and from evaluated text. Fixture: em.emt, data/one.txt, data/two.txt.
function both(%call, %name)
{
   eval("$plain = " @ strreplace(%call, "#", "\"" @ %name @ "\"") @ ";");
   eval("$dotted = " @ strreplace(%call, "#", "\"./" @ %name @ "\"") @ ";");
   echo(%call SPC %name @ ": " @ $plain @ " / " @ $dotted @ ($plain $= $dotted ? "" : "  DIFFER"));
}
both("isFile(#)", "em.emt");
both("fileSize(#)", "em.emt");
both("getFileCRC(#)", "em.emt");
both("findFirstFile(#)", "em.*");
both("findFirstFile(#)", "data/t*");
both("getFileCount(#)", "data/*");
echo("script: " @ fileSize("./em.emt") SPC isFile("./data/one.txt") SPC findFirstFile("./data/o*"));
echo("delete: " @ fileDelete("./data/one.txt") SPC fileDelete("data/two.txt"));
echo("left: " @ isFile("data/one.txt") @ isFile("./data/two.txt"));
quit();
