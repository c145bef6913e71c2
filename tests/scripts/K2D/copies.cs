// Copies of scene objects: clones are not mounted and join the scene;
// copy refuses another class; cloneWithBehaviors copies behaviours and enables the clone;
// copy files round-trip one object.
function onExit() {}

new k2dSceneGraph(Scene);
new k2dSceneObject(Base) { scenegraph = Scene; Position = "3 4"; Size = "2 6"; Layer = 5; };
new k2dSceneObject(Rider) { scenegraph = Scene; Position = "5 4"; };
Rider.mount(Base, "1 0", 0, false);
Rider.setBlendColor("1 0.5 0 1");

%clone = Rider.clone();
echo("clone: position " @ %clone.getPosition() @ ", mounted " @ %clone.getIsMounted() @
     ", blend " @ %clone.getBlendColor());
echo("clone in scene " @ (%clone.getSceneGraph() == Scene.getId()));
%plain = new k2dSceneObject();
echo("clone without scene: " @ %plain.clone());

Base.myField = "kept";
%withFields = Base.clone(true);
echo("clone(true) field '" @ %withFields.myField @ "', clone() field '" @ Base.clone().myField @ "'");

echo("copy across classes: " @ Scene.getGlobalTileMap().copy(Base));
echo("copy unknown: " @ Base.copy(NoSuchObject));
new k2dSceneObject(Target) { scenegraph = Scene; };
echo("copy: " @ Target.copy(Base) @ ", size " @ Target.getSize() @ ", layer " @ Target.getLayer() @ ", field '" @ Target.myField @ "'");

new BehaviorTemplate(Spinner) { friendlyName = "Spinner"; };
Spinner.addBehaviorField(speed, "turn rate", float, 5);
%b = Spinner.createInstance();
%b.speed = 12;
Base.addBehavior(%b);
Base.setEnabled(false);
%cb = Base.cloneWithBehaviors();
echo("cloneWithBehaviors: behaviours " @ %cb.getBehaviorCount() @ ", speed " @ %cb.getBehaviorByIndex(0).speed @
     ", enabled " @ %cb.Enabled @ ", size " @ %cb.getSize());
%cd = Base.cloneWithBehaviors(true);
echo("cloneWithBehaviors(true): enabled " @ %cd.Enabled);

echo("saveCopy: " @ Rider.saveCopy("copies/rider.copy"));
new k2dSceneObject(Reader) { scenegraph = Scene; };
echo("loadCopy: " @ Reader.loadCopy("copies/rider.copy") @ ", position " @ Reader.getPosition() @ ", mounted " @ Reader.getIsMounted());
echo("loadCopy missing: " @ Reader.loadCopy("copies/none.copy"));
echo("saveCopy outside a scene: " @ %plain.saveCopy("copies/x.copy"));
quit();
