// Script calls queued as timed events, and calls from other threads.
#include "console/simBase.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

// Copies a script call's arguments into an event, so the call can run after the caller's own
// strings are gone, and lets a thread wait for the text the call returns. The queue calls fire(),
// which goes through run() to a method, a namespace function or a plain one. The waiting variant
// passes the result to a callback on the caller's stack, released by firing or, failing that, by
// the event's destruction.
SimConsoleEvent::SimConsoleEvent(S32 argc, const char **argv, bool onObject)
   : mArgc(argc < 0 ? 0 : argc), mArgv(nullptr), mOnObject(onObject)
{
   // One block: argc pointers, then the copied texts.
   size_t total = sizeof(char *) * (size_t)mArgc;
   // With 8-byte pointers, "echo" and "hi" take 16 + 5 + 3 = 24 bytes. A null argument counts as
   // an empty text, one byte.
   for (S32 i = 0; i < mArgc; i++)
      total += std::strlen(argv[i] ? argv[i] : "") + 1;
   char *block = new char[total ? total : 1];
   mArgv = reinterpret_cast<char **>(block);
   char *text = block + sizeof(char *) * (size_t)mArgc;
   for (S32 i = 0; i < mArgc; i++)
   {
      const char *src = argv[i] ? argv[i] : "";
      size_t len = std::strlen(src) + 1;
      std::memcpy(text, src, len);
      mArgv[i] = text;
      text += len;
   }
}

SimConsoleEvent::~SimConsoleEvent()
{
   // Allocated as char[], so freed as char[]; the texts go with the pointers.
   delete[] reinterpret_cast<char *>(mArgv);
}

const char *SimConsoleEvent::run(SimObject *object)
{
   if (mArgc < 1)
      return "";
   const char **argv = const_cast<const char **>(mArgv);
   if (mOnObject)
      return Con::execute(object, mArgc, argv);

   // Split at the first "::": "Door::open" gives namespace "Door" and function "open".
   const char *sep = std::strstr(mArgv[0], "::");
   if (sep)
   {
      const char *nsName = internString(std::string(mArgv[0], sep - mArgv[0]).c_str());
      const char *fnName = internString(sep + 2);
      Namespace *ns = Namespace::find(nsName);
      Namespace::Entry *entry = ns ? ns->lookup(fnName) : nullptr;
      if (!entry)
         return "";
      // The entry expects its own name first.
      argv[0] = fnName;
      return entry->execute(mArgc, argv, &gScriptState);
   }
   return Con::executeFunction(mArgc, argv);
}

void SimConsoleEvent::fire(SimObject *object)
{
   run(object);
}

//-----------------------------------------------------------------------------

struct SimConsoleThreadExecCallback::Impl
{
   std::mutex mutex;
   std::condition_variable cv;
   bool done = false;
   std::string result;
};

SimConsoleThreadExecCallback::SimConsoleThreadExecCallback() : mImpl(new Impl) {}

SimConsoleThreadExecCallback::~SimConsoleThreadExecCallback()
{
   delete mImpl;
}

void SimConsoleThreadExecCallback::handleCallback(const char *ret)
{
   std::lock_guard<std::mutex> lock(mImpl->mutex);
   // The first result wins.
   if (mImpl->done)
      return;
   mImpl->result = ret ? ret : "";
   mImpl->done = true;
   // Notified under the lock, so the waiter cannot wake and destroy the condition variable during
   // this call.
   mImpl->cv.notify_all();
}

const char *SimConsoleThreadExecCallback::waitForResult()
{
   std::unique_lock<std::mutex> lock(mImpl->mutex);
   // The predicate covers a result that arrived before the wait began, as well as spurious
   // wake-ups.
   mImpl->cv.wait(lock, [this] { return mImpl->done; });
   return mImpl->result.c_str();
}

SimConsoleThreadExecEvent::SimConsoleThreadExecEvent(S32 argc, const char **argv, bool onObject,
                                                     SimConsoleThreadExecCallback *callback)
   : SimConsoleEvent(argc, argv, onObject), cb(callback)
{
}

SimConsoleThreadExecEvent::~SimConsoleThreadExecEvent()
{
   // Destroyed without having run (cancelled, or the manager shut down): release
   // the waiting caller with the empty text.
   if (cb)
      cb->handleCallback("");
}

void SimConsoleThreadExecEvent::fire(SimObject *object)
{
   const char *ret = run(object);
   if (cb)
   {
      // Cleared before the hand-over: the waiter may then destroy the callback, and this event's
      // destructor must not touch it.
      SimConsoleThreadExecCallback *c = cb;
      cb = nullptr;
      c->handleCallback(ret);
   }
}

// Blocks until the event fires or is destroyed, so the calling thread must not be the one that
// advances simulation time.
std::string Sim::executeOnMainThread(SimObject *obj, S32 argc, const char **argv, bool onObject)
{
   SimConsoleThreadExecCallback callback;
   SimConsoleThreadExecEvent *evt = new SimConsoleThreadExecEvent(argc, argv, onObject, &callback);
   SimObject *dest = obj ? obj : Sim::rootGroup();
   // A null destination destroys the event at once, which releases the wait.
   Sim::queueEvent(dest, evt, -1);
   // The text belongs to the local callback, so it is copied before that goes.
   return std::string(callback.waitForResult());
}
