// FileObject line reading and writing, FileStreamObject modes, StreamObject status.
%f = new FileObject();
echo("read:" SPC %f.openForRead("lines.txt"));
while (!%f.isEOF())
   echo("line [" @ %f.readLine() @ "]");
echo("eof:" SPC %f.isEOF());

%f.openForRead("long.txt");
%a = %f.peekLine();
%b = %f.peekLine();
echo("peek:" SPC strlen(%a) SPC (%a $= %b));
echo("read:" SPC strlen(%f.readLine()) SPC %f.readLine());
%f.close();
echo("closed eof:" SPC %f.isEOF() SPC "[" @ %f.readLine() @ "]");

echo("missing:" SPC %f.openForRead("nothing-here.txt"));
echo("outside:" SPC %f.openForWrite("/etc/orvane-test.txt"));
echo("write:" SPC %f.openForWrite("saved/out.txt"));
%f.writeLine("first");
%f.writeLine("second");
%f.close();
echo("append:" SPC %f.openForAppend("saved/out.txt"));
%f.writeLine("third");
%f.close();
%f.openForRead("saved/out.txt");
while (!%f.isEOF())
   echo("saved [" @ %f.readLine() @ "]");
%f.delete();

echo("crc:" SPC getFileCRC("abc.txt"));

%s = new FileStreamObject();
echo("mode readwrite:" SPC %s.open("stream.bin", "readwrite"));
%s.writeString("short text");
%s.writeLongString(100, "a longer text");
%s.setPosition(0);
echo("strings:" SPC %s.readString() SPC "|" SPC %s.readLongString(100));
echo("status:" SPC %s.getStatus() SPC %s.getPosition() SPC %s.getStreamSize());
%s.readString();
echo("at end:" SPC %s.getStatus() SPC %s.isEOS());
%s.close();
echo("closed:" SPC "[" @ %s.getStatus() @ "]" SPC %s.isEOF());
echo("mode append:" SPC %s.open("stream.bin", "append"));
echo("write outside:" SPC %s.open("/etc/orvane-test.bin", "Write"));
%s.delete();

%bad = new StreamObject();
echo("stream object:" SPC isObject(%bad));
quit();
