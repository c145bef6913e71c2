function loop()
{
   %v = 0;
   for (%i = 0; %i < 500000; %i++)
      %v = %v + 1;
   return %v;
}
echo(loop());
quit();
