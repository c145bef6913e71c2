// The shape tests run with the resource manager (shapes and their ".ifl" files are opened
// through it) and ".dts" registered as at start-up.
#include "common/engineTestMain.h"
#include "ts/tsShape.h"

int main(int argc, char **argv)
{
   if (!StringTable)
      StringTable::create();
   ResourceManager::create();
   gResourceManager->registerExtension(".dts", constructTSShape);
   EngineTestLibraries libs;
   libs.resources = true;
   return runEngineTests(argc, argv, libs);
}
