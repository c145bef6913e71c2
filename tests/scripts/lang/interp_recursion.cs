// Runaway recursion stops with a message; the outermost call gives "" and the script
// goes on.
function deep(%n)
{
   if (%n <= 0)
      return 0;
   return deep(%n - 1) + 1;
}
echo("deep:" @ deep(100000));
echo("after " @ deep(300));
function viaEval(%n) { if (%n <= 0) return "bottom"; return eval("return viaEval(" @ %n - 1 @ ");"); }
echo("eval:" @ viaEval(5));
quit();
