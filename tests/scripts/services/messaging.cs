// Dispatcher queues with script listeners, forwarders and message objects; event managers
// with subscribers, including one deleted before the next post.
function Loud::onMessageReceived(%this, %queue, %event, %data)
{
   echo(%this.getName() @ " got " @ %queue @ "/" @ %event @ "/" @ %data);
   return %this.answer;
}
function Loud::onMessageObjectReceived(%this, %queue, %msg)
{
   echo(%this.getName() @ " got message " @ %msg.getType() @ " " @ %msg.value);
   return 1;
}
function Loud::onAddToQueue(%this, %queue) { echo(%this.getName() @ " joined " @ %queue); }
function Loud::onRemoveFromQueue(%this, %queue) { echo(%this.getName() @ " left " @ %queue); }

new ScriptMsgListener(First) { class = Loud; answer = 1; };
new ScriptMsgListener(Second) { class = Loud; answer = 1; };
registerMessageQueue("Q");
echo("registered " @ isQueueRegistered("Q") SPC isQueueRegistered("q"));
echo(registerMessageListener("Q", First) SPC registerMessageListener("Q", Second) SPC registerMessageListener("Q", Second));
echo("dispatch " @ dispatchMessage("Q", "ping", "data"));
Second.answer = 0;
echo("refused " @ dispatchMessage("Q", "ping"));
echo("unknown " @ dispatchMessage("NoQueue", "x"));
echo(registerMessageListener("Q", 99999));

function FwdLoud::onMessageReceived(%this, %queue, %event, %data) { echo("forwarder got " @ %event); return 1; }
new MessageForwarder(Fwd) { class = FwdLoud; toQueue = "Q"; };
Second.answer = 1;
registerMessageListener("Q2", Fwd);
echo("forwarded " @ dispatchMessage("Q2", "hop", "x"));

%m = new Message() { value = 42; };
echo("message id " @ %m SPC (%m.getGroup() == RootGroup.getId()));
echo("message " @ dispatchMessageObject("Q", %m) SPC isObject(%m));
%n = new Message() { class = Special; value = 7; };
%n.addReference();
dispatchMessageObject("Q", %n);
echo("kept " @ isObject(%n) SPC %n.getType());
%n.freeReference();
echo("freed " @ isObject(%n));

// A listener on three queues leaves all of them when deleted.
registerMessageListener("Q3", Second);
registerMessageListener("Q2", Second);
Second.delete();
echo("after delete " @ dispatchMessage("Q", "ping") SPC dispatchMessage("Q3", "ping"));
unregisterMessageQueue("Q");
echo("queue gone " @ isQueueRegistered("Q"));

// Event managers.
function Sub::onJump(%this, %data) { echo(%this.getName() @ " onJump " @ %data); }
function Sub::landed(%this, %data) { echo(%this.getName() @ " landed " @ %data); return %this.stop; }
new EventManager(Events) { queue = "GameEvents"; };
echo("events " @ Events.registerEvent("Jump") SPC Events.registerEvent("Land") SPC Events.registerEvent("jump") SPC Events.isRegisteredEvent("JUMP"));
new ScriptObject(SubA) { class = Sub; };
new ScriptObject(SubB) { class = Sub; stop = 0; };
new ScriptObject(SubC) { class = Sub; };
echo(Events.subscribe(SubA, "Jump") SPC Events.subscribe(SubB, "Jump") SPC Events.subscribe(SubA, "Land", "landed") SPC Events.subscribe(SubB, "Land", "landed") SPC Events.subscribe(SubC, "Land", "landed"));
echo(Events.subscribe(SubA, "Fly") SPC Events.subscribe(0, "Jump"));
echo("post " @ Events.postEvent("Jump", "high"));
echo("stopped " @ Events.postEvent("Land", "soft"));
Events.dumpEvents();
Events.dumpSubscribers("Land");
SubA.delete();
echo("after delete " @ Events.postEvent("Jump", "again"));
Events.remove(SubB, "Jump");
echo("removed " @ Events.postEvent("Jump", "none"));
Events.unregisterEvent("Jump");
echo("unregistered " @ Events.isRegisteredEvent("Jump"));

// A callback that deletes the next subscriber and the next listener: neither is called.
function Sub::wipe(%this, %data) { echo(%this.getName() @ " wipes"); SubC.delete(); return 1; }
Events.registerEvent("Wipe");
Events.subscribe(SubB, "Wipe", "wipe");
Events.subscribe(SubC, "Wipe", "landed");
echo("wiped " @ Events.postEvent("Wipe", "x"));
function Eraser::onMessageReceived(%this, %queue, %event, %data) { echo("eraser"); Victim.delete(); return 1; }
new ScriptMsgListener(Victim) { class = Loud; answer = 1; };
new ScriptMsgListener(Eraser);
registerMessageListener("W", Victim);
registerMessageListener("W", Eraser);
echo("erased " @ dispatchMessage("W", "go") SPC isObject(Victim));
Eraser.delete();
Events.delete();
quit();
