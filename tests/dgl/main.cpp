// Starts the engine libraries the bitmap, material and font tests use around the test run,
// with the image readers and the font cache loader registered as at start-up. The font
// rasteriser is closed after the last test, as the driver closes it after its run.
#include "common/engineTestMain.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "platform/platformFont.h"

int main(int argc, char **argv)
{
   if (!StringTable)
      StringTable::create();
   ResourceManager::create();
   registerBitmapReaders(gResourceManager);
   gResourceManager->registerExtension(".uft", constructNewFont);
   EngineTestLibraries libs;
   libs.resources = true;
   const int rc = runEngineTests(argc, argv, libs);
   Platform::closeFontLibrary();
   return rc;
}
