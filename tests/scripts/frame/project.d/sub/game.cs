echo("game.cs in sub ran");
echo($Game::argc SPC $Game::argv1 SPC $Game::argv2 SPC $Game::argv3);
exec("other.cs");
quit();
