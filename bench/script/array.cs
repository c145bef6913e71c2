function fill()
{
   for (%i = 0; %i < 500000; %i++)
      $arr[%i] = %i;
   return $arr[499999];
}

function onExit()
{
}

echo("bench-start");
$benchResult = fill();
echo("bench-end");
echo($benchResult);
quit();
