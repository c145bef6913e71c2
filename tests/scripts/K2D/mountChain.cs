// A chain of 20,000 objects, each mounted on the one before: mounting, moving the chain's
// root, saving and loading cost time in proportion to the chain (each mount and each update
// walked the whole chain above it), and updating the chain walks it without recursing once
// per level (which overflowed the stack).
function onExit() {}

new k2dSceneGraph(Scene);
k2dBeginScene(Scene);
%prev = new k2dSceneObject(ChainRoot) { Size = "1 1"; };
for (%i = 1; %i < 20000; %i++)
{
   %o = new k2dSceneObject() { Size = "1 1"; Position = %i SPC 0; };
   %o.mount(%prev, "0.5 0", 0, true);
   %prev = %o;
}
%prev.setName(ChainEnd);
echo("built" SPC Scene.getSceneObjectCount() SPC ChainEnd.getPosition());
ChainRoot.setPosition("0 100");
echo("moved" SPC ChainEnd.getPosition() SPC ChainEnd.getMountedParent().getIsMounted());

Scene.saveScene("chain.scn");
new k2dSceneGraph(Loaded);
Loaded.loadScene("chain.scn");
echo("loaded" SPC Loaded.getSceneObjectCount());
// Down the loaded chain from its root (the first object with a child), then the root moved
// again.
for (%i = 0; getWord((%root = Loaded.getSceneObject(%i)).getAllMountedChildren(), 0) $= ""; %i++) {}
%end = %root;
%depth = 0;
while ((%next = getWord(%end.getAllMountedChildren(), 0)) !$= "")
{
   %end = %next;
   %depth++;
}
echo("depth" SPC %depth SPC %end.getPosition());
%root.setPosition("10 -50");
echo("moved" SPC %end.getPosition());
quit();
