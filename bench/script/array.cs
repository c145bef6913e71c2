function fill()
{
   for (%i = 0; %i < 100000; %i++)
      $arr[%i] = %i;
   return $arr[99999];
}
echo(fill());
quit();
