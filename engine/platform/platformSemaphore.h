#pragma once
// A counting semaphore (maximum count 0x7FFFFFFF).
#include "platform/types.h"

struct PlatformSemaphore;

class Semaphore
{
public:
   explicit Semaphore(S32 initialCount = 1);
   ~Semaphore();

   /// With block, waits until a count is taken or the timeout (milliseconds, negative:
   /// without limit) passes, and returns true in both cases. Without block, takes a count
   /// only when one is available and returns whether it did.
   bool acquire(bool block = true, S32 timeoutMS = -1);
   /// Adds one count.
   void release();

private:
   PlatformSemaphore *mData;
   Semaphore(const Semaphore &) = delete;
   Semaphore &operator=(const Semaphore &) = delete;
};
