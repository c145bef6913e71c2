// Escape writer and reader: expandEscape spells special bytes out, collapseEscape turns
// the spellings back into bytes.

echo(expandEscape("a\tb\n\"q\" 'x' \\ \r"));
echo(expandEscape("\c0\c1\c9\cr\cp\co"));
echo(expandEscape("\x08\x1f") SPC strlen(expandEscape("\x01")));
echo(expandEscape(""));

function show(%text)
{
   return strreplace(strreplace(%text, "\t", "<TAB>"), "\n", "<LF>");
}

echo(show(collapseEscape("a\\tb\\nc")));
echo(collapseEscape("\\x41\\x42\\\\ \\q"));
// A colour code 0 first becomes the two bytes 2 and 1 (byte 1 first marks a tagged string).
%c = collapseEscape("\\c0x");
echo(strlen(%c) SPC expandEscape(%c));
%d = collapseEscape("a\\c0");
echo(strlen(%d) SPC expandEscape(%d));

// Round trip of every kind of byte.
%s = "tab\tlf\ncr\rquote\"apos'back\\\c3\x02end";
%e = expandEscape(%s);
echo(%e);
echo(collapseEscape(%e) $= %s);

quit();
