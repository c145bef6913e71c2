// Mounting, link points, world limit forms and position targets from scripts.
function onExit() {}
$timeAdvance = 32;

new k2dSceneGraph(Scene);
k2dBeginScene(Scene);
new k2dSceneObject(P) { Size = "2 2"; };
new k2dSceneObject(C) { Size = "2 2"; Position = "5 5"; };
echo("mount: " @ C.mount(P, "1 0") @ ", mounted " @ C.getIsMounted() @ ", parent is P " @ (C.getMountedParent() == P.getId()));
echo("at the link point: " @ C.getPosition() @ "; link points " @ P.getLinkCount() @ " at " @ P.getLinkPoint(1));
echo("unknown: " @ C.mount(NoSuchObject));
echo("bad form: " @ C.mount(P, 1, 2, 3, 4, 5, 6, 7, 8));
echo("children of P: " @ (getWord(P.getAllMountedChildren(), 0) == C.getId()));
C.MountOffset = "0 1";
echo("offset set while mounted: link point " @ P.getLinkPoint(1) @ ", offset " @ C.MountOffset);
C.dismount();
echo("again at link point 1: " @ C.mountToLinkpoint(P, 1, 0) @ ", mount force " @ C.getMountForce());
C.dismount();
echo("dismounted: " @ C.getIsMounted() @ ", mount force " @ C.getMountForce());
C.MountOffset = "-1 0";
echo("offset set while not mounted: " @ C.MountOffset @ "; link points of P " @ P.getLinkCount());

// World limits: forms and refusals.
echo("new object: " @ C.getWorldLimit());
C.setWorldLimit(BOUNCE);
C.setWorldLimit(BOUNCE, "0 0", "20000 10");
C.setWorldLimit(OFF, "0 0", "20000 10");
C.setWorldLimit(Sideways);
C.setWorldLimit(CLAMP, -5, -5, 5, 5, true);
echo("four numbers: " @ C.getWorldLimit());
C.setWorldLimit(KILL, "-1 -2 3 4");
echo("one text: " @ C.getWorldLimit());

// Rotation targets turn the short way round; half a turn either way increases the angle
// from the larger one.
new k2dSceneObject(R) { Size = "1 1"; };
R.rotateTo(90, 30);
echo("rotateTo 90 from 0: " @ R.getAngularVelocity());
R.setRotation(270);
R.rotateTo(90, 30);
echo("rotateTo 90 from 270: " @ R.getAngularVelocity());
R.setRotation(350);
R.rotateTo(10, -30);
echo("rotateTo 10 from 350: " @ R.getAngularVelocity());

// A position target with its callback.
new k2dSceneObject(M) { Size = "1 1"; class = "Mover"; };
M.moveTo("3.2 0", 10, true, true);
function Mover::onPositionTarget(%this)
{
   echo("target reached at " @ %this.getPosition() @ ", velocity " @ %this.getLinearVelocity());
   quit();
}
