function onExit()
{
}

$benchStart = getRealTime();
$g = 0;
for ($gi = 0; $gi < 500000; $gi++)
   $g = $g + 1;
$benchTime = getRealTime() - $benchStart;
echo($g);
echo("time " @ $benchTime);
quit();
