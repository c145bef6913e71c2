// The global 2D utility functions: version, bit masks, min and max, the default scene.
function onExit() {}

echo(getK2DVersion() SPC getK2DMaxTextureSize());
echo("bit 33 = " @ bit(33) @ ", bit 1 = " @ bit(1) @ ", bit -1 = " @ bit(-1));
echo("bitInverse 0 = " @ bitInverse(0));
echo("addBitToMask(5, 1) = " @ addBitToMask(5, 1) @ ", removeBitFromMask(7, 0) = " @ removeBitFromMask(7, 0));
echo("bits(\"0 2\t4\") = " @ bits("0 2\t4") @ ", bits(31) = " @ bits(31));
echo("bits(\"\") = " @ bits(""));
echo("min/max " @ k2dGetMin(3, -2) SPC k2dGetMax(3, -2));

// Vector functions and their shape checks.
echo(k2dVectorCompare("1 1", "1 1.00005") SPC k2dVectorCompare("1 1", "1 1.00005", 0.00001));
echo(k2dVectorNormalise("0 0"));
echo(k2dRectNormalise("5 1", "2 7"));
echo("[" @ k2dVectorAdd("1", "2 3") @ "] " @ k2dVectorLength("4") SPC k2dVectorDot("1 2", "3"));

// The default scene: objects created outside any scene join it.
new k2dSceneGraph(First);
new k2dSceneGraph(Second);
k2dBeginScene(Second);
function Joiner::onAdd(%this) { echo("onAdd: in scene " @ %this.getSceneGraph().getName()); }
new k2dSceneObject(One) { class = "Joiner"; };
k2dBeginScene(NoSuchScene);
new k2dSceneObject(Two);
echo("after a bad name: " @ Two.getSceneGraph());
k2dBeginScene(First);
First.delete();
new k2dSceneObject(Three);
echo("after the default scene was deleted: " @ Three.getSceneGraph());
k2dBeginScene(Second);
k2dEndScene();
new k2dSceneObject(Four);
echo("after k2dEndScene: " @ Four.getSceneGraph());
quit();
