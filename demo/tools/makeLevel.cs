// Builds the demo game's level and saves it with the tile map writer as game/level.map
// (committed). The demo runs it when started with -makeLevel; from the repository root,
// after changing the plan below:
//    build/release/orvane -project demo -makeLevel
//
// The level is 20 x 15 tiles of 5 x 5 world units (100 x 75, centred on the origin) in two
// layers: the floor (floor tiles, animated water) and the walls (wall tiles with collision,
// their custom data "10" blocking the enemies' path grid, and a turret: an active tile).

// '#' wall, '.' floor, '~' water (floor that animates), 'T' the turret.
$plan[0]  = "####################";
$plan[1]  = "#..................#";
$plan[2]  = "#.##.####..####.##.#";
$plan[3]  = "#.#..............#.#";
$plan[4]  = "#.#.###.#~~#.###.#.#";
$plan[5]  = "#.......#..#.......#";
$plan[6]  = "#.####..#..#..####.#";
$plan[7]  = "#.....~...T....~...#";
$plan[8]  = "#.####..####..####.#";
$plan[9]  = "#.......#..#.......#";
$plan[10] = "#.#.###.#..#.###.#.#";
$plan[11] = "#.#..............#.#";
$plan[12] = "#.##.####..####.##.#";
$plan[13] = "#..................#";
$plan[14] = "####################";

function makeLevel(%file)
{
   %scene = new k2dSceneGraph();
   %map = %scene.getGlobalTileMap();
   %floor = %map.createTileLayer(20, 15, 5, 5);
   %walls = %map.createTileLayer(20, 15, 5, 5);
   for (%y = 0; %y < 15; %y++)
   {
      if (strlen($plan[%y]) != 20)
      {
         error("makeLevel: row " @ %y @ " is not 20 tiles wide");
         return false;
      }
      for (%x = 0; %x < 20; %x++)
      {
         %c = getSubStr($plan[%y], %x, 1);
         if (%c $= "~")
            %floor.setAnimatedTile(%x, %y, GameWaterAnim);
         else
            %floor.setStaticTile(%x, %y, GameTilesMap, 0);
         if (%c $= "#")
            %walls.setStaticTile(%x, %y, GameTilesMap, 1);
         else if (%c $= "T")
            %walls.setActiveTile(%x, %y, k2dGunTurret);
         else
            continue;
         %walls.setTileCollisionActive(%x, %y, true);
         %walls.setTileCustomData(%x, %y, "10");
      }
   }
   for (%i = 0; %i < 2; %i++)
   {
      %layer = %map.getTileLayer(%i);
      %layer.setPosition("0 0");
      %layer.setSize("100 75");
   }
   %ok = %map.saveTileMap(%file);
   %scene.delete();
   return %ok;
}

if (makeLevel("game/level.map"))
   echo("makeLevel: wrote game/level.map");
quit();
