//! env: XDG_DATA_HOME=<scratch>/data
//! unchanged: data
// Message vectors: every method, its errors, and the dump written byte for byte as the
// fixture (CR LF line ends, escapes spelled out). The fixture was made with:
// mkdir -p data/Belmoth/Orvane/chat; printf 'Chat log\r\n4\r\n0 first\r\n7 tab\\there
// \\"q\\" \\\\ back\r\n-3 \\c2red\\c0 plain\r\n9 \\n new line\r\n' > data/Belmoth/Orvane/chat/dump.txt

function show(%v)
{
   %out = %v.getNumLines() @ ":";
   for (%i = 0; %i < %v.getNumLines(); %i++)
      %out = %out SPC "[" @ %v.getLineTag(%i) @ "]" @ %v.getLineText(%i);
   echo(%out);
}

new MessageVector(Chat);
echo("empty pops: " @ Chat.popBackLine() SPC Chat.popFrontLine());
Chat.pushBackLine("tab\there \"q\" \\ back", 7);
Chat.pushFrontLine("first");
Chat.pushBackLine("\c2red\c0 plain", -3);
show(Chat);
echo("insert past the end: " @ Chat.insertLine(4, "x", 1) SPC Chat.insertLine(-1, "x", 1));
echo("insert at the end: " @ Chat.insertLine(3, "\n new line", 9));
echo("by tag: " @ Chat.getLineIndexByTag(-3) SPC Chat.getLineTextByTag(-3) SPC Chat.getLineIndexByTag(5) SPC "[" @ Chat.getLineTextByTag(5) @ "]");
echo("out of bounds: [" @ Chat.getLineText(-1) @ "] " @ Chat.getLineTag(4));

// The dump goes to the preferences folder; the fixture's copy is removed first.
$dumped = getDSOPath("main.cs") @ "/data/Belmoth/Orvane/chat/dump.txt";
fileDelete($dumped);
echo("before: " @ isFile($dumped));
echo("dump: " @ Chat.dump("chat/dump.txt", "Chat log"));
echo("refused: " @ Chat.dump("/nonexistent-dir/dump.txt") SPC Chat.dump("../up.txt"));

echo("delete: " @ Chat.deleteLine(4) SPC Chat.deleteLine(-1) SPC Chat.deleteLine(1));
show(Chat);
echo("pops: " @ Chat.popFrontLine() SPC Chat.popBackLine());
show(Chat);
Chat.pushBackLine("a", 1);
Chat.pushBackLine("b", 2);
Chat.clear();
show(Chat);
quit();
