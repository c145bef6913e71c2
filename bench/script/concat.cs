function build()
{
   %s = "";
   for (%i = 0; %i < 6000000; %i++)
      %s = %s @ "ab";
   return strlen(%s);
}

function onExit()
{
}

echo("bench-start");
$benchResult = build();
echo("bench-end");
echo($benchResult);
quit();
