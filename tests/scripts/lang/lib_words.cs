// Word, field and record lists: reading, replacing, removing and counting items, with
// empty texts, indexes out of range, empty items and results longer than 1,023 characters.

function show(%text)
{
   return "[" @ strreplace(strreplace(%text, "\t", "|"), "\n", "/") @ "]";
}

echo("getWord " @ show(getWord("a b c", 1)) @ show(getWord("a b c", 5)) @ show(getWord("", 0))
     @ show(getWord("a  b", 1)) @ show(getWord("a\tb\nc", 2)) @ show(getWord("a b", -1)));
echo("getWords " @ show(getWords("a b c d", 1)) @ show(getWords("a b c d", 1, 2))
     @ show(getWords("a b", 2)) @ show(getWords("a b c", 2, 1)) @ show(getWords("a\tb c", 0, 1)));
echo("setWord " @ show(setWord("a b", 3, "x")) @ show(setWord("a b c", 1, "X"))
     @ show(setWord("", 0, "x")) @ show(setWord("a\tb", 1, "y")));
echo("negative " @ show(getWord("a b", -1)) @ show(getWords("a b c", -2, 1)) @ show(setWord("a b", -1, "x"))
     @ show(removeWord("a b", -3)));
// An index so far past the end that the result would be absurdly long is refused.
echo("too far " @ show(setWord("a", 100000000, "x")));
echo("removeWord " @ show(removeWord("a b c", 2)) @ show(removeWord("a b c", 0))
     @ show(removeWord("a b c", 1)) @ show(removeWord("a b", 5)) @ show(removeWord("a", 0))
     @ show(removeWord("a b ", 2)));
echo("getWordCount " @ getWordCount("") SPC getWordCount("a b") SPC getWordCount("a b ")
     SPC getWordCount(" a") SPC getWordCount("a\tb\nc") SPC getWordCount("a  b"));

echo("getField " @ show(getField("a b\tc d", 1)) @ show(getField("a b\tc d", 2))
     @ show(getField("x\ny", 1)));
echo("getFields " @ show(getFields("a\tb\tc", 1)) @ show(getFields("a\tb\tc", 0, 1)));
echo("setField " @ show(setField("a\tb", 3, "x")) @ show(setField("a b\tc", 0, "z")));
echo("removeField " @ show(removeField("a\tb c\td", 1)) @ show(removeField("a\tb", 1)));
echo("getFieldCount " @ getFieldCount("a b\tc d") SPC getFieldCount("a\nb\tc") SPC getFieldCount(""));

echo("getRecord " @ show(getRecord("r0 a\tb\nr1", 0)) @ show(getRecord("r0\nr1", 1)) @ show(getRecord("r0", 1)));
echo("getRecords " @ show(getRecords("a\nb\nc", 1)) @ show(getRecords("a\nb\nc", 0, 1)));
echo("setRecord " @ show(setRecord("a\nb", 1, "x y")) @ show(setRecord("a", 2, "z")));
echo("removeRecord " @ show(removeRecord("a\nb\nc", 0)) @ show(removeRecord("a\nb\nc", 2)));
echo("getRecordCount " @ getRecordCount("a b\tc\nd") SPC getRecordCount("a\n"));

echo("firstWord " @ show(firstWord("hello big world")) @ show(firstWord("one")) @ show(firstWord("")));
echo("restWords " @ show(restWords("hello big world")) @ show(restWords("one")));

// Long lists: 300 words, 1,389 characters.
%long = "w0";
for (%i = 1; %i < 300; %i++)
   %long = %long SPC "w" @ %i;
echo("long " @ strlen(%long) SPC getWordCount(%long) SPC getWord(%long, 299)
     SPC strlen(getWords(%long, 1)) SPC strlen(getWords(%long, 0, 299)));
%set = setWord(%long, 299, "end");
echo("long set " @ strlen(%set) SPC getWord(%set, 299) SPC getWord(%set, 298));
%grown = setWord(%long, 302, "far");
echo("long grown " @ strlen(%grown) SPC getWordCount(%grown) SPC getWord(%grown, 302));
%removed = removeWord(%long, 0);
echo("long removed " @ strlen(%removed) SPC getWord(%removed, 0) SPC getWordCount(%removed));
%fields = strreplace(%long, " ", "\t");
echo("long fields " @ strlen(getFields(%fields, 0)) SPC getField(%fields, 150) SPC strlen(removeField(%fields, 299)));

quit();
