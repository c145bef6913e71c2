// trace() prints calls and returns, indented by frame; backtrace() the frame chain.
function add(%a, %b) { return %a + %b; }
function outer() { return add(1, 2); }
trace(true);
outer();
trace(false);
function Thing::bt(%this) { backtrace(); }
function bt2() { Thing::bt(0); }
bt2();
quit();
