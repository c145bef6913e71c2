// Fuzz target: random bytes as tile files. The first byte picks a tile layer file (a layer's
// "2DSO" and "2DTL" blocks with their "2DAT" and physics blocks) or a tile map file ("2DSO"
// and "2DTM" with its layers); the rest is read into a headless scene's global tile map with
// a small image map, an animation and a test-tile datablock defined. Reading must fail
// cleanly or succeed, a loaded layer must save again, and the map is emptied afterwards.
#include <cstdint>
#include <vector>

#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dStreamFile.h"
#include "K2D/k2dTileLayer.h"
#include "dgl/gBitmap.h"
#include "quietEngine.h"

static k2dSceneGraph *gScene = nullptr;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   startQuietEngine(true);
   // The names the saved seeds use.
   k2dImageMapDatablock *map = new k2dImageMapDatablock;
   map->writeField(StringTable->insert("cellWidth"), nullptr, "16");
   map->writeField(StringTable->insert("cellHeight"), nullptr, "16");
   map->setSourceBitmap(new GBitmap(64, 16, false, GBitmap::RGBA));
   map->registerObject("TileFrames");
   k2dAnimationDatablock *anim = new k2dAnimationDatablock;
   anim->writeField(StringTable->insert("imageMap"), nullptr, "TileFrames");
   anim->writeField(StringTable->insert("animationFrames"), nullptr, "0 1 2 3");
   anim->registerObject("TileAnim");
   (new k2dTestTileDatablock)->registerObject("TestTileData");
   gScene = new k2dSceneGraph;
   gScene->registerObject();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (size < 1 || size > 65536)
      return 0;
   if (!gScene)
      LLVMFuzzerInitialize(nullptr, nullptr);
   k2dTileMap *map = gScene->getGlobalTileMap();
   if (!map)
      return 0;
   k2dMemoryStream in(data + 1, U32(size - 1));
   Vector<k2dSceneObject *> loaded;
   if (data[0] % 2 == 0)
   {
      k2dTileLayer *layer = map->createTileLayer(1, 1, 1, 1);
      if (layer && layer->loadStream(in, gScene, loaded, true))
      {
         k2dMemoryStream out;
         layer->saveStream(out, gScene->nextSerialiseId(), 0);
         Point2I cell;
         layer->pickTile(Point2F(0.5f, 0.5f), cell);
         layer->getCollisionAreaPhysics(RectF(-50, -50, 100, 100));
      }
   }
   else if (map->loadStream(in, gScene, loaded, true))
      map->integrateObject(0, 0.032f, nullptr);
   map->deleteAllLayers();
   return 0;
}
