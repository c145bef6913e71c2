// The menu's spinning shape: a 3D cube (art/shape/cube.dts, made by art/makeShape.sh) turning
// in its own scene beside the menu. Its scene is not the game level's, so playing (and
// replaying a journal) is the same with or without it.
//    shapeAddToMenu()   once the menu is built

function shapeAddToMenu()
{
   new k2dSceneGraph(DemoShapeScene);
   DemoContent.add(new k2dSceneWindow(DemoShapeWindow)
   {
      Position = "744 300";
      Extent = "200 200";
      HorizSizing = "left";
      VertSizing = "center";
   });
   DemoShapeWindow.setSceneGraph(DemoShapeScene);
   DemoShapeWindow.setCurrentCameraArea("-10 -10 10 10");
   %shape = new k2dShape3D(DemoShape) { scenegraph = DemoShapeScene; Size = "12 12"; Position = "0 0"; };
   if (!%shape.setShape("art/shape/cube.dts"))
      return;
   %shape.setShapeRotation("30 30 0");
   %shape.setShapeAngularVelocity("20 45 0");
}
