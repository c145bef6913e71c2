/// A documented function.
/// Second line.
function add(%a, %b) { return %a + %b; }
function Thing::method(%this, %x) { return %this.base + %x; }
function Thing::empty() {}
function noArgs() { return; }
echo(add(1, 2), Thing::empty(), noArgs());
%t = new ScriptObject() { class = Thing; base = 10; };
echo(%t.method(5));
