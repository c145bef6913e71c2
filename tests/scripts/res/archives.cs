// A mounted ".vlpk" archive: its files are found by the file functions and read by
// FileObject; a loose file shadows the archive's copy; names are found without case.
echo("isFile only in archive:" SPC isFile("pack/art/Only.txt") SPC isFile("PACK/ART/only.TXT"));
echo("isFile missing:" SPC isFile("pack/art/none.txt"));
echo("size:" SPC fileSize("pack/art/only.txt"));
for (%n = findFirstFile("pack/*"); %n !$= ""; %n = findNextFile("pack/*"))
   echo("found:" SPC %n);
echo("count:" SPC getFileCount("pack/*.txt"));
%f = new FileObject();
%f.openForRead("pack/art/only.txt");
echo("archive:" SPC %f.readLine());
%f.openForRead("pack/shared.txt");
echo("shadowed:" SPC %f.readLine());
echo("crc:" SPC getFileCRC("pack/art/Only.txt"));
exec("pack/art/hello.cs");
quit();
