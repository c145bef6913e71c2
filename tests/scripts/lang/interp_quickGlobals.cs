// Functions and loops that use globals and array elements: they run through the same variables
// as any other access. `$a[5]` is `$a5`, deleteVariables between calls forgets what a site found,
// a global made inside a loop is found on the next turn, and an index that is not a whole number
// as it prints names the element its text names.
function onExit() {}

function fill(%n)
{
   for (%i = 0; %i < %n; %i++)
      $q[%i] = %i * %i;
   return $q[%n - 1];
}

function sum(%n)
{
   %s = 0;
   for (%i = 0; %i < %n; %i++)
      %s += $q[%i];
   return %s;
}

function counter(%n)
{
   for (%i = 0; %i < %n; %i++)
      $count = $count + 1;
   return $count;
}

// A global made by the loop's second turn, read on every turn.
function madeInLoop()
{
   %seen = "";
   for (%i = 0; %i < 3; %i++)
   {
      %seen = %seen SPC "[" @ $late @ "]";
      $late = "late" @ %i;
   }
   return %seen;
}

// Each kind of index: locals and globals, whole numbers or not, one or two of them.
function indexes(%i, %j)
{
   $e[%i] = "e" @ %i;
   $e[%i, %j] = "e" @ %i @ "_" @ %j;
   $e[$gi, %j] = "global first";
   $e[%i, $gj] = "global second";
   %p[%i] = "local " @ %i;
   %p[%i, %j] = "local two";
   return $e[%i] @ "|" @ $e[%i, %j] @ "|" @ %p[%i] @ "|" @ %p[%i, %j];
}

function grid(%w, %h)
{
   for (%y = 0; %y < %h; %y++)
      for (%x = 0; %x < %w; %x++)
         $g[%x, %y] = %x + 10 * %y;
   %t = 0;
   for (%y = 0; %y < %h; %y++)
      for (%x = 0; %x < %w; %x++)
         %t += $g[%x, %y];
   return %t;
}

// A swap through elements of a local array and a global one.
function swaps(%n)
{
   for (%i = 0; %i < %n; %i++)
      %v[%i] = %n - %i;
   for (%i = 0; %i < %n / 2; %i++)
   {
      %t = %v[%i];
      %v[%i] = %v[%n - 1 - %i];
      %v[%n - 1 - %i] = %t;
      %k = %n - 1 - %i;
      $w[%k] = %v[%i];
      $w[%i] = $w[%k] + 100;
   }
   return %v[0] SPC %v[%n - 1] SPC $w[0] SPC $w[%n - 1];
}

// Computed indexes: whole numbers, numbers that are not (their text names the element), an
// integer operation, a global in the index, and a local array.
function computed(%n)
{
   for (%i = 0; %i < %n; %i++)
      $c[%i + 1] = %i * 2;
   %h = 0.5;
   $c[%h + 1] = "one and a half";
   $c[%n * 1000000] = "big";
   $c[0 - %h * 0] = "zero";
   $c[%n % 3] = "mod";
   $c[$cbase - 1] = "global";
   %p[%n - 1] = "local";
   %t = "";
   for (%i = 0; %i < %n + 2; %i++)
      %t = %t SPC $c[%i] @ "/" @ %p[%i - 1 + 1];
   return %t @ "|" @ $c["1.5"] @ "|" @ $c[%n @ "000000"] @ "|" @ $c[%n * 1000000] @ "|" @ $c[-1];
}

// Unset variables and elements warn as they always did.
function unset(%i)
{
   return "[" @ $never @ "][" @ $q[%missing] @ "][" @ $nope[%i] @ "][" @ $q[$neverIndex] @ "]";
}

// A function without a quick form (it appends to a text in place): its loops over globals and
// elements still run as written.
function appending(%n)
{
   %text = "";
   for (%i = 0; %i < %n; %i++)
   {
      $r[%i] = %i + $base;
      $rsum = $rsum + $r[%i];
   }
   %text = %text @ "r" @ $rsum;
   for (%i = 0; %i < %n; %i++)
      %text = %text SPC $r[%i];
   return %text;
}

echo("fill " @ fill(6) SPC "sum " @ sum(6));
$q5 = 100;
echo("by name " @ $q[5] SPC "sum " @ sum(6));
$q[2] = "7";
echo("$q2 " @ $q2 SPC "sum " @ sum(6));
deleteVariables("$q*");
echo("deleted sum " @ sum(3));
echo("again " @ fill(4) SPC sum(4));

$count = 0;
echo("counter " @ counter(5) SPC counter(5));
deleteVariables("$count");
echo("counter after delete " @ counter(2));

echo("made in loop" @ madeInLoop());
echo("made in loop again" @ madeInLoop());

function showIndexes()
{
   for (%k = 0; %k < 2; %k++)
   {
      echo("indexes " @ indexes(3, 4));
      echo("  by name " @ $e3 SPC $e3_4 @ "|" @ $e[3, 4]);
      echo("indexes text " @ indexes("05", 1.5));
      echo("  by name " @ $e05 SPC $e["05_1.5"] SPC $e["3_1.5"] SPC $e05_4);
      echo("indexes neg " @ indexes(-2, "x"));
      echo("  by name " @ $e["-2"] SPC $e["-2_x"] SPC $e3_x);
      $gi = "03";
   }
   echo("  $gi 03: " @ $e03_4 @ "|" @ $e["03_1.5"]);
}
$gi = 3; $gj = 4;
showIndexes();

echo("grid " @ grid(4, 3) SPC $g3_2 SPC $g[1, 2]);
$g1_2 = 1000;
echo("grid read back " @ $g[1, 2]);
echo("swaps " @ swaps(7) SPC swaps(6));
$Con::warnUndefinedVariables = true;
echo("unset " @ unset(1));
echo("computed " @ computed(4) @ "|" @ $c5 @ "|" @ $c4000000);
$Con::warnUndefinedVariables = false;

$base = 10;
echo("appending " @ appending(4));
deleteVariables("$r*");
echo("appending again " @ appending(3));
quit();
