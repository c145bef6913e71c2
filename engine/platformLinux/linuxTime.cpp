// The time manager: paces the main loop and posts one time event per iteration. While no
// window of the engine has keyboard focus (or there is no window) it waits the background
// interval, ending the wait early when the window system has an event for it (or, without a
// window, when the network has traffic for the engine). A step that queued the quit event
// does not wait: the loop ends with it.
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxWindow.h"

#include "platformLinux/linuxSDL.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "game/net/net.h"
#include "platform/gameInterface.h"

#include <cmath>
#include <ctime>

namespace
{
   S32 gBackgroundSleepTime = 25;
   S32 gTimeManagerProcessInterval = 0;

   F64 monotonicSeconds()
   {
      timespec ts;
      clock_gettime(CLOCK_MONOTONIC, &ts);
      return F64(ts.tv_sec) + F64(ts.tv_nsec) * 1e-9;
   }

   // Built before the main routine runs, so the first time event accounts for start-up.
   ElapsedTimer gTimeManagerTimer;

   // Waits, or less when the window gets an event (which stays queued for the next step).
   void waitMs(U32 ms)
   {
      Video::presentFrame();   // an idle game shows its last frame before it waits
      if (Platform::getMainWindow())
         SDL_WaitEventTimeout(nullptr, S32(ms));
      else
         Net::waitForTraffic(ms);
   }
}

ElapsedTimer::ElapsedTimer()
   : mStart(monotonicSeconds()), mLast(mStart), mCarry(0), mLastRemainder(0)
{
}

U32 ElapsedTimer::getElapsedMs()
{
   mLast = monotonicSeconds();
   F64 ms = (mLast - mStart) * 1000.0 + mCarry;
   if (ms < 0)
      ms = 0;
   F64 whole = std::floor(F64(F32(ms)));
   if (whole > F64(U32_MAX))
      whole = F64(U32_MAX);
   mLastRemainder = ms - whole;
   if (mLastRemainder < 0)
      mLastRemainder = 0;
   return U32(whole);
}

void ElapsedTimer::reset()
{
   mCarry = mLastRemainder;
   mStart = mLast;
}

void Platform::bindTimeManagerPrefs()
{
   Con::bindVariable("Pref::backgroundSleepTime", TypeS32, &gBackgroundSleepTime);
   Con::bindVariable("Pref::timeManagerProcessInterval", TypeS32, &gTimeManagerProcessInterval);
}

void Platform::sleepAndPostTimeEvent()
{
   ElapsedTimer& timer = gTimeManagerTimer;
   S32 interval = Platform::isInBackground() ? gBackgroundSleepTime : gTimeManagerProcessInterval;
   U32 elapsed = timer.getElapsedMs();
   if (interval > 0 && elapsed < U32(interval) && !LinuxPlatform::isQuitQueued())
      waitMs(U32(interval) - elapsed);

   elapsed = timer.getElapsedMs();
   timer.reset();

   TimeEvent event;
   event.elapsedTime = elapsed;
   if (gGame)
      gGame->queueEvent(&event);
}
