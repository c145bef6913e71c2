// Counting semaphore over a POSIX mutex and a condition variable on the monotonic clock.
#include "platform/platformSemaphore.h"
#include <pthread.h>
#include <time.h>
#include <errno.h>

// Guards a count with a mutex and lets threads sleep on a condition variable while it is zero.
// Acquiring takes one from the count, either at once, without a limit or up to a deadline;
// releasing adds one and wakes a waiter. After construction the count is touched only with the
// mutex held, and it stays between 0 and SemaphoreMaxCount.
struct PlatformSemaphore
{
   pthread_mutex_t mutex;
   pthread_cond_t  cond;
   S32             count;
};

static const S32 SemaphoreMaxCount = 0x7FFFFFFF;

Semaphore::Semaphore(S32 initialCount)
{
   mData = new PlatformSemaphore;
   pthread_mutex_init(&mData->mutex, nullptr);
   pthread_condattr_t attr;
   pthread_condattr_init(&attr);
   // The deadline in acquire is read from this same clock, so setting the wall clock does not
   // shorten or stretch a timed wait.
   pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
   pthread_cond_init(&mData->cond, &attr);
   pthread_condattr_destroy(&attr);
   mData->count = initialCount < 0 ? 0 : initialCount;
}

Semaphore::~Semaphore()
{
   pthread_cond_destroy(&mData->cond);
   pthread_mutex_destroy(&mData->mutex);
   delete mData;
}

bool Semaphore::acquire(bool block, S32 timeoutMS)
{
   pthread_mutex_lock(&mData->mutex);
   if (!block)
   {
      bool taken = mData->count > 0;
      if (taken)
         mData->count--;
      pthread_mutex_unlock(&mData->mutex);
      return taken;
   }
   if (timeoutMS < 0)
   {
      // A wait can end without a release, or another thread can take the count first, so it is
      // tested again each time.
      while (mData->count == 0)
         pthread_cond_wait(&mData->cond, &mData->mutex);
      mData->count--;
   }
   else
   {
      timespec until;
      clock_gettime(CLOCK_MONOTONIC, &until);
      // With 2500 ms and a start at 700,000,000 ns, the sum is 2 s and 1,200,000,000 ns, which the
      // carry below turns into 3 s and 200,000,000 ns; tv_nsec has to stay under one second.
      until.tv_sec += timeoutMS / 1000;
      until.tv_nsec += (long)(timeoutMS % 1000) * 1000000L;
      if (until.tv_nsec >= 1000000000L)
      {
         until.tv_sec++;
         until.tv_nsec -= 1000000000L;
      }
      while (mData->count == 0)
         if (pthread_cond_timedwait(&mData->cond, &mData->mutex, &until) == ETIMEDOUT)
            break;
      // A bounded wait reports true whether or not the count was taken.
      if (mData->count > 0)
         mData->count--;
   }
   pthread_mutex_unlock(&mData->mutex);
   return true;
}

void Semaphore::release()
{
   pthread_mutex_lock(&mData->mutex);
   if (mData->count < SemaphoreMaxCount)
      mData->count++;
   pthread_cond_signal(&mData->cond);
   pthread_mutex_unlock(&mData->mutex);
}
