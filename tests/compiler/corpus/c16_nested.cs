function nest(%d)
{
   if (%d > 0)
   {
      for (%i = 0; %i < 2; %i++)
      {
         while (%d > 100)
         {
            do
            {
               %d--;
            } while (%d > 200)
         }
         switch (%i) { case 0: nest(%d - 1); default: %x = %d; }
      }
   }
   return %d;
}
echo(nest(3));
