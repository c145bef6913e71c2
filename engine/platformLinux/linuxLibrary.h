#pragma once
// Libraries bound at run time through a table of functions. A table starts filled with
// entries that load its library and bind the whole table on their first call, so code calls
// the library by its usual names (the binding header maps each name to its table slot) and
// the library is mapped only when first used. Code that can go on without the library loads
// it first (`loadOrReport`), which says a failure on the console; a call that finds it missing
// ends the process with the reason, as the system loader would have at start-up.
#include "platform/types.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace LinuxLibrary
{
   /// One library: opened once by its file name, with the binder filling the table.
   class RuntimeLibrary
   {
   public:
      typedef bool (*Binder)(void* handle, std::string& error);
      RuntimeLibrary(const char* fileName, Binder binder) : mFileName(fileName), mBinder(binder) {}

      /// True once the library is open and every function bound (tried once; the first
      /// user may be any thread).
      bool load();
      bool isLoaded() const { return mHandle.load(std::memory_order_acquire) != nullptr; }
      /// Why the load failed ("" before a failure).
      const char* error() const { return mError.c_str(); }

      /// Loads the library; a failure is said once on the console as "Unable to load
      /// <what>: <reason>".
      bool loadOrReport(const char* what);

      /// Loads the library or ends the process with the reason.
      void require();

   private:
      const char* mFileName;
      Binder mBinder;
      std::mutex mLock;
      std::atomic<void*> mHandle{nullptr};
      bool mTried = false;
      std::atomic<bool> mReported{false};
      std::string mError;
   };

   /// Binds one function into its slot; false with the missing name in `error`.
   template <typename F>
   bool bind(void* handle, const char* name, F& slot, std::string& error)
   {
      slot = reinterpret_cast<F>(dlsym(handle, name));
      if (!slot)
         error = std::string("the library has no ") + name;
      return slot != nullptr;
   }

   /// The first entry of a table slot: loads the library, then passes the call on.
   template <RuntimeLibrary& Library, auto& Table, auto Member, typename F>
   struct LoadingEntry;

   template <RuntimeLibrary& Library, auto& Table, auto Member, typename R, typename... A>
   struct LoadingEntry<Library, Table, Member, R (*)(A...)>
   {
      static R call(A... args)
      {
         Library.require();
         return (Table.*Member)(args...);
      }
   };
}

/// Declares a binding's table (one slot per name of LIST, an X-macro of function names
/// declared by the library's header), `load`, `loadOrReport` and `isLoaded` in the namespace it
/// stands in.
#define ORVANE_DECLARE_BINDING(LIST)                                                         \
   struct Functions                                                                          \
   {                                                                                         \
      LIST(ORVANE_BINDING_SLOT)                                                              \
   };                                                                                        \
   extern Functions gFunctions;                                                              \
   /** Loads the library (once); false without it. */                                       \
   bool load();                                                                              \
   /** The same, saying a failure once on the console ("Unable to load <what>: ..."). */    \
   bool loadOrReport(const char* what);                                                      \
   bool isLoaded();
#define ORVANE_BINDING_SLOT(name) decltype(&::name) name;

/// Defines what ORVANE_DECLARE_BINDING declared in namespace NS, for the library FILE (in a
/// file that has not mapped the names to the table).
#define ORVANE_DEFINE_BINDING(NS, FILE, LIST)                                                \
   namespace NS                                                                              \
   {                                                                                         \
      static bool bindAll(void* handle, std::string& error)                                  \
      {                                                                                      \
         Functions bound;                                                                    \
         LIST(ORVANE_BINDING_BIND)                                                           \
         gFunctions = bound;                                                                 \
         return true;                                                                        \
      }                                                                                      \
      static LinuxLibrary::RuntimeLibrary gLibrary(FILE, bindAll);                           \
      Functions gFunctions = {LIST(ORVANE_BINDING_LOADING)};                                 \
      bool load() { return gLibrary.load(); }                                                \
      bool loadOrReport(const char* what) { return gLibrary.loadOrReport(what); }            \
      bool isLoaded() { return gLibrary.isLoaded(); }                                        \
   }
#define ORVANE_BINDING_BIND(name)                                                            \
   if (!LinuxLibrary::bind(handle, #name, bound.name, error))                                \
      return false;
#define ORVANE_BINDING_LOADING(name)                                                         \
   &LinuxLibrary::LoadingEntry<gLibrary, gFunctions, &Functions::name, decltype(&::name)>::call,
