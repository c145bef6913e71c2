function chain(%n) { return %n <= 0 ? 0 : chain(%n - 1) + 1; }
echo(chain(10));
echo(strlen("abc"), getWord("a b c", 1), getWordCount("a b c"));
%obj = new ScriptObject();
%obj.dump();
echo(%obj.getId() == %obj);
nothing::here();
