/*
 * Reports the game's millisecond count, or in test builds a pinned value that holds until it is
 * released; a script function drives the pin, treating negative input as release and limiting
 * large input to 32 bits.
 */
#include "gui/core/guiClock.h"

#include <cstdlib>

#include "console/console.h"
#include "platform/platformString.h"

#ifdef ORVANE_TEST_SEAMS
namespace
{
   bool gPinned = false;
   U32 gPinnedMs = 0;
}

void GuiClock::pin(U32 ms)
{
   gPinned = true;
   gPinnedMs = ms;
}

void GuiClock::unpin() { gPinned = false; }

ConsoleFunction(testSeamSetGuiClock, void, 2, 2, "(ms) Test builds: pins the GUI clock at ms; negative lets it run.")
{
   const F64 ms = Platform::strtod(argv[1]);
   if (ms < 0)
      GuiClock::unpin();
   else
      GuiClock::pin(U32(ms < 4294967295.0 ? ms : 4294967295.0));
}
#endif

U32 GuiClock::now()
{
#ifdef ORVANE_TEST_SEAMS
   if (gPinned)
      return gPinnedMs;
#endif
   return Platform::getGameMilliseconds();
}
