// Orvane demo game: the entry script.
//
// For now the demo greets the player on the console and quits; it grows with the
// engine (a window, a scene, sound and a GUI).

$Game::CompanyName = "Orvane";
$Game::ProductName = "Orvane Demo";

function greet(%who)
{
   %line = "Hello, " @ %who @ "!";
   echo(%line);
   echo("Orvane runs this game's script; the window and the scene come next.");
}

function onExit()
{
   echo("Goodbye.");
}

greet("player");
quit();
