// The game of life on a 2D global array $cell[%x, %y] (a torus of 48 by 48 cells) seeded with
// a fixed pattern; the result is the number of live cells after the given generations.
function seed(%w, %h)
{
   %s = 1;
   for (%y = 0; %y < %h; %y++)
      for (%x = 0; %x < %w; %x++)
      {
         %s = (%s * 421 + 1663) % 7919;
         $cell[%x, %y] = %s % 3 == 0;
      }
}

function step(%w, %h)
{
   for (%y = 0; %y < %h; %y++)
   {
      %up = (%y + %h - 1) % %h;
      %down = (%y + 1) % %h;
      for (%x = 0; %x < %w; %x++)
      {
         %left = (%x + %w - 1) % %w;
         %right = (%x + 1) % %w;
         %n = $cell[%left, %up] + $cell[%x, %up] + $cell[%right, %up] + $cell[%left, %y] +
              $cell[%right, %y] + $cell[%left, %down] + $cell[%x, %down] + $cell[%right, %down];
         $next[%x, %y] = %n == 3 || (%n == 2 && $cell[%x, %y]);
      }
   }
   for (%y = 0; %y < %h; %y++)
      for (%x = 0; %x < %w; %x++)
         $cell[%x, %y] = $next[%x, %y];
}

function run(%generations)
{
   %w = 48;
   %h = 48;
   seed(%w, %h);
   for (%g = 0; %g < %generations; %g++)
      step(%w, %h);
   %alive = 0;
   for (%y = 0; %y < %h; %y++)
      for (%x = 0; %x < %w; %x++)
         %alive += $cell[%x, %y];
   return %alive;
}

function onExit()
{
}

$size = $Game::argc > 2 ? $Game::argv2 : 1200;
echo("bench-start");
$benchResult = run($size);
echo("bench-end");
echo($benchResult);
quit();
