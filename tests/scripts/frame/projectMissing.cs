//! entry: main.cs
//! args: -project nowhere
// A project folder that does not exist stops start-up with an error; main.cs never runs.
echo("main.cs ran");
quit();
