#pragma once
// Threads and the registry of running threads.
#include "platform/types.h"
#include <atomic>

typedef void (*ThreadRunFunction)(void *data);

struct PlatformThreadData;

class Thread
{
public:
   /// Builds the thread; starts it at once when start_thread is set.
   Thread(ThreadRunFunction func = nullptr, void *arg = nullptr, bool start_thread = true);
   /// Sets the stop flag, joins the thread and frees it.
   virtual ~Thread();

   /// Starts the thread when it is not alive (a second start waits for the running one).
   void start();
   /// Waits for the thread to end; true unless the wait failed, true at once when not alive.
   bool join();
   /// Calls the run function with the argument when one is set; subclasses override it.
   virtual void run(void *arg = nullptr);
   /// True while the started thread has not finished.
   bool isAlive();
   /// True from a successful start until the thread is joined (also after it finished).
   bool isStarted();
   /// The system id of the thread (set by the thread itself when it starts).
   U32 getId();

   /// Set by the destructor; run functions that loop poll it.
   std::atomic<bool> shouldStop;

   /// The system id of the calling thread.
   static U32 getCurrentThreadId();

private:
   PlatformThreadData *mData;
   Thread(const Thread &) = delete;
   Thread &operator=(const Thread &) = delete;
};

class ThreadManager
{
public:
   static void add(Thread *thread);
   static void remove(Thread *thread);
   /// The registered thread with this id, or null.
   static Thread *find(U32 threadId);
   static bool compare(U32 threadId_1, U32 threadId_2) { return threadId_1 == threadId_2; }
   static U32 getCurrentThreadId() { return Thread::getCurrentThreadId(); }
};
