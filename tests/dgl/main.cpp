// Starts the engine libraries the bitmap, texture and material tests use around the test
// run: the image readers registered as at start-up and the texture manager without a
// rendering context (uploads off, so no GL call is made).
#include "common/engineTestMain.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"

int main(int argc, char **argv)
{
   if (!StringTable)
      StringTable::create();
   TextureManager::create();
   ResourceManager::create();
   registerBitmapReaders(gResourceManager);
   gRenderEnabled = false;
   EngineTestLibraries libs;
   libs.resources = true;
   const int rc = runEngineTests(argc, argv, libs);
   TextureManager::destroy();
   return rc;
}
