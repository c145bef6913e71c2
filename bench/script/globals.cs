function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 10000000;
echo("bench-start");
$g = 0;
for ($gi = 0; $gi < $size; $gi++)
   $g = $g + 1;
echo("bench-end");
echo($g);
quit();
