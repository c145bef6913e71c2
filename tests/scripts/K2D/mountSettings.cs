// Mount settings read back, link point lists, forward speed and polar impulses, as a table of
// script expressions and their results.
function onExit() {}

new k2dSceneGraph(Scene);
k2dBeginScene(Scene);
new k2dSceneObject(P) { Size = "2 2"; };
new k2dSceneObject(A) { Size = "1 1"; };
new k2dSceneObject(B) { Size = "1 1"; };
new k2dSceneObject(C) { Size = "1 1"; };
new k2dSceneObject(V) { Size = "1 1"; };

// Rows starting with "=" print the value of the expression after it; other rows are statements.
function run(%row)
{
   if (getSubStr(%row, 0, 1) !$= "=")
   {
      echo(%row);
      eval(%row @ ";");
      return;
   }
   %expr = getSubStr(%row, 1, 1000);
   $result = "";
   eval("$result = " @ %expr @ ";");
   echo("  " @ %expr @ " -> \"" @ $result @ "\"");
}

$rows = 0;
function row(%text) { $row[$rows] = %text; $rows++; }
row("=P.getAllLinkpointIDs()");
row("=P.addLinkPoint(\"-1 0\") @ P.addLinkPoint(\"1 0\") @ P.addLinkPoint(0, 1)");
row("=P.getAllLinkpointIDs()");
row("=A.getMountTrackRotation() @ A.getMountOwned() @ A.getMountInheritAttributes()");
row("A.setMountInheritAttributes(false)");
row("=A.getMountInheritAttributes()");
row("=A.mountToLinkpoint(P, 1) @ B.mountToLinkpoint(P, 2, 0, false, true, false, false) @ C.mountToLinkpoint(P, 1)");
row("=A.getMountTrackRotation() @ A.getMountOwned() @ A.getMountInheritAttributes()");
row("=B.getMountTrackRotation() @ B.getMountOwned() @ B.getMountInheritAttributes()");
row("A.setMountInheritAttributes(false)");
row("A.setMountOwned(false)");
row("A.setMountTrackRotation(false)");
row("=A.getMountTrackRotation() @ A.getMountOwned() @ A.getMountInheritAttributes()");
row("=P.getChildrenOfLinkpoint(1) $= (A.getId() @ \" \" @ C.getId() @ \" \")");
row("=P.getChildrenOfLinkpoint(2) $= (B.getId() @ \" \")");
row("=P.getChildrenOfLinkpoint(3)");
row("=P.getChildrenOfLinkpoint(99)");
row("C.dismount()");
row("=P.getChildrenOfLinkpoint(1) $= (A.getId() @ \" \")");
row("=C.getMountOwned()");
row("=A.getChildrenOfLinkpoint()");
row("V.setForwardSpeed(5)");
row("=V.getLinearVelocity()");
row("V.setForwardMovementOnly(true)");
row("V.setForwardSpeed(-1)");
row("=V.getLinearVelocity()");
row("V.setForwardSpeed(5)");
row("=V.getLinearVelocity()");
row("V.setForwardMovementOnly(false); V.setAtRest(); V.setMass(2)");
row("V.setImpulseForcePolar(90, 10)");
row("=V.getLinearVelocity()");
row("V.setImpulseForcePolar(450, 10, true)");
row("=V.getLinearVelocity()");
row("V.setImpulseForcePolar(0)");
row("V.setImmovable(); V.setImpulseForcePolar(180, 100)");
row("=V.getLinearVelocity()");
for (%i = 0; %i < $rows; %i++)
   run($row[%i]);

// A list that would pass 4,096 bytes ends with the warning.
for (%i = 0; %i < 1100; %i++)
   V.addLinkPoint(%i / 1100, 0.5);
echo("link points " @ V.getLinkCount() @ ", listed " @ getWordCount(V.getAllLinkpointIDs()));
quit();
