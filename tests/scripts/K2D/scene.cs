// Scene membership, picks and draw order through the script methods.
function onExit() {}

// Object ids depend on what the engine registered first: print names.
function names(%ids)
{
   %text = "";
   for (%i = 0; %i < getWordCount(%ids); %i++)
      %text = %text @ getWord(%ids, %i).getName() @ " ";
   return %text;
}

new k2dSceneGraph(Scene);
echo("new scene: " @ Scene.getSceneObjectCount() @ " object (the global tile map " @
     (Scene.getGlobalTileMap() == Scene.getSceneObject(0)) @ ")");
echo("the tile map is never picked: '" @ names(Scene.pickPoint("0 0")) @ "'");

new k2dSceneObject(Back) { Position = "0 0"; Size = "10 10"; Layer = 2; };
new k2dSceneObject(Front) { Position = "2 0"; Size = "10 10"; Layer = 1; };
new k2dSceneObject(Hidden) { Position = "0 0"; Size = "4 4"; Visible = false; };
new k2dSceneObject(Far) { Position = "100 0"; Size = "2 2"; GraphGroup = 3; };
echo("outside any scene: " @ Back.getSceneGraph());
Back.addToScene(Scene);
Scene.addToScene(Front);
Scene.addToScene(Hidden);
Far.addToScene(Scene);
Back.addToScene(NoSuchScene);
Scene.addToScene(NoSuchObject);
echo("objects: " @ Scene.getSceneObjectCount() @ ", list " @ (getWordCount(Scene.getSceneObjectList()) == 5));

// Picks: front-most first, invisible only on request, masks and exclusion honoured.
echo("point: " @ names(Scene.pickPoint("1 1")) @ "| " @ names(Scene.pickPoint(1, 1)));
echo("point with invisible: " @ names(Scene.pickPoint("0 0", -1, -1, true)));
echo("point, layer 2 only: " @ names(Scene.pickPoint("1 1", -1, bit(2))));
echo("point, excluding Front: " @ names(Scene.pickPoint("1 1", -1, -1, false, Front)));
echo("point, bad exclusion: '" @ names(Scene.pickPoint("1 1", -1, -1, false, NoSuchObject)) @ "'");
echo("rect: " @ names(Scene.pickRect("-20 -20 200 20")) @ "| " @ names(Scene.pickRect("-20 -20", "200 20")) @ "| " @ names(Scene.pickRect(-20, -20, 200, 20)));
echo("rect, group 3: " @ names(Scene.pickRect("-20 -20 200 20", bit(3))));
echo("radius: " @ names(Scene.pickRadius("100 0", 5)) @ "| " @ names(Scene.pickRadius(100, 0, 5)));
echo("line, nearest first: " @ names(Scene.pickLine("-50 1 200 1")) @ "| " @ names(Scene.pickLine("200 1 -50 1")));
echo("bad shapes: '" @ names(Scene.pickPoint("1 2 3")) @ names(Scene.pickLine("1 2 3")) @ names(Scene.pickRadius("1 1", 0)) @ "'");

// Draw order within a layer and across layers.
new k2dSceneObject(Third) { Position = "1 0"; Size = "10 10"; Layer = 1; scenegraph = Scene; };
echo("layer 1 front to back: " @ names(Scene.pickPoint("1 1", -1, bit(1))));
echo("FORWARD on the front-most: " @ Scene.setLayerDrawOrder(Third, "forward"));
echo("BACK: " @ Scene.setLayerDrawOrder(Third, BACK) @ " -> " @ names(Scene.pickPoint("1 1", -1, bit(1))));
echo("FRONT: " @ Scene.setLayerDrawOrder(Third, "Front") @ " -> " @ names(Scene.pickPoint("1 1", -1, bit(1))));
echo("bad command: " @ Scene.setLayerDrawOrder(Third, "UP"));
echo("scene BACK: " @ Scene.setSceneDrawOrder(Front, BACK) @ ", layer " @ Front.getLayer());
echo("scene FRONT: " @ Scene.setSceneDrawOrder(Back, FRONT) @ ", layer " @ Back.getLayer());
echo("scene FORWARD on the front-most of layer 0: " @ Scene.setSceneDrawOrder(Back, FORWARD));
echo("scene BACKWARD: " @ Scene.setSceneDrawOrder(Back, BACKWARD) @ ", layer " @ Back.getLayer());

// Leaving and joining, membership errors.
Far.removeFromScene();
echo("Far left: " @ Far.getSceneGraph());
Scene.removeFromScene(NoSuchObject);
$pref::K2D::warnSceneOccupancy = true;
Scene.removeFromScene(NoSuchObject);
$pref::K2D::warnSceneOccupancy = false;
new k2dSceneGraph(Other);
Other.addToScene(Front); // warns "already in a SceneGraph" only with $pref::K2D::warnSceneOccupancy
echo("Front moved: " @ (Front.getSceneGraph() == Other.getId()) @ ", counts " @ Scene.getSceneObjectCount() SPC Other.getSceneObjectCount());
echo("object 99: " @ Scene.getSceneObject(99));
Front.setLayer(32);
Front.Layer = 40;
echo("layer kept: " @ Front.getLayer());

// Debug modes and the constant force.
Scene.setDebugOn("1 3 9");
Scene.setDebugOn(2, 4);
Scene.setDebugOff("");
echo("debug: " @ Scene.getDebugOn(1) @ Scene.getDebugOn(2) @ Scene.getDebugOn(3) @ Scene.getDebugOn(5) SPC Scene.DebugRendering);
Scene.setConstantForce("0 9.8", true);
echo("force " @ Scene.getConstantForce());
Scene.setConstantForce(3, 4);
echo("force " @ Scene.getConstantForce());
Scene.setConstantForcePolar(90, 2);
echo("polar force " @ Scene.getConstantForce());
Scene.setConstantForce("1 2 3");
Scene.stopConstantForce();
echo("stopped " @ Scene.getConstantForce());

// A paused scene, a resized grid and initialise.
Scene.setScenePause(true);
echo("paused " @ Scene.getScenePause());
Scene.resizeContainerBins(50, 16);
echo("after resize: " @ names(Scene.pickPoint("1 1")));
Scene.resizeContainerBins(0, 16);
Scene.resizeContainerBins(20, 5000);
Scene.initialise(20, 256, true, false);
echo("after initialise: " @ Scene.getSceneObjectCount() @ " objects, Back " @ isObject(Back));
quit();
