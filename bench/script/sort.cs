// Quicksort (Hoare partition around the middle element) of a global array of pseudo-random
// whole numbers, filled and sorted again each round; the result is a weighted sum of the sorted
// array, kept below a million.
function fill(%n, %seed)
{
   for (%i = 0; %i < %n; %i++)
   {
      %seed = (%seed * 421 + 1663) % 999983;
      $data[%i] = %seed;
   }
}

function quickSort(%lo, %hi)
{
   while (%lo < %hi)
   {
      %pivot = $data[mFloor((%lo + %hi) / 2)];
      %i = %lo;
      %j = %hi;
      while (%i <= %j)
      {
         while ($data[%i] < %pivot)
            %i++;
         while ($data[%j] > %pivot)
            %j--;
         if (%i <= %j)
         {
            %t = $data[%i];
            $data[%i] = $data[%j];
            $data[%j] = %t;
            %i++;
            %j--;
         }
      }
      // The smaller part by recursion, the larger one by the loop.
      if (%j - %lo < %hi - %i)
      {
         quickSort(%lo, %j);
         %lo = %i;
      }
      else
      {
         quickSort(%i, %hi);
         %hi = %j;
      }
   }
}

function run(%rounds)
{
   %n = 20000;
   %sum = 0;
   for (%r = 0; %r < %rounds; %r++)
   {
      fill(%n, %r + 1);
      quickSort(0, %n - 1);
      for (%i = 0; %i < %n; %i += 97)
         %sum = (%sum + $data[%i] % 1000 * (%i % 7)) % 1000000;
   }
   return %sum;
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 40;
echo("bench-start");
$benchResult = run($size);
echo("bench-end");
echo($benchResult);
quit();
