// Process entry: hands the argument vector (the executable's path first, then the
// arguments as the system split them) to the application driver and returns its result.
#include "game/demoGame.h"
#include "platform/platformFont.h"

int main(int argc, char** argv)
{
   // The font rasteriser and font configuration live as long as the driver runs.
   Platform::openFontLibrary();
   const int rc = gDemoGame.run(argc, const_cast<const char**>(argv));
   Platform::closeFontLibrary();
   return rc;
}
