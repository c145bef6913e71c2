#pragma once
// Objects that advance in fixed 32 ms steps, independent of the frame rate. Every tickable
// is in one global list (in order of construction); the client side of each time event
// calls ITickable::advanceAll with the scaled elapsed milliseconds, which runs every
// crossed tick on every processing object in lock step, then tells each how far the
// current time lies before the last tick, then hands each the elapsed seconds.
#include "platform/types.h"
#include <vector>

class ITickable
{
public:
   /// Milliseconds per tick.
   static const U32 TickMs = 32;
   static const U32 TickMask = TickMs - 1;
   static const U32 TickShift = 5;

   ITickable();
   virtual ~ITickable();

   /// Fraction of a tick (0 to 31/32) by which the current time lies before the last tick.
   virtual void interpolateTick(F32 delta) = 0;
   /// One 32 ms step.
   virtual void processTick() = 0;
   /// Elapsed time of this advance, in seconds (received whether processing or not).
   virtual void elapseTime(F32 timeDelta) = 0;

   virtual bool getProcessTicks() const { return mProcessTick; }
   virtual void setProcessTicks(bool tick) { mProcessTick = tick; }

   /// Advances every tickable by the step; true when at least one tick boundary was crossed.
   static bool advanceAll(U32 timeDelta);

   typedef std::vector<ITickable*> TickableList;
   static TickableList& getTickableList();

   /// Clock state (milliseconds): the sum of all steps, the last tick (a multiple of 32),
   /// and the remainder from the current time up to the last tick.
   static U32 getCurrentTime() { return smCurrentTime; }
   static U32 getLastTick() { return smLastTick; }
   static U32 getLastDelta() { return smLastDelta; }
   /// Puts the clock back to zero (tests and restarts; the list is kept).
   static void resetClock() { smCurrentTime = smLastTick = smLastDelta = 0; }

private:
   bool mProcessTick;

   static U32 smCurrentTime;
   static U32 smLastTick;
   static U32 smLastDelta;
};
