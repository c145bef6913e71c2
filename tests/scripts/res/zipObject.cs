// ZipObject: entries listed, read, written, deleted; wrappers for entry streams.
%z = new ZipObject();
echo("open:" SPC %z.openArchive("one.zip"));
echo("count:" SPC %z.getFileEntryCount());
echo("entry:" SPC strreplace(%z.getFileEntry(0), "\t", "|"));
echo("past end: [" @ %z.getFileEntry(1) @ "]");
%s = %z.openFileForRead("a.txt");
echo("read:" SPC %s.readLine() SPC %s.getStatus());
%z.closeFile(%s);
%z.closeFile(999999);
echo("missing entry:" SPC %z.openFileForRead("b.txt"));
echo("delete in read mode:" SPC %z.deleteFile("a.txt"));
%z.closeArchive();

echo("write:" SPC %z.openArchive("made.zip", "write"));
%w = %z.openFileForWrite("docs/readme.txt");
%w.writeLine("written by a script");
echo("twice:" SPC %z.openFileForWrite("docs/readme.txt"));
%z.closeFile(%w);
%w2 = %z.openFileForWrite("second.txt");
echo("wrapper reused:" SPC (%w2 == %w));
%w2.writeLine("second entry");
%z.closeFile(%w2);
%z.closeArchive();

echo("readwrite:" SPC %z.openArchive("made.zip", "readwrite"));
echo("count:" SPC %z.getFileEntryCount());
echo("delete:" SPC %z.deleteFile("second.txt") SPC %z.deleteFile("none.txt"));
echo("add:" SPC %z.addFile("one.zip", "copy/one.zip"));
%z.closeArchive();

%z.openArchive("made.zip");
for (%i = 0; %i < %z.getFileEntryCount(); %i++)
   echo("listed:" SPC getField(%z.getFileEntry(%i), 0) SPC getField(%z.getFileEntry(%i), 3));
echo("extract:" SPC %z.extractFile("docs/readme.txt", "out/readme.txt"));
%z.closeArchive();
%f = new FileObject();
%f.openForRead("out/readme.txt");
echo("extracted:" SPC %f.readLine());

echo("not a zip:" SPC %z.openArchive("zipObject.cs", "write"));
echo("outside:" SPC %z.openArchive("/tmp/orvane-outside.zip", "write"));
%z.delete();
quit();
