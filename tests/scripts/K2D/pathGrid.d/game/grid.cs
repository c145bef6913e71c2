// The path grid test proper (images load from a game folder).

new k2dSceneGraph(Scene);
k2dBeginScene(Scene);
datablock k2dImageMapDatablock(TileImage) { imageName = "./tile.png"; imageMode = FULL; };
%layer = Scene.getGlobalTileMap().createTileLayer(5, 3, 4, 4);
%layer.setPosition("100 50");
%layer.setSize("20 12");
for (%y = 0; %y < 3; %y++)
   for (%x = 0; %x < 5; %x++)
      %layer.setStaticTile(%x, %y, TileImage);
// A wall down column 2 with a gap in the bottom row.
%layer.setTileCustomData(2, 0, "10");
%layer.setTileCustomData("2 1", "10 wall");

%grid = new pathGrid2d();
echo("set " @ %grid.setTileLayer(NoSuchLayer));
echo("set " @ %grid.setTileLayer(%layer) SPC (%grid.getTileLayer() == %layer));
echo("grid size " @ %grid.getSize() @ " at " @ %grid.getPosition());

// Tile (0, 0) to tile (4, 0), axis moves only: down, through the gap, and up again.
%grid.setDiagonalMovement(false);
%path = %grid.createPath("92 46", "108 46", false, false);
echo("steps " @ %path.getSteps() @ " distance " @ %path.getDistance());
echo("nodes " @ %path.getPathCoordsList());
echo("last " @ %path.getNodeWorldCoords(%path.getSteps()));
echo("bad " @ %path.getNodeWorldCoords(%path.getSteps() + 1));
echo("at 6: " @ %path.getLinearWorld(6) @ " heading " @ %path.getLinearAngle(6));
echo("spline at 2: " @ %path.getSplineWorld(2));

// A weight of 3 on the gap makes no difference: it is the only way through.
%layer.setTileCustomData(2, 2, "3");
%again = %grid.createPath("92 46", "108 46", false, true);
echo("optimised steps " @ %again.getSteps() @ " distance " @ %again.getDistance());
echo("paths " @ %grid.getPathCount() SPC (%grid.getPath(1) == %again));

// Opening the wall: the next search sees it at once.
%layer.setTileCustomData(2, 0, "0");
echo("recalculate " @ %path.calculate("92 46", "108 46") @ " steps " @ %path.getSteps());
echo("blocked " @ %grid.createPath("92 46", "100 50", false, false));
echo("off grid " @ %grid.createPath("0 0", "100 50", false, false));
echo("paths " @ %grid.getPathCount());

// The grid turns and moves with its layer.
%layer.setRotation(90);
%layer.setPosition("0 0");
%turned = %grid.createPath("-4 -8", "4 8", false, false);
echo("turned " @ %layer.pickTile(%turned.getNodeWorldCoords(0)) @ " to " @
     %layer.pickTile(%turned.getNodeWorldCoords(%turned.getSteps())) @ ", steps " @ %turned.getSteps());

%layer.delete();
echo("after the layer " @ %grid.createPath("92 46", "108 46", false, false) SPC %grid.getTileLayer()
     SPC isObject(%path));
%grid.delete();
echo("after the grid " @ isObject(%path) SPC isObject(%again));
quit();
