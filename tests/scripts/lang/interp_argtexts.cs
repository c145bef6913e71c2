// Whole numbers computed for a call's arguments reach every reader with their exact text:
// natives, traced calls, warnings, eval, methods found through an id a native returned.
// (Expected output made with ORVANE_UPDATE_EXPECTED=1 tests/scripts/run.py.)
function onExit() {}
function text(%a, %b) { return "<" @ %a @ "|" @ %b @ ">" SPC strlen(%a) SPC strlen(%b); }
function pass(%a) { return %a; }
function Thing::who(%this, %n) { return %this.getName() SPC %n SPC (%n $= "7") SPC (%this $= Bolt.getId()); }
%x = 5;
%f = 2.5;
echo(text(%x + 1, %f * 2) SPC text(-%x, %x - 5) SPC text(0 - 0, 999999 + 0) SPC text(%f, -0.0 * 1));
echo(strlen(%x * 100) SPC getWord("a b c d", %x - 3) SPC pass(%x * 3) @ pass(%x - 1) SPC (pass(7) @ ""));
echo(eval("return pass(" @ %x * 2 @ ");") SPC pass(pass(pass(%x + 0.0))));
// An id returned by a native: used as an object, as text and as a number.
%set = new SimSet();
%t = new ScriptObject(Bolt) { class = Thing; };
%set.add(%t);
echo(%set.getObject(0).who(%x + 2) SPC (%set.getObject(0) == %t) SPC strlen(%set.getObject(0)) - strlen(%t));
echo(%set.getObject(%x - 5).getName() SPC (pass(%set.getObject(0)) $= %t) SPC %set.getCount() + %x);
// Warnings print the number's text.
%missing = 987654 + 1;
%missing.who(%x + 1);
(%x + 1).who(1);
nosuch(%x + 1);
// The trace prints the arguments and results.
trace(true);
pass(%x + 2);
%r = text(%x * 2, 3);
trace(false);
echo(%r);
// Recursion as deep as the frames allow (the top level is one), with number arguments.
function down(%n) { if (%n <= 1) return %n; return down(%n - 1) + 1; }
echo(down(1023) SPC down(1000) + 0);
%t.delete();
%set.delete();
quit();
