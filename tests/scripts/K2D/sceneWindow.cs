// Scene window methods in every accepted argument form (same state) and in wrong shapes
// (the method's message, state unchanged); scene object methods taking points and colours.
function onExit() {}

new k2dSceneGraph(S);
new k2dSceneWindow(W) { Position = "0 0"; Extent = "640 480"; };
W.setSceneGraph(S);
new k2dSceneObject(A) { scenegraph = S; Size = "4 4"; };

// Each row: a call, then the expression that shows the state it leaves.
function row(%call, %show)
{
   eval(%call @ ";");
   echo(%call @ " => " @ eval("return " @ %show @ ";"));
}

echo("-- defaults");
row("W.getWindowExtents()", "W.getWindowExtents()");
echo("scene is S: " @ (W.getSceneGraph() == S.getId()));
row("W.getCurrentCameraArea()", "W.getCurrentCameraArea()");

echo("-- corners: one text, two points, four numbers, reversed; then wrong shapes");
row("W.setCurrentCameraArea(\"0 0 10 20\")", "W.getCurrentCameraArea()");
row("W.setCurrentCameraArea(\"1 2\", \"11 22\")", "W.getCurrentCameraArea()");
row("W.setCurrentCameraArea(2, 3, 12, 23)", "W.getCurrentCameraArea()");
row("W.setCurrentCameraArea(\"10 20 0 0\")", "W.getCurrentCameraArea()");
row("W.setCurrentCameraArea(\"1 2 3\")", "W.getCurrentCameraArea()");
row("W.setCurrentCameraArea(1, 2, 3)", "W.getCurrentCameraArea()");
row("W.setCurrentCameraArea(\"1 2\", 3)", "W.getCurrentCameraArea()");
row("W.setTargetCameraArea(\"0 0 10 10\"); W.startCameraMove(0)", "W.getCurrentCameraArea()");
row("W.setTargetCameraArea(\"0 0\", \"10 10\"); W.startCameraMove(0)", "W.getCurrentCameraArea()");
row("W.setTargetCameraArea(5)", "W.getCurrentCameraArea()");

echo("-- positions");
row("W.setCurrentCameraPosition(\"5 6 10 20\")", "W.getCurrentCameraPosition() SPC W.getCurrentCameraSize()");
row("W.setCurrentCameraPosition(\"1 2\", \"30 40\")", "W.getCurrentCameraPosition() SPC W.getCurrentCameraSize()");
row("W.setCurrentCameraPosition(\"7 8\")", "W.getCurrentCameraPosition() SPC W.getCurrentCameraSize()");
row("W.setCurrentCameraPosition(1, 2, 3, 4)", "W.getCurrentCameraPosition() SPC W.getCurrentCameraSize()");
row("W.setCurrentCameraPosition(9, 9)", "W.getCurrentCameraPosition() SPC W.getCurrentCameraSize()");
row("W.setCurrentCameraPosition(\"1 2 3\")", "W.getCurrentCameraPosition() SPC W.getCurrentCameraSize()");
row("W.setCurrentCameraPosition(1, 2, 3)", "W.getCurrentCameraPosition() SPC W.getCurrentCameraSize()");
row("W.setTargetCameraPosition(\"0 0 100 75\"); W.startCameraMove(0)", "W.getCurrentCameraPosition() SPC W.getCurrentCameraSize()");
row("W.setTargetCameraPosition(50, 50); W.startCameraMove(0)", "W.getCurrentCameraPosition() SPC W.getCurrentCameraSize()");
row("W.setTargetCameraPosition(\"a\", \"b c d\")", "W.getCurrentCameraPosition() SPC W.getCurrentCameraSize()");

echo("-- moves and undo");
row("W.undoCameraMove(0)", "W.getCurrentCameraPosition()");
row("W.undoCameraMove(0)", "W.getCurrentCameraPosition()");
row("W.setCameraInterpolationMode(linear); W.setTargetCameraPosition(10, 0); W.startCameraMove(1)", "W.getIsCameraMoving()");
row("W.completeCameraMove()", "W.getIsCameraMoving() SPC W.getCurrentCameraPosition()");
row("W.setCurrentCameraZoom(2)", "W.getCurrentCameraZoom() SPC W.getWorldPoint(0, 0)");
row("W.setCurrentCameraZoom(1)", "W.getCurrentCameraZoom()");

echo("-- view limit");
row("W.setCurrentCameraArea(-10, 0, 90, 75); W.setViewLimitOn(\"0 0 200 150\")", "W.getWorldPoint(\"0 0\")");
row("W.setViewLimitOn(\"200 150\", \"0 0\")", "W.getWorldPoint(0, 0)");
row("W.setViewLimitOn(0, 0, 200, 150)", "W.getWorldPoint(0, 0)");
row("W.setViewLimitOn(0, 0, 200)", "W.getWorldPoint(0, 0)");
row("W.setViewLimitOff()", "W.getWorldPoint(0, 0)");

echo("-- conversions");
row("W.setCurrentCameraPosition(0, 0, 100, 75)", "W.getWorldPoint(\"256 176\")");
row("W.getWindowPoint(-10, -10)", "W.getWindowPoint(\"-10 -10\")");
row("W.getIsWindowPoint(\"49 37\")", "W.getIsWindowPoint(\"49 37\") SPC W.getIsWindowPoint(51, 0)");
row("W.getWorldPoint(1)", "W.getWorldPoint(1)");
row("W.getCanvasPoint(\"3 4\")", "W.getCanvasPoint(3, 4)");
row("W.getMousePosition()", "W.getMousePosition()");
row("W.setMousePosition(1)", "W.getMousePosition()");

