// Console output reaches standard output line by line.
echo("hi");
echo("two words");
quit();
