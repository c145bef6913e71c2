// An object named after its own class, or after one of its parent classes, keeps working:
// methods are found, it saves and loads, and it deletes. Nothing loops.
function SimObject::hello(%this) { return "hello from " @ %this.getName(); }
function ScriptObject::kind(%this) { return "script object"; }

function onExit() {}
new SimObject(SimObject);
echo(SimObject.hello());
SimObject.delete();
echo(isObject(SimObject));

new ScriptObject(ScriptObject);
echo(ScriptObject.hello() @ ", " @ ScriptObject.kind());
ScriptObject.delete();

// Named after its superclass.
new ScriptObject(SimObject);
echo(SimObject.hello() @ ", " @ SimObject.kind());
SimObject.delete();
echo(isObject(SimObject));

// Through a saved stream.
new ScriptObject(ScriptObject) { weight = 3; };
echo(saveObject(ScriptObject, "saved/self.bin"));
ScriptObject.delete();
%id = loadObject("saved/self.bin");
echo(%id.getName() SPC %id.weight SPC %id.hello());
%id.delete();

// Ordinary objects are unaffected afterwards.
%plain = new ScriptObject();
echo(%plain.kind());
%plain.delete();
quit();
