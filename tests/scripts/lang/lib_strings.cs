// String functions: comparisons, searches, trimming, case, replacement, sub-strings.

echo("strcmp " @ strcmp("abc", "abd") SPC strcmp("b", "a") SPC strcmp("x", "x") SPC strcmp("A", "a"));
echo("stricmp " @ stricmp("ABC", "abd") SPC stricmp("Hello", "hELLO") SPC stricmp("b", "A"));
echo("strlen " @ strlen("") SPC strlen("hello") SPC strlen("a\tb"));
echo("strstr " @ strstr("hello world", "o") SPC strstr("hello", "z") SPC strstr("abc", ""));
echo("strpos " @ strpos("abcabc", "c") SPC strpos("abcabc", "c", 3) SPC strpos("abcabc", "c", -1)
     SPC strpos("abc", "a", 10) SPC strpos("abc", "x", 0));

// Only space, tab and line feed are trimmed.
echo("[" @ ltrim("  \t a b \n") @ "]");
echo("[" @ rtrim("  a b \t\n ") @ "]");
echo("[" @ trim(" \n\t a b \t ") @ "]");
echo("trim keeps CR " @ strlen(trim("\ra\r")));
echo("[" @ trim("   ") @ "]");

echo("stripChars " @ stripChars("a-b_c-d", "-_"));
echo("stripColorCodes " @ stripColorCodes("\c1red\c2 and\cp more\co"));
echo("case " @ strlwr("MiXeD 123") SPC strupr("MiXeD 123"));
echo("strchr [" @ strchr("a/b/c", "/") @ "] [" @ strrchr("a/b/c", "/") @ "] [" @ strchr("abc", "z") @ "]");

echo("strreplace " @ strreplace("aaa", "aa", "b") SPC strreplace("a.b.c", ".", "::")
     SPC strreplace("same", "", "x") SPC strreplace("abc", "abc", ""));
echo("[" @ strreplace("xx", "x", "") @ "]");

echo("getSubStr [" @ getSubStr("hello", 3, 10) @ "] [" @ getSubStr("hello", 6, 1) @ "] ["
     @ getSubStr("hello", 0, 2) @ "] [" @ getSubStr("hello", 5, 1) @ "]");
echo("[" @ getSubStr("hello", -1, 2) @ "]");
echo("[" @ getSubStr("hello", 1, -2) @ "]");

echo("[" @ stripTrailingSpaces("a b__ ") @ "] [" @ stripTrailingSpaces("_ _") @ "]");

// A long result is kept whole.
%s = "";
for (%i = 0; %i < 300; %i++)
   %s = %s @ "abcd";
%r = strreplace(%s, "b", "BB");
echo("long " @ strlen(%r) SPC getSubStr(%r, 1490, 10));

quit();
