// Object sets move, turn, size, flip and layer their objects as one body; groups hold an
// object once, nest without cycles and bring their objects into a scene.
function onExit() {}
// Positions rounded to whole units (the turns leave float noise).
function r(%p) { return mFloor(getWord(%p, 0) + 0.5) SPC mFloor(getWord(%p, 1) + 0.5); }

new k2dSceneGraph(Scene);
new k2dSceneObject(Left) { scenegraph = Scene; Position = "-5 0"; Size = "10 2"; Layer = 3; };
new k2dSceneObject(Right) { scenegraph = Scene; Position = "5 0"; Size = "10 2"; Layer = 4; };
new k2dSceneObjectSet(Pair);
Pair.add(Left, Right);
echo("bounds " @ Pair.getPosition() @ " / " @ Pair.getSize() @ ", layer " @ Pair.getLayer());

// Side by side turned a quarter: one above the other, each turned 90 degrees.
Pair.setRotation(90);
echo("turned: left " @ r(Left.getPosition()) @ " " @ Left.getRotation() @ ", right " @ r(Right.getPosition()) @ " " @ Right.getRotation());
echo("set rotation " @ Pair.getRotation() @ ", size " @ r(Pair.getSize()));
Pair.setRotation(0);
echo("back: left " @ r(Left.getPosition()) @ ", right " @ r(Right.getPosition()));

// Moving, sizing (a quarter-turned member swaps its factors), flipping, layers.
Pair.setPositionX(100);
echo("moved: centre " @ r(Pair.getPosition()) @ ", left " @ r(Left.getPosition()));
Right.setRotation(90);
Pair.setWidth(Pair.getWidth() * 2);
echo("sized: left " @ r(Left.getSize()) @ ", right (turned) " @ r(Right.getSize()));
Right.setRotation(0);
Pair.setFlipX(false);
echo("flipped: " @ Pair.getFlipX() @ " left " @ Left.getFlip() @ " at " @ r(Left.getPosition()) @ ", right at " @ r(Right.getPosition()));
Pair.setLayer(6);
echo("layers " @ Left.getLayer() @ " " @ Right.getLayer() @ " set " @ Pair.getLayer());
new k2dSceneObjectSet(Single);
Single.add(Left);
Left.setRotation(33);
echo("one member's rotation " @ Single.getRotation());
new k2dSceneObjectSet(Empty);
Empty.setHeight(5);
echo("empty set " @ Empty.getSize());

// Groups: one group per object, no cycles, scenes take the group's objects.
new k2dSceneObjectGroup(GroupA);
new k2dSceneObjectGroup(GroupB);
new k2dSceneObject(Member);
GroupA.add(Member);
GroupB.add(Member);
echo("member in A " @ GroupA.isMember(Member) @ ", in B " @ GroupB.isMember(Member));
GroupA.add(GroupA);
GroupA.add(GroupB);
GroupB.add(GroupA);
echo("A holds B " @ GroupA.isMember(GroupB) @ ", B holds A " @ GroupB.isMember(GroupA));
echo("member scene before " @ Member.getSceneGraph());
Scene.addToScene(GroupA);
echo("member scene after " @ (Member.getSceneGraph() == Scene.getId()) @ ", scene holds group " @ Scene.isMember(GroupA) @ ", member direct " @ Scene.isMember(Member));
new k2dSceneObject(Late);
GroupB.add(Late);
echo("late joins the scene " @ (Late.getSceneGraph() == Scene.getId()));
Scene.removeFromScene(GroupA);
echo("removed: member scene " @ Member.getSceneGraph() @ ", still in group " @ GroupB.isMember(Member));
quit();
