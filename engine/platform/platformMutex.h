#pragma once
// A re-entrant system mutex: the owning thread may lock it again; each lock needs an unlock.
#include "platform/types.h"

struct PlatformMutexData;

class Mutex
{
public:
   Mutex();
   virtual ~Mutex();

   /// With block, waits without limit; without, only tries. True when acquired.
   virtual bool lock(bool block = true);
   virtual void unlock();

   /// A new mutex allocated on the engine heap.
   static Mutex *create();

private:
   PlatformMutexData *mData;
   Mutex(const Mutex &) = delete;
   Mutex &operator=(const Mutex &) = delete;
};

/// Holds a mutex for the lifetime of a scope.
class MutexHandle
{
public:
   explicit MutexHandle(Mutex *m, bool block = true) : mMutex(m), mLocked(m && m->lock(block)) {}
   explicit MutexHandle(Mutex &m, bool block = true) : MutexHandle(&m, block) {}
   ~MutexHandle() { if (mLocked) mMutex->unlock(); }
   bool isLocked() const { return mLocked; }
   void unlock() { if (mLocked) { mMutex->unlock(); mLocked = false; } }

private:
   Mutex *mMutex;
   bool mLocked;
   MutexHandle(const MutexHandle &) = delete;
   MutexHandle &operator=(const MutexHandle &) = delete;
};
