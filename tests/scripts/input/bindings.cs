// Bindings fired by replayed input records (bindings.d/keys.jrn, see makeJournals.py).
function onAny(%v) { echo("anykey" SPC %v); }
function onW(%v) { echo("w" SPC %v); }
function onR(%v) { echo("r" SPC %v); }
function onAxis(%v) { echo("axis" SPC %v); }
function Targets::onB(%this, %v) { echo("b" SPC %v); %this.delete(); }
function doSave(%v) { echo("doSave" SPC %v); }
function onExit() { echo("done"); }

// "anykey" takes the letters, digits' neighbours and F-keys (codes 33-126) that the map
// pushed above it leaves.
new ActionMap(AnyMap);
AnyMap.bind(keyboard, "anykey", onAny);
AnyMap.push();

new ActionMap(TestMap);
TestMap.bind(keyboard, "w", onW);
TestMap.bind(keyboard, "r", "RI", onR);
TestMap.bind(joystick0, "xaxis", "IS", 2, onAxis);
new ScriptObject(Target) { class = "Targets"; };
TestMap.bindObj(keyboard, "b", onB, Target);
TestMap.bind(keyboard, "ctrl s", doSave);
TestMap.push();

// Errors leave the map as it was.
echo(TestMap.bind(keyboard, "nokey", onW));
echo(TestMap.bind(pad, "a", onW));
echo(TestMap.bind(joystick0, "xaxis", "S", onAxis));
echo(TestMap.bind(joystick0, "yaxis", "DR", "-0.1 0.1", onAxis));
echo(TestMap.bindCmd(mouse, "xaxis", "", ""));
echo(TestMap.getScale(keyboard, "q"));
echo(TestMap.getDeadZone(joystick0, "yaxis"));
echo(TestMap.getScale(joystick0, "xaxis") SPC TestMap.isInverted(keyboard, "r"));
echo(TestMap.getBinding(onW));

playJournal("keys.jrn", true);
