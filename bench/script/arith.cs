function arith()
{
   %s = 0;
   for (%r = 0; %r < 30; %r++)
      for (%i = 0; %i < 1000000; %i++)
         %s = (%s + %i * 3) % 1000;
   return %s;
}

function onExit()
{
}

echo("bench-start");
$benchResult = arith();
echo("bench-end");
echo($benchResult);
quit();
