#pragma once
// The millisecond clock GUI controls time themselves by (caret blink, repeating arrows):
// the engine's game clock, which time events advance. Test builds can pin it to a value.
#include "platform/types.h"

namespace GuiClock
{
   U32 now();
#ifdef ORVANE_TEST_SEAMS
   /// Test builds: the clock reads ms from now on (also the script function
   /// testSeamSetGuiClock(ms); a negative value lets it run again).
   void pin(U32 ms);
   void unpin();
#endif
}
