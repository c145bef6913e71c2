// Path methods: node texts, enumeration texts, attaching and the values of attached and
// unattached objects, warnings, and a square walked by a sprite.
function onExit() {}
$timeAdvance = 32;

new k2dSceneGraph(Scene);
k2dBeginScene(Scene);
new k2dPath(Path);
new k2dSceneObject(Walker);
new k2dSceneObject(Other);

// Enumeration texts: case-insensitive, unknown texts give the first value.
Path.setPathType("catmull");
echo(Path.getPathType());
Path.setPathType("spiral");
echo(Path.getPathType());

// Node texts: "x y", then index, weight, rotation (the reverse of the node text's order).
echo(Path.getNode(0) @ "|" @ Path.getNodeCount());
echo(Path.addNode("0 0"));
echo(Path.addNode("10 0", -1, 5, 45));
echo(Path.addNode("10"));
echo(Path.getNode(1) @ "|" @ Path.getNode(2) @ "|" @ Path.getNode(9));
echo(Path.getPosition() SPC Path.getSize());
echo(Path.removeNode(2) SPC Path.removeNode(7));
echo(Path.addNode("10 10", -1) SPC Path.addNode("0 10", -1));

// Values of an object that is not attached.
echo(Path.getFollowMode(Walker) SPC Path.getLoops(Walker) SPC Path.getStartNode(Walker) SPC
     Path.getSpeed(Walker) SPC Path.getOrient(Walker) SPC Walker.getAttachedToPath());

// Warnings.
Path.attachObject(NoSuchThing, 10);
Path.detachObject(NoSuchThing);
Path.attachObject(Path, 10);

Walker.setLinearVelocity("5 5");
Path.attachObject(Walker, 10, 1, 0, 0, "wrap", 0, true);
echo(Path.getAttachedObjectCount() SPC (Path.getAttachedObject(0) == Walker.getId()) SPC
     Path.getAttachedObject(1) SPC (Walker.getAttachedToPath() == Path.getId()) SPC
     Walker.getLinearVelocity() SPC Walker.getPosition());
Path.setSpeed(Walker, 2.5);
Path.setLoops(Walker, 2);
Path.setFollowMode(Walker, "Reverse");
Path.setRotationOffset(Walker, 90);
Path.setOrient(Walker, false);
Path.setMoveForward(Walker, false);
Path.setStartNode(Walker, 3);
Path.setEndNode(Walker, 9);
echo(Path.getSpeed(Walker) SPC Path.getLoops(Walker) SPC Path.getFollowMode(Walker) SPC
     Path.getRotationOffset(Walker) SPC Path.getOrient(Walker) SPC Path.getMoveForward(Walker) SPC
     Path.getStartNode(Walker) SPC Path.getEndNode(Walker) SPC Walker.getPosition());
Path.detachObject(Walker);
echo(Path.getAttachedObjectCount() SPC Walker.getAttachedToPath());

// A square walked at speed 10 from node 0: arrivals 0, 1, 2, 3, 0, 1.
Path.setPathType("LINEAR");
Path.attachObject(Walker, 10, 1, 0, 0, "WRAP", 0, true);
$reached = "";
function Path::onReachNode(%this, %object, %node, %end)
{
   $reached = $reached @ %node @ (%end ? "*" : "") @ " ";
   if (getWordCount($reached) == 6)
   {
      echo("reached " @ $reached);
      Path.clear();
      echo(Path.getNodeCount() SPC Path.getAttachedObjectCount() SPC Walker.getAttachedToPath() SPC
           Walker.getLinearVelocity());
      Path.removeNode(0);
      quit();
   }
}
