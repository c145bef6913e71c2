//! entry: main.cs
//! args: nothere.cs
// A script argument that does not exist falls back to main.cs silently.
echo("main.cs ran instead of " @ $Game::argv1);
quit();
