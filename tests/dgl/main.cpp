// Starts the engine libraries the bitmap and material tests use around the test run, with
// the image readers registered as at start-up.
#include "common/engineTestMain.h"
#include "dgl/gBitmap.h"

int main(int argc, char **argv)
{
   if (!StringTable)
      StringTable::create();
   ResourceManager::create();
   registerBitmapReaders(gResourceManager);
   EngineTestLibraries libs;
   libs.resources = true;
   return runEngineTests(argc, argv, libs);
}
