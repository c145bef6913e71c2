// A file with a syntax error: the report with file, line and context, no compiled file,
// exec returns false, and $ScriptError names the place.
echo("exec:" SPC exec("bad.cs"));
echo("dso:" SPC isFile("bad.cs.dso"));
echo($ScriptError);
eval("echo(\"in eval\");\n$y = 1 +;");
echo("y:" SPC $y);
quit();
