// Timed events: order by time and then by posting, cancelling, object schedules.
function onExit() {}

function note(%text) { echo("fired " @ %text); }

// Equal times fire in posting order; an earlier time fires first although posted later.
schedule(50, 0, note, "a");
schedule(50, 0, note, "b");
schedule(50, 0, note, "c");
schedule(20, 0, note, "early");
schedule(-30, 0, note, "negative delay runs now");

// Cancelling: pending until cancelled, harmless twice.
$gone = schedule(40, 0, note, "never");
echo(isEventPending($gone) SPC getEventTimeLeft($gone) SPC getScheduleDuration($gone));
cancel($gone);
cancel($gone);
echo(isEventPending($gone) SPC getEventTimeLeft($gone));

// A reference that names nothing queues nothing.
echo(schedule(10, NoSuchObject, note, "lost"));

// Object schedules call a method; deleting the object cancels them.
function Ticker::tick(%this, %n) { echo("tick " @ %n @ " on " @ %this.getName()); }
new ScriptObject(Clock) { class = "Ticker"; };
Clock.schedule(30, tick, 1);
new ScriptObject(Doomed) { class = "Ticker"; };
$doomedEvent = Doomed.schedule(30, tick, 2);
Doomed.delete();
echo(isEventPending($doomedEvent));

// Namespace-qualified functions can be scheduled too.
function Ticker::shout(%word) { echo("shout " @ %word); }
schedule(35, 0, "Ticker::shout", "loud");

// An event can post another that falls inside the same advance.
function chain(%n)
{
   echo("chain " @ %n);
   if (%n < 3)
      schedule(0, 0, chain, %n + 1);
}
schedule(60, 0, chain, 1);

function finish() { echo("done"); quit(); }
schedule(200, 0, finish);
