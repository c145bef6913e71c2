//! entry: main.cs
//! args: -project sub game.cs
// -project changes to the folder first; the script named after it is read from there.
echo("main.cs of the top folder ran");
quit();
