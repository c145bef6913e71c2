#pragma once
// The platform shell around the main loop: start-up and tear-down, the platform step, the
// time manager that paces the loop and posts time events, single-instance protection and
// mouse locking. Until a window exists the engine runs headless: the platform step only
// turns a quit request into a quit event and the time manager sleeps and posts time events.
#include "platform/types.h"

namespace Platform
{
   void startUp();
   void tearDown();

   /// One platform step of the main loop (window messages, console input, input devices).
   void runPlatformStep();
   /// Waits out the rest of the process interval, then posts one time event.
   void sleepAndPostTimeEvent();
   /// Binds "Pref::backgroundSleepTime" and "Pref::timeManagerProcessInterval".
   void bindTimeManagerPrefs();

   /// Claims the per-user instance lock of the name; false when another process holds it
   /// (or the lock cannot be made). Locks are held until tearDown or the process ends.
   bool claimSingleInstance(const char* name);
   /// Releases every claimed instance lock.
   void releaseSingleInstances();
   /// Folder of the instance locks: $XDG_RUNTIME_DIR, else /tmp/orvane-<uid>.
   const char* getInstanceLockDirectory();

   void setMouseLockedToWindow(bool locked);
   bool isMouseLockedToWindow();
}

/// Milliseconds elapsed since the last restart, with the fraction of a millisecond carried.
class ElapsedTimer
{
public:
   ElapsedTimer();
   /// Whole milliseconds since the start (the fraction is remembered).
   U32  getElapsedMs();
   /// Restarts from the last reading; its fraction is carried into the next interval.
   void reset();

private:
   F64 mStart;          ///< seconds on the monotonic clock
   F64 mLast;
   F64 mCarry;          ///< milliseconds carried into this interval
   F64 mLastRemainder;  ///< fraction left over by the last reading
};
