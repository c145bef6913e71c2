// Files inside a mounted archive count as files. Fixture: loose.txt and pack.vlpk, made with
//   python3 -c "import zipfile; z = zipfile.ZipFile('pack.vlpk', 'w', zipfile.ZIP_DEFLATED);
//               z.writestr('images/inside.png', 'hello\n'); z.writestr('notes.txt', 'zipped notes')"
// The archive's entries appear under pack/.

echo("isFile " @ isFile("pack/images/inside.png") @ isFile("pack/notes.txt") @ isFile("loose.txt") @ isFile("pack/none.txt"));
echo("fileSize " @ fileSize("pack/images/inside.png") SPC fileSize("pack/notes.txt"));
echo("getFileCRC " @ getFileCRC("pack/images/inside.png"));
echo("count " @ getFileCount("*.txt") SPC getFileCount("pack/*"));
echo("find " @ findFirstFile("*.txt") SPC findNextFile("*.txt") @ "[" @ findNextFile("*.txt") @ "]");

quit();
