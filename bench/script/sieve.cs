// The sieve of Eratosthenes on a global array: the primes below a limit, found again and
// again; the result is the count of the last pass times the number of passes.
function sieve(%limit)
{
   for (%i = 2; %i < %limit; %i++)
      $flags[%i] = true;
   %count = 0;
   for (%i = 2; %i < %limit; %i++)
   {
      if ($flags[%i])
      {
         %count++;
         for (%k = %i + %i; %k < %limit; %k += %i)
            $flags[%k] = false;
      }
   }
   return %count;
}

function run(%passes)
{
   for (%p = 0; %p < %passes; %p++)
      %count = sieve(20000);
   return %count * %passes;
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 450;
echo("bench-start");
$benchResult = run($size);
echo("bench-end");
echo($benchResult);
quit();
