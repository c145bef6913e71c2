// Mutex, semaphore, threads and the thread registry.
#include "platform/platformMutex.h"
#include "platform/platformSemaphore.h"
#include "platform/platformThread.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>

namespace
{
   // Carries the result back, since a thread function returns nothing. The plain bool is read
   // after join().
   struct TryLockArgs
   {
      Mutex *mutex;
      bool acquired;
   };
   // lock(false) returns at once instead of waiting. A lock that was obtained is given back, or
   // the mutex would stay held after the thread ended.
   void tryLockFromOtherThread(void *arg)
   {
      TryLockArgs *a = (TryLockArgs *)arg;
      a->acquired = a->mutex->lock(false);
      if (a->acquired)
         a->mutex->unlock();
   }
}

TEST(Mutex, ReentrantForItsOwnerExclusiveForOthers)
{
   Mutex *m = Mutex::create();
   ASSERT_TRUE(m->lock(true));
   ASSERT_TRUE(m->lock(false)); // the owner may enter again
   // Starts as true, so a false afterwards must come from the thread; it is set again before the
   // second try for the same reason.
   TryLockArgs args{m, true};
   {
      // The attempt needs another thread, as the owner itself would simply enter again.
      Thread t(tryLockFromOtherThread, &args);
      t.join();
   }
   EXPECT_FALSE(args.acquired);
   m->unlock();
   args.acquired = true;
   {
      Thread t(tryLockFromOtherThread, &args);
      t.join();
   }
   EXPECT_FALSE(args.acquired); // still held once
   m->unlock();
   {
      Thread t(tryLockFromOtherThread, &args);
      t.join();
   }
   EXPECT_TRUE(args.acquired);
   delete m;
}

TEST(Mutex, CountsStayExactUnderContention)
{
   // Static, so the lambda needs no capture and can be passed as a plain thread function.
   static Mutex mutex;
   static U32 counter;
   counter = 0;
   auto work = [](void *) {
      for (int i = 0; i < 20000; i++)
      {
         MutexHandle h(mutex);
         MutexHandle again(mutex); // re-entered while held
         counter++;
      }
   };
   {
      // Three threads of 20000 turns make 60000; a lost update would leave less. The scope ends
      // before the count is read.
      Thread a(work, nullptr), b(work, nullptr), c(work, nullptr);
   } // the destructors join
   EXPECT_EQ(counter, 60000u);
}

TEST(Semaphore, NonBlockingAcquireTakesOnlyWhatIsThere)
{
   Semaphore s(2);
   EXPECT_TRUE(s.acquire(false));
   EXPECT_TRUE(s.acquire(false));
   EXPECT_FALSE(s.acquire(false));
   s.release();
   EXPECT_TRUE(s.acquire(false));
   EXPECT_FALSE(s.acquire(false));
}

TEST(Semaphore, BoundedWaitReturnsTrueEvenWithoutACount)
{
   Semaphore s(0);
   auto start = std::chrono::steady_clock::now();
   // The result does not tell a timeout from a real acquire, so the elapsed time and the check
   // below show what happened.
   EXPECT_TRUE(s.acquire(true, 10));
   EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
   EXPECT_FALSE(s.acquire(false)); // nothing was taken or left behind
}

TEST(Semaphore, ReleaseFromAnotherThreadWakesTheWaiter)
{
   Semaphore s(0);
   // It does not matter which side comes first: an early release leaves a count for acquire to
   // take.
   Thread t([](void *arg) { ((Semaphore *)arg)->release(); }, &s);
   EXPECT_TRUE(s.acquire(true));
   t.join();
   EXPECT_FALSE(s.acquire(false));
}

namespace
{
   // ready tells the test that the fields are filled in; go keeps the thread running while the
   // test looks at it.
   struct Seen
   {
      std::atomic<U32> ownId{0};
      std::atomic<bool> registered{false};
      Semaphore go{0};
      Semaphore ready{0};
   };

   void recordSelf(void *arg)
   {
      Seen *s = (Seen *)arg;
      s->ownId = ThreadManager::getCurrentThreadId();
      s->registered = ThreadManager::find(s->ownId) != nullptr;
      // Must follow the two stores, because the test reads them as soon as this wakes it.
      s->ready.release();
      s->go.acquire();
   }

   class LoopingThread : public Thread
   {
   public:
      // Passes false so that the base constructor does not start the thread: run() must not be
      // called before this object is complete.
      LoopingThread() : Thread(nullptr, nullptr, false) {}
      std::atomic<U32> turns{0};
      void run(void *) override
      {
         while (!shouldStop)
            turns++;
      }
   };
}

TEST(Thread, RegistersWhileRunningAndCarriesItsId)
{
   Seen seen;
   Thread t(recordSelf, &seen);
   // From here until go is released the thread is blocked, so it is certain to be alive for the
   // checks.
   seen.ready.acquire();
   EXPECT_TRUE(t.isAlive());
   EXPECT_TRUE(seen.registered);
   EXPECT_EQ(t.getId(), seen.ownId.load());
   EXPECT_NE(t.getId(), ThreadManager::getCurrentThreadId());
   EXPECT_EQ(ThreadManager::find(t.getId()), &t);
   seen.go.release();
   EXPECT_TRUE(t.join());
   EXPECT_FALSE(t.isAlive());
   EXPECT_EQ(ThreadManager::find(seen.ownId), nullptr);
   EXPECT_TRUE(t.join()); // not alive: true at once
}

TEST(Thread, NotStartedUntilAskedAndRestartable)
{
   // Declared before the thread, so it outlives it.
   std::atomic<U32> runs{0};
   Thread t([](void *arg) { (*(std::atomic<U32> *)arg)++; }, &runs, false);
   EXPECT_FALSE(t.isAlive());
   EXPECT_EQ(runs, 0u);
   t.start();
   // Each run is joined before the next start, so the two runs do not overlap.
   t.join();
   t.start();
   t.join();
   EXPECT_EQ(runs, 2u);
}

TEST(Thread, DestructorStopsALoopingRunAndDoesNotBlockAfterItEnded)
{
   {
      LoopingThread *t = new LoopingThread;
      t->start();
      // Waits until the loop is really turning, so that the delete meets a running thread.
      while (t->turns == 0)
         ;
      delete t; // sets the stop flag and joins
   }
   Thread *done = new Thread([](void *) {}, nullptr);
   // Here the run has ended before the delete, the opposite case.
   while (done->isAlive())
      ;
   delete done;
   // Reaching this line is the result: neither delete blocked.
   SUCCEED();
}
