// Threads over POSIX threads, and the registry of running threads.
#include "platform/platformThread.h"
#include "platform/platformMutex.h"
#include "platform/platformSemaphore.h"
#include "platform/platformAssert.h"
#include <pthread.h>
#include <unistd.h>
#include <sys/syscall.h>
#include <vector>

// Runs a function on a POSIX thread and keeps a locked list of running threads, looked up by
// kernel thread id. Starting takes the gate and creates the thread; the trampoline then stores the
// id, registers, runs the function, unregisters, sets finished and opens the gate. hasHandle says
// that a system thread still has to be joined, and finished is set by the running thread itself.
struct PlatformThreadData
{
   ThreadRunFunction runFunc = nullptr;
   void             *runArg = nullptr;
   Thread           *thread = nullptr;
   pthread_t         handle{};
   bool              hasHandle = false;
   std::atomic<bool> finished{false};
   Semaphore         gate{1};
   std::atomic<U32>  threadId{0};
};

U32 Thread::getCurrentThreadId()
{
   static thread_local U32 id = (U32)syscall(SYS_gettid);
   return id;
}

static void *threadTrampoline(void *arg)
{
   PlatformThreadData *data = (PlatformThreadData *)arg;
   // Stored before registration, since add and remove compare threads by getId, which reads this
   // value.
   data->threadId = Thread::getCurrentThreadId();
   Thread *thread = data->thread;
   ThreadManager::add(thread);
   thread->run(data->runArg);
   ThreadManager::remove(thread);
   data->finished = true;
   data->gate.release();
   return nullptr;
}

Thread::Thread(ThreadRunFunction func, void *arg, bool start_thread)
   : shouldStop(false)
{
   mData = new PlatformThreadData;
   mData->runFunc = func;
   mData->runArg = arg;
   mData->thread = this;
   if (start_thread)
      start();
}

Thread::~Thread()
{
   // The flag is a request: join still waits until the function returns. mData can be deleted only
   // after that, because the trampoline writes to it after run.
   shouldStop = true;
   join();
   delete mData;
}

void Thread::start()
{
   if (isAlive())
      return;
   // The gate starts at 1, so the first start passes. A later one waits here until the previous
   // trampoline has released it as its last use of mData.
   mData->gate.acquire();
   // A thread that finished but was never joined still holds its system record.
   if (mData->hasHandle)
   {
      pthread_join(mData->handle, nullptr);
      mData->hasHandle = false;
   }
   shouldStop = false;
   mData->finished = false;
   // When creation fails no trampoline will open the gate, so it is released here; otherwise the
   // next start would block for good.
   if (pthread_create(&mData->handle, nullptr, threadTrampoline, mData) == 0)
      mData->hasHandle = true;
   else
      mData->gate.release();
}

bool Thread::join()
{
   if (!mData->hasHandle)
      return true;
   bool ok = pthread_join(mData->handle, nullptr) == 0;
   mData->hasHandle = false;
   return ok;
}

void Thread::run(void *arg)
{
   if (mData->runFunc)
      mData->runFunc(arg);
}

bool Thread::isAlive()
{
   // A thread that finished but was not joined is not alive, though isStarted still reports true
   // for it.
   return mData->hasHandle && !mData->finished;
}

bool Thread::isStarted()
{
   return mData->hasHandle;
}

U32 Thread::getId()
{
   return mData->threadId;
}

namespace
{
   struct ThreadManagerData
   {
      std::vector<Thread *> threads;
      Mutex mutex;
   };

   ThreadManagerData *getManager()
   {
      // Created on first use and kept to the end of the process, so threads that end
      // during shutdown still find it.
      static ThreadManagerData *manager = new ThreadManagerData;
      AssertFatal(manager, "Thread manager doesn't exist.");
      return manager;
   }
}

void ThreadManager::add(Thread *thread)
{
   ThreadManagerData *m = getManager();
   MutexHandle lock(m->mutex);
   U32 id = thread->getId();
   for (Thread *t : m->threads)
      if (compare(t->getId(), id))
         return;
   m->threads.push_back(thread);
}

void ThreadManager::remove(Thread *thread)
{
   ThreadManagerData *m = getManager();
   MutexHandle lock(m->mutex);
   U32 id = thread->getId();
   for (size_t i = 0; i < m->threads.size(); i++)
      if (compare(m->threads[i]->getId(), id))
      {
         m->threads.erase(m->threads.begin() + i);
         return;
      }
}

Thread *ThreadManager::find(U32 threadId)
{
   ThreadManagerData *m = getManager();
   MutexHandle lock(m->mutex);
   // Runs from the newest entry to the oldest. The test comes before the decrement, so the
   // unsigned index stops properly at zero and an empty list is skipped.
   for (size_t i = m->threads.size(); i-- > 0;)
      if (compare(m->threads[i]->getId(), threadId))
         return m->threads[i];
   return nullptr;
}
