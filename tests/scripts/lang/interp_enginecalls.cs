// Script functions and methods run by the engine (scheduled events, call(), an object's
// callbacks) give what calls from script give, small functions and general ones alike.
function onExit() {}

// Small functions (numbers, locals, calls) and general ones (a text built in place).
function twice(%x) { return %x * 2; }
function sum(%a, %b, %c) { return %a + %b + %c; }
function half(%x) { %h = %x / 2; return %h; }
function same(%x) { return %x; }
function unset(%x) { return %y + %x; }
function joined(%x) { %s = "<"; %s = %s @ %x; %s = %s @ ">"; return %s; }
function nothing(%x) { }

%values = "21 -0 2.5 12abc 999999 1000000 -999999.5" SPC "" @ "x y";
%fns = "twice half same unset joined nothing";
for (%f = 0; %f < getWordCount(%fns); %f++)
{
   %fn = getWord(%fns, %f);
   %line = %fn @ ":";
   for (%v = 0; %v < getWordCount(%values); %v++)
   {
      %r = call(%fn, getWord(%values, %v));
      %line = %line SPC "[" @ %r @ "]" @ %r + 1;
   }
   echo(%line);
}
echo("sum: [" @ call("sum", 1, 2, 3) @ "] [" @ call("sum", 1) @ "] [" @ call("sum", 1, 2, 3, 4, 5) @ "]");
echo("text then number: " @ call("same", "a b") @ " " @ call("twice", 4) @ " " @ call("joined", call("twice", 5)));

// Through call() many levels down: the depth limit stops it with the same message.
function down(%n) { if (%n <= 0) return 0; return call("down", %n - 1) + 1; }
echo("down: " @ down(50));
echo("too deep: [" @ down(2000) @ "] after: " @ down(3));

// Methods: callbacks from native code and calls through an object.
function Counter::onAdd(%this)
{
   %this.count = 10;
   $added = $added + 1;
   // The id the engine hands over reads as the same text and number as the object's own.
   $idSame = $idSame @ (%this $= %this.getId() && %this == %this.getId() && strlen(%this) == strlen(%this.getId()) &&
                        (%this @ "") $= nameToId(%this));
   return 99;
}
function Counter::onRemove(%this) { echo("removed with " @ %this.count); }
function Counter::bump(%this, %by) { %this.count = %this.count + %by; return %this.count; }
function Counter::label(%this, %by) { %s = "count"; %s = %s @ "=" @ %this.count + %by; return %s; }
$added = 0;
%c = new ScriptObject() { class = "Counter"; };
%d = new ScriptObject() { class = "Counter"; };
echo("added " @ $added @ " count " @ %c.count @ " ids " @ $idSame);
echo("call: " @ %c.call("bump", 5) @ " " @ %c.call("label", 1) @ " " @ %c.call("bump", "2.5"));

// Scheduled functions and methods, with number and text arguments.
function note(%tag, %v) { echo("note " @ %tag @ " " @ %v * 3); return %v; }
function noteText(%tag, %v) { %s = "text"; %s = %s SPC %tag SPC %v; echo(%s); }
schedule(10, 0, note, "a", 7);
schedule(10, 0, noteText, "b", 7);
schedule(10, 0, note, "c", "1.5");
schedule(10, 0, unset, 1);
%c.schedule(20, "bump", 100);
%c.schedule(20, "label", 1);
function showCount(%obj) { echo("count now " @ %obj.count); %obj.delete(); }
schedule(30, 0, showCount, %c);
%d.schedule(40, "bump", 1);
%d.delete();   // its event goes with it
function finish() { echo("done"); quit(); }
schedule(50, 0, finish);
