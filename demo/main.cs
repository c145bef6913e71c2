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
   echo("This is Orvane " @ getWordCount("a tiny 2D engine demo") @ " words at a time.");
}

greet("player");
quit();
