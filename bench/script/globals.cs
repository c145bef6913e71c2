$g = 0;
for ($gi = 0; $gi < 500000; $gi++)
   $g = $g + 1;
echo($g);
quit();