echo("-- mount");
row("W.mount(A)", "W.getIsCameraMounted() SPC W.getCurrentCameraPosition()");
row("W.setCurrentCameraArea(0, 0, 1, 1)", "W.getCurrentCameraSize()");
row("W.setCurrentCameraPosition(0, 0)", "W.getCurrentCameraSize()");
row("W.setTargetCameraArea(0, 0, 1, 1)", "W.getCurrentCameraSize()");
row("W.setTargetCameraPosition(0, 0)", "W.getCurrentCameraSize()");
row("W.undoCameraMove(0)", "W.getCurrentCameraSize()");
row("W.dismount(); W.mount(A, \"1 0\", 5, false)", "W.getIsCameraMounted() SPC W.getCurrentCameraPosition()");
row("W.dismount(); W.mount(A, 1, 0, 5, true)", "W.getIsCameraMounted() SPC W.getCurrentCameraPosition()");
row("W.dismount(); W.mount(A, 1)", "W.getIsCameraMounted()");
row("W.mount(A, \"1 0\", 5, true, 9)", "W.getIsCameraMounted()");
row("W.mount(NoSuchObject)", "W.getIsCameraMounted()");

echo("-- masks and filters");
row("W.setRenderLayers(\"0 1 2\")", "W.getRenderLayerMask()");
row("W.setRenderLayers(3, 4)", "W.getRenderLayerMask()");
row("W.setRenderLayers(\"0 40\")", "W.getRenderLayerMask()");
row("W.setRenderLayers(\"\")", "W.getRenderLayerMask()");
row("W.setRenderGroups(31)", "W.getRenderGroupMask()");
row("W.setRenderGroups(-1)", "W.getRenderGroupMask()");
row("W.setRenderMasks(5)", "W.getRenderLayerMask() SPC W.getRenderGroupMask()");
row("W.setRenderMasks(6, 7)", "W.getRenderLayerMask() SPC W.getRenderGroupMask()");
row("W.setObjectMouseEventGroupFilter(\"\")", "\"\"");
row("W.setObjectMouseEventLayerFilter(1, 99)", "\"\"");
row("W.setDontRenderObject(A)", "W.getDontRenderObject() == A.getId()");
row("W.setDontRenderObject(NoSuchObject)", "W.getDontRenderObject()");
row("W.setLockMouse(1); W.setUseObjectMouseEvents(1); W.setUseWindowMouseEvents(0)", "W.getLockMouse() SPC W.getUseObjectMouseEvents() SPC W.getUseWindowMouseEvents()");
row("W.lockMouse = 0", "W.getLockMouse()");

echo("-- banner colours");
row("W.setDebugBanner(\"DejaVu Sans Mono\", 12)", "\"\"");
row("W.setDebugBanner(\"DejaVu Sans Mono\", 12, \"1 1 1\")", "\"\"");
row("W.setDebugBanner(\"DejaVu Sans Mono\", 12, \"1 1 1 1\", \"0 0 0\")", "\"\"");
row("W.setDebugBanner(\"DejaVu Sans Mono\", 12, \"1 1 1\", \"0 0\")", "\"\"");
row("W.setDebugBanner(\"DejaVu Sans Mono\", 12, \"1 1\")", "\"\"");
row("W.setDebugBanner(\"DejaVu Sans Mono\", 12, 1, 1, 1)", "\"\"");
row("W.setDebugBanner(\"DejaVu Sans Mono\", 12, 1, 1)", "\"\"");
row("W.setDebugBanner(\"DejaVu Sans Mono\", 12, \"1 1 1\", \"0 0 0\", \"1\")", "\"\"");
row("W.setDebugBanner(\"DejaVu Sans Mono\", 12, 1, 1, 1, 1, 0, 0, 0, 1)", "\"\"");

echo("-- scene object points and colours");
row("A.setPosition(\"1 2\")", "A.getPosition()");
row("A.setPosition(3, 4)", "A.getPosition()");
row("A.setPosition(\"1 2 3\")", "A.getPosition()");
row("A.setSize(\"2 3\")", "A.getSize()");
row("A.setSize(5)", "A.getSize()");
row("A.setBlendColor(\"1 0 0\")", "A.getBlendColor()");
row("A.setBlendColor(0, 1, 0, 0.5)", "A.getBlendColor()");
row("A.setBlendColor(\"1 1\")", "A.getBlendColor()");
row("A.setArea(\"0 0 4 2\")", "A.getArea()");
row("A.setArea(\"0 0\", \"6 2\")", "A.getArea()");
row("A.setLinearVelocity(\"1 2\")", "A.getLinearVelocity()");
row("A.setLinearVelocity(3, 4)", "A.getLinearVelocity()");

echo("-- attached control and mouse lock");
new GuiControl(Tag) { Position = "0 0"; Extent = "10 10"; };
row("A.attachGui(Tag, NoSuchWindow)", "Tag.getGroup() == W.getId()");
row("A.attachGui(NoSuchControl, W)", "Tag.getGroup() == W.getId()");
row("A.attachGui(Tag, W)", "Tag.getGroup() == W.getId()");
row("A.detachGui()", "Tag.getGroup() == W.getId()");
new k2dSceneObject(Loose);
row("Loose.setMouseLocked(1)", "Loose.getMouseLocked()");
row("A.setMouseLocked(1)", "A.getMouseLocked()");

echo("-- the scene goes");
S.delete();
echo("scene after delete: \"" @ W.getSceneGraph() @ "\"");
W.delete();
quit();
