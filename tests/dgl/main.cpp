// The font tests' main: the engine libraries with the resource manager and the font cache
// loader; the font rasteriser is closed after the last test, as the driver closes it after
// its run.
#include "common/engineTestMain.h"
#include "dgl/gFont.h"
#include "platform/platformFont.h"

class FontCacheLoader : public testing::Environment
{
public:
   void SetUp() override { gResourceManager->registerExtension(".uft", constructNewFont); }
};

int main(int argc, char **argv)
{
   testing::AddGlobalTestEnvironment(new FontCacheLoader);
   EngineTestLibraries libs;
   libs.resources = true;
   const int rc = runEngineTests(argc, argv, libs);
   Platform::closeFontLibrary();
   return rc;
}
