// Tagged literals and the tagged-string functions share one table.
function tagOf() { return 'fire'; }

%add = addTaggedString("fire");
echo("literal = added: " @ (tagOf() $= %add) @ ", again: " @ (tagOf() $= %add));
echo("byte 1 first: " @ (strlen(%add) > 1 && getSubStr(%add, 0, 1) $= "\x01"));
echo("text: " @ getTaggedString(%add) @ ", without the byte: " @ getTaggedString(getSubStr(%add, 1, 9)));
echo("detag: " @ detag(%add));

echo("compiled: " @ compile("lit.cs"));
exec("lit.cs");
echo("from the dso: " @ ($fromDso $= %add) @ " " @ getTaggedString($otherDso));

// Twice added, removed once: still there; the third removal is an error.
%w = addTaggedString("wind");
addTaggedString("wind");
removeTaggedString(%w);
echo("after one removal: " @ getTaggedString(%w));
removeTaggedString(%w);
echo("after two: [" @ getTaggedString(%w) @ "]");
// The literal still holds "fire", so a removal past the script's own is refused.
removeTaggedString(%add);
removeTaggedString(%add);
echo("fire stays: " @ getTaggedString(%add));

echo(buildTaggedString("%1 has 100%%2", "Ann", "a cup"));
echo("[" @ buildTaggedString("a%3b", "x") @ "]");
echo(buildTaggedString(addTaggedString("%2-%1"), "x", "y"));
// A tag without its byte 1 is still the format's tag; other "%" stay as they are.
%f = addTaggedString("p%1q%0r%x%");
echo(buildTaggedString(getSubStr(%f, 1, 20), "A"));
%long = "";
for (%i = 0; %i < 60; %i++)
   %long = %long @ "0123456789";
echo("600 characters give " @ strlen(buildTaggedString(%long)));
quit();
