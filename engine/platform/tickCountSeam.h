#pragma once
// Test builds: the platform tick count can be pinned, so code timed by it (fades, wraps of
// the 32-bit counter) is tested without waiting.
#include "platform/types.h"

#ifdef ORVANE_TEST_SEAMS
namespace Platform
{
   /// getTickCount answers ms while pinned.
   void pinTickCount(bool pinned, U32 ms);
}
#endif
