// Starts the engine libraries the GUI tests use around the
// test run: the image readers and the font cache loader registered as at start-up and the
// texture manager without a rendering context (uploads off, so no GL call is made). The
// font rasteriser is closed after the last test, as the driver closes it after its run.
#include "common/engineTestMain.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "platform/platformFont.h"

int main(int argc, char **argv)
{
   if (!StringTable)
      StringTable::create();
   TextureManager::create();
   ResourceManager::create();
   registerBitmapReaders(gResourceManager);
   gResourceManager->registerExtension(".uft", constructNewFont);
   gRenderEnabled = false;
   EngineTestLibraries libs;
   libs.resources = true;
   const int rc = runEngineTests(argc, argv, libs);
   TextureManager::destroy();
   Platform::closeFontLibrary();
   return rc;
}
