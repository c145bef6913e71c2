// Values and calls that cross between native code and scripts: object.field paths read
// as variables, callbacks by name on objects, calls through call().
new ScriptObject(Holder2) { pos = "1 2"; link = "Other2"; };
new ScriptObject(Other2) { val = "deep"; };
echo(getVariable("Holder2.pos") SPC getVariable("Holder2.link.val") SPC "[" @ getVariable("Nobody.x") @ "]");
function ScriptObject::onAdd(%this) { echo("onAdd " @ %this.getName()); }
new ScriptObject(Third);
echo(Third.call("getName") SPC call("strlen", "four"));
function twice(%x) { return %x * 2; }
echo(eval("return twice(21);"));
quit();
