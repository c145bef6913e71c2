// Tagged strings: a text whose first byte is 1, then the tag, a space and the text.

%tagged = "\x0112 hello world";
echo("[" @ detag(%tagged) @ "] [" @ getTag(%tagged) @ "]");
%bare = "\x017";
echo("[" @ detag(%bare) @ "] [" @ getTag(%bare) @ "]");
echo("[" @ detag("plain text") @ "] [" @ getTag("plain text") @ "]");
echo("[" @ detag("") @ "] [" @ getTag("") @ "]");

quit();
