// Process entry: hands the argument vector (the executable's real path first, then the
// arguments as the system split them) to the platform, which runs the application driver.
#include "game/demoGame.h"
#include "platform/platformFont.h"
#include "platform/platformWindow.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>
#include <vector>
#ifdef ORVANE_LARGE_CODE_PAGES
#include "codePages.h"
#endif

int main(int argc, char** argv)
{
#ifdef ORVANE_LARGE_CODE_PAGES
   placeCodeOnLargePages();
#endif
   std::vector<const char*> args(argv, argv + argc);
   static char self[PATH_MAX];
   const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
   if (n > 0 && argc > 0)
   {
      self[n] = 0;
      args[0] = self;
   }
   // The font rasteriser and font configuration open with the first font (reading the
   // system's font configuration is the largest part of start-up) and close at exit.
   const int rc = Platform::runDriver(S32(args.size()), args.data());
   Platform::closeFontLibrary();
   return rc;
}
