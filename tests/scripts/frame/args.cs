//! args: alpha beta
// Every argument reaches the scripts; argv0 is the executable, argv1 the entry script.
echo($Game::argc);
echo($Game::argv1);
echo($Game::argv2);
echo($Game::argv3);
echo("[" @ $Game::argv4 @ "]");
quit();
