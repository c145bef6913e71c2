// shellExecute starts a program and reports its end once, on the main thread, no sooner
// than the program ends; a missing program fails at once and never reports.
function onExecuteDone(%ok)
{
   $calls++;
   echo("onExecuteDone" SPC %ok SPC "call" SPC $calls SPC "late enough" SPC (getRealTime() - $start >= 300));
   if ($calls == 1)
      schedule(500, 0, "finish");
}

function finish()
{
   echo("calls" SPC $calls);
   quit();
}

function giveUp()
{
   echo("no report within 20 s");
   quit();
}

$calls = 0;
$start = getRealTime();
echo("started" SPC shellExecute("/bin/sleep", "0.3"));
echo("missing" SPC shellExecute("/no/such/program", "x"));
echo("bad directory" SPC shellExecute("/bin/true", "", "/no/such/directory"));
schedule(20000, 0, "giveUp");
