// Arithmetic on global variables inside functions: read, updated and stored in one run of
// steps, the same as one instruction at a time whatever the global holds or whether it exists.
// (Expected output made with ORVANE_UPDATE_EXPECTED=1 tests/scripts/run.py.)
function onExit() {}

function count(%n)
{
   for (%i = 0; %i < %n; %i++)
   {
      $count++;
      $total = $total + %i * 2;
      if ($total > 10)
         $over = $over + 1;
      $ratio = $total / ($count + 1);
      $bits = ($count & 6) | 1;
   }
   return $count SPC $total SPC $over SPC $ratio SPC $bits;
}

// Globals never set: created by the store, read as 0.
echo("fresh: " @ count(5));
// Texts, fractions and big numbers held before the run.
$count = "12abc";
$total = "2.5";
$over = 16777216;
echo("texts: " @ count(3));
$count = -0;
$total = 1e6;
echo("numbers: " @ count(2));
// Deleted between calls, and while a loop runs: found again by name.
deleteVariables("$count");
deleteVariables("$tot*");
echo("deleted: " @ count(2));
function dropMidway(%n)
{
   for (%i = 0; %i < %n; %i++)
   {
      $count = $count + 1;
      if (%i == 1)
         deleteVariables("$count");
   }
   return $count;
}
echo("dropped midway: " @ dropMidway(4));
// A global the engine binds to an integer keeps its own conversions.
$Pref::backgroundSleepTime = 10;
function bump(%by) { $Pref::backgroundSleepTime = $Pref::backgroundSleepTime + %by; return $Pref::backgroundSleepTime; }
echo("bound: " @ bump(2.75) SPC bump(-0.5) SPC bump(1e3));
// Reading a global that does not exist warns when asked to, as a single read does.
function readMissing() { return $missing1 + $missing2 * 2; }
$Con::warnUndefinedVariables = true;
echo("missing: " @ readMissing());
$Con::warnUndefinedVariables = false;
echo("missing quietly: " @ readMissing());
quit();
