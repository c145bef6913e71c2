// Re-entrant mutex over a recursive POSIX mutex.
#include "platform/platformMutex.h"
#include <pthread.h>
#include <new>

// Wraps a pthread mutex that its owning thread may lock again, with one unlock needed per lock. If
// allocation or initialisation fails, mData is null: lock() returns false and unlock() does
// nothing.
struct PlatformMutexData
{
   pthread_mutex_t mutex;
};

Mutex::Mutex()
{
   mData = new (std::nothrow) PlatformMutexData;
   if (!mData)
      return;
   pthread_mutexattr_t attr;
   pthread_mutexattr_init(&attr);
   pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
   if (pthread_mutex_init(&mData->mutex, &attr) != 0)
   {
      delete mData;
      mData = nullptr;
   }
   pthread_mutexattr_destroy(&attr);
}

Mutex::~Mutex()
{
   if (mData)
   {
      pthread_mutex_destroy(&mData->mutex);
      delete mData;
   }
}

bool Mutex::lock(bool block)
{
   if (!mData)
      return false;
   if (block)
      return pthread_mutex_lock(&mData->mutex) == 0;
   // Returns at once; false can simply mean that another thread holds it.
   return pthread_mutex_trylock(&mData->mutex) == 0;
}

void Mutex::unlock()
{
   if (mData)
      pthread_mutex_unlock(&mData->mutex);
}

Mutex *Mutex::create()
{
   return new Mutex;
}
