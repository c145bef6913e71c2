// File searches, tests and sizes on a fixture folder:
//   data/a.txt ("hello\n"), data/b.TXT, data/img.png, data/sub/c.txt,
//   data/sub/deeper/d.dat, other/readme.md, game/scripts/*.cs

echo("count " @ getFileCount("*.txt") SPC getFileCount("data/*.txt") SPC getFileCount("DATA/SUB/*")
     SPC getFileCount("data/a.txt*") SPC getFileCount("data/?.txt") SPC getFileCount("nothing*"));

echo("first " @ findFirstFile("data/*.txt"));
echo("next " @ findNextFile("data/*.txt"));
echo("next " @ findNextFile("data/*.txt"));
echo("next [" @ findNextFile("data/*.txt") @ "]");
echo("none [" @ findFirstFile("*.nothing") @ "]");

// Counting forgets the search: the next find starts again from the first match.
findFirstFile("data/*.txt");
findNextFile("data/*.txt");
getFileCount("data/*.txt");
echo("restart " @ findNextFile("data/*.txt"));

echo("multi count " @ getFileCountMultiExpr("*.png\t*.md\t*.nothing"));
echo("multi " @ findFirstFileMultiExpr("*.png\t*.md") SPC findNextFileMultiExpr("*.png\t*.md")
     @ "[" @ findNextFileMultiExpr("*.png\t*.md") @ "]");

echo("isFile " @ isFile("data/a.txt") @ isFile("data") @ isFile("missing.txt"));
echo("fileSize " @ fileSize("data/a.txt") SPC fileSize("data/sub/c.txt") SPC fileSize("missing") SPC fileSize("data"));
echo("getFileCRC " @ getFileCRC("data/a.txt") SPC getFileCRC("missing"));

echo("getDirectoryList [" @ getDirectoryList("data") @ "] ["
     @ strreplace(getDirectoryList("data", 1), "\t", "|") @ "] [" @ getDirectoryList("data/sub/deeper") @ "]");

// Splitting names (backslashes count as '/').
echo("fileExt [" @ fileExt("a.b.c") @ "] [" @ fileExt("noext") @ "]");
echo("fileBase [" @ fileBase("c:\\dir\\name.tar.gz") @ "] [" @ fileBase("a/b/noext") @ "] [" @ fileBase(".hidden") @ "]");
echo("fileName [" @ fileName("c:\\dir\\name.tar.gz") @ "] [" @ fileName("plain") @ "]");
echo("filePath [" @ filePath("c:\\dir\\name.tar.gz") @ "] [" @ filePath("name") @ "] [" @ filePath("/top") @ "]");

quit();
