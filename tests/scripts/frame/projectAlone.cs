//! entry: main.cs
//! args: -project
// "-project" as the only argument is no switch: it is tried as the script and main.cs runs.
echo("main.cs ran with " @ $Game::argv1);
quit();
