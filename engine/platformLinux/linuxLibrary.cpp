// Libraries bound at run time: opening, binding and the failure that ends the process.
#include "platformLinux/linuxLibrary.h"

#include "console/console.h"
#include "platform/platformString.h"

#include <cstdio>

namespace LinuxLibrary
{
   bool RuntimeLibrary::load()
   {
      if (isLoaded())
         return true;
      std::lock_guard<std::mutex> lock(mLock);
      // Looks again under the lock, since another thread may have finished loading while this one
      // waited. The mutex already orders the two, so a relaxed read is enough.
      if (mHandle.load(std::memory_order_relaxed))
         return true;
      if (mTried)
         return false;
      mTried = true;
      void* handle = dlopen(mFileName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
      if (!handle)
      {
         const char* why = dlerror();
         mError = why ? why : std::string(mFileName) + ": cannot open shared object file";
         return false;
      }
      if (!mBinder(handle, mError))
      {
         mError = std::string(mFileName) + ": " + mError;
         return false;
      }
      // Stored only after the binder has filled the table: a thread that sees the handle in
      // isLoaded also sees the bound functions.
      mHandle.store(handle, std::memory_order_release);
      return true;
   }

   bool RuntimeLibrary::loadOrReport(const char* what)
   {
      if (load())
         return true;
      // The exchange returns the old value, so one caller prints even when several threads fail
      // together.
      if (!mReported.exchange(true))
         Con::printError("Unable to load %s: %s", what, error());
      return false;
   }

   void RuntimeLibrary::require()
   {
      if (load())
         return;
      std::fprintf(stderr, "Fatal: a library the engine needs could not be loaded: %s\n", error());
      Platform::exitProcessNow(1);
   }
}
