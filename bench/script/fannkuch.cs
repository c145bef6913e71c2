// Fannkuch-redux on local arrays: every permutation of 0..n-1 in the usual order, each flipped
// (its first k+1 elements reversed, k the first element) until 0 comes first; the result is
// the checksum of the flip counts and the largest count.
function fannkuch(%n)
{
   for (%i = 0; %i < %n; %i++)
      %perm1[%i] = %i;
   %maxFlips = 0;
   %checksum = 0;
   %sign = 1;
   %r = %n;
   while (true)
   {
      while (%r != 1)
      {
         %count[%r - 1] = %r;
         %r--;
      }
      for (%i = 0; %i < %n; %i++)
         %perm[%i] = %perm1[%i];
      %flips = 0;
      %k = %perm[0];
      while (%k != 0)
      {
         %i = 0;
         %j = %k;
         while (%i < %j)
         {
            %t = %perm[%i];
            %perm[%i] = %perm[%j];
            %perm[%j] = %t;
            %i++;
            %j--;
         }
         %flips++;
         %k = %perm[0];
      }
      if (%flips > %maxFlips)
         %maxFlips = %flips;
      %checksum += %sign * %flips;
      %sign = 0 - %sign;

      // The next permutation.
      while (true)
      {
         if (%r == %n)
            return %checksum SPC %maxFlips;
         %first = %perm1[0];
         for (%i = 0; %i < %r; %i++)
            %perm1[%i] = %perm1[%i + 1];
         %perm1[%r] = %first;
         %count[%r]--;
         if (%count[%r] > 0)
            break;
         %r++;
      }
   }
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 9;
echo("bench-start");
$benchResult = fannkuch($size);
echo("bench-end");
echo($benchResult);
quit();
