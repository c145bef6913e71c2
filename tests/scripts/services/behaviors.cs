// Behaviours receive an object's method calls first (in order), then its components (last
// first), then the object; saved behaviours load back with the fields that differ.
new BehaviorTemplate(FirstB) { friendlyName = "First"; };
FirstB.addBehaviorField("speed", "how fast", "float", "5");
FirstB.addBehaviorField("label", "a label", "string", "none", "ui");
new BehaviorTemplate(SecondB);
function FirstB::hit(%this, %a) { echo("FirstB hit " @ %a @ " speed " @ %this.speed); return "first"; }
function SecondB::hit(%this, %a) { echo("SecondB hit " @ %a); %this.owner.hit("from behavior"); }
function Thing::hit(%this, %a) { echo("Thing hit " @ %a); return "thing"; }
function Part::hit(%this, %a) { echo("Part " @ %this.tag @ " hit " @ %a); }

%o = new BehaviorComponent(Thing);
%b1 = FirstB.createInstance();
%b2 = SecondB.createInstance();
echo("fields " @ FirstB.getBehaviorFieldCount() SPC FirstB.getBehaviorField(1) SPC FirstB.getBehaviorFieldUserData(1) SPC "[" @ FirstB.getBehaviorField(2) @ "]");
echo("add " @ %o.addBehavior(%b1) SPC %o.addBehavior(%b2) SPC %o.getBehaviorCount() SPC %o.addBehavior(0));
%p1 = new DynamicConsoleMethodComponent(Part) { tag = "A"; };
%p2 = new DynamicConsoleMethodComponent(Part) { tag = "B"; };
echo("components " @ %o.addComponents(%p1, %p2) SPC %o.getComponentCount() SPC (%o.getComponent(1) == %p2));
echo("result " @ Thing.hit(1));
%p2.setEnabled(false);
echo("disabled " @ %p2.isEnabled());
Thing.callMethod("hit", 2);
%p2.setEnabled(true);

// Adding an instance again moves it to the end; reOrder by index.
%o.addBehavior(%b1);
echo("order " @ (%o.getBehaviorByIndex(0) == %b2) SPC (%o.getBehaviorByIndex(1) == %b1));
echo("reorder " @ %o.reOrder(%b2, 3) SPC %o.reOrder(%b2, 2) SPC (%o.getBehaviorByIndex(1) == %b2) SPC %o.reOrder(%b2));
echo("find " @ (%o.getBehavior("firstb") == %b1) SPC %o.getBehavior("nope") SPC %o.getBehaviorByIndex(5));

// A component cannot hold itself or an object above it.
echo("cycles " @ %p1.addComponents(%p1) SPC %p1.getComponentCount());
%p1.addComponents(%o);
echo("after " @ %p1.getComponentCount());
%o.removeComponents(%p1, %p2);
echo("removed " @ %o.getComponentCount());
%p1.delete(); %p2.delete();

// Saved: one line per behaviour with the fields that differ from the defaults.
%b1.speed = 9;
%b1.label = "say \"hi\"\\now";
Thing.save("thing.cs");
Thing.delete();
echo("gone " @ isObject(%b1) SPC isObject(%b2));
exec("thing.cs");
echo("loaded " @ Thing.getBehaviorCount() SPC Thing.getBehaviorByIndex(0).getTemplateName() SPC Thing.getBehaviorByIndex(1).getTemplateName());
%l = Thing.getBehavior("FirstB");
echo("values " @ %l.speed SPC %l.label);
echo("fields left [" @ Thing._behavior0 @ "][" @ Thing._behavior1 @ "]");
Thing.delete();

// A template that no longer exists.
function Lost::onBehaviorMissing(%this, %name) { echo("missing " @ %name); }
new BehaviorComponent(Lost) { _behavior0 = "NoSuchB\tx\t1"; _behavior1 = "SecondB"; };
echo("lost " @ Lost.getBehaviorCount() SPC "[" @ Lost._behavior0 @ "]");

// A behaviour that deletes its owner while the call runs.
function Killer::boom(%this) { echo("boom"); %this.owner.delete(); }
new BehaviorTemplate(Killer);
new BehaviorComponent(Victim);
Victim.addBehavior(Killer.createInstance());
function Victim::boom(%this) { echo("never"); }
Victim.boom();
echo("victim " @ isObject(Victim));
quit();
