function build()
{
   %s = "";
   for (%i = 0; %i < 20000; %i++)
      %s = %s @ "ab";
   return strlen(%s);
}
echo(build());
quit();
