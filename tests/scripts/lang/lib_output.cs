// Console output: every argument is printed, joined without separator.

echo("a", 1, "b");
echo("");
echo("two", "\n", "lines");
warn("careful ", 2);
error("broken", " ", "thing");
echo(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19);
%long = "";
for (%i = 0; %i < 200; %i++)
   %long = %long @ "0123456789";
echo(strlen(%long));
echo(%long);

quit();
