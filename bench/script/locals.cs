function loop()
{
   for (%r = 0; %r < 3; %r++)
   {
      %v = 0;
      for (%i = 0; %i < 8000000; %i++)
         %v = %v + 1;
   }
   return %v;
}

function onExit()
{
}

echo("bench-start");
$benchResult = loop();
echo("bench-end");
echo($benchResult);
quit();
