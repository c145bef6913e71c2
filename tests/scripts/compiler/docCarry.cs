// Documentation left pending at the end of one script does not reach the next one's
// functions (its text is gone with that script).
function onExit() {}
exec("doc.cs");
function afterwards() { return "defined"; }
echo($loaded SPC afterwards());
quit();
