function onExit()
{
}

echo("bench-start");
$g = 0;
for ($gi = 0; $gi < 10000000; $gi++)
   $g = $g + 1;
echo("bench-end");
echo($g);
quit();
