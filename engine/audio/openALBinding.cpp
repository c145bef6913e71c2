/*
 * Loads the OpenAL library at run time and keeps one function pointer for each entry of two macro
 * lists. Both lists are expanded again and again, for stubs, pointers, resets and binding, so a
 * new entry gets all of these at once. load binds the core functions, then the extensions; unload
 * points everything back at the stubs, so callers need no null checks.
 */
#include "audio/openALBinding.h"

#include <dlfcn.h>
#include <cstdlib>
#include <string>

#include "console/console.h"

#ifdef ORVANE_TEST_SEAMS
static std::string gOpenALLibraryOverride;
#endif

namespace
{
// The silent stubs.
namespace Stub
{
#define ORV_AL_STUB(ret, name, params, stub) ret name params stub
ORV_OPENAL_FUNCTIONS(ORV_AL_STUB)
ORV_OPENAL_EXTENSIONS(ORV_AL_STUB)
#undef ORV_AL_STUB
}

void* sLibrary = nullptr;

const char* libraryName()
{
#ifdef ORVANE_TEST_SEAMS
   // The path from setLibraryPath wins over the environment variable, and an empty value in either
   // falls through to the next choice.
   if (!gOpenALLibraryOverride.empty())
      return gOpenALLibraryOverride.c_str();
   if (const char* env = getenv("ORVANE_OPENAL_LIBRARY"); env && *env)
      return env;
#endif
   // The plain ".so" name comes only with the development package.
   return "libopenal.so.1";
}

void installStubs()
{
#define ORV_AL_RESET(ret, name, params, stub) OpenALBinding::name = Stub::name;
   ORV_OPENAL_FUNCTIONS(ORV_AL_RESET)
   ORV_OPENAL_EXTENSIONS(ORV_AL_RESET)
#undef ORV_AL_RESET
}
}

#ifdef ORVANE_TEST_SEAMS
void OpenALBinding::setLibraryPath(const char* path) { gOpenALLibraryOverride = path ? path : ""; }
#endif

namespace OpenALBinding
{
// Pointers start at their stubs, so calls made before load are valid.
#define ORV_AL_DEFINE(ret, name, params, stub) name##Fn name = Stub::name;
ORV_OPENAL_FUNCTIONS(ORV_AL_DEFINE)
ORV_OPENAL_EXTENSIONS(ORV_AL_DEFINE)
#undef ORV_AL_DEFINE

U32 getFunctionCount()
{
   U32 count = 0;
#define ORV_AL_COUNT(ret, name, params, stub) ++count;
   ORV_OPENAL_FUNCTIONS(ORV_AL_COUNT)
#undef ORV_AL_COUNT
   return count;
}

bool isLoaded() { return sLibrary != nullptr; }

bool bindFunctions()
{
   bool all = true;
// Carries on after a missing function so that each one is reported; its pointer keeps the stub.
#define ORV_AL_BIND(ret, name, params, stub)                          \
   if (void* sym = sLibrary ? dlsym(sLibrary, #name) : nullptr)      \
      name = reinterpret_cast<name##Fn>(sym);                        \
   else                                                              \
   {                                                                 \
      Con::printError(" Missing OpenAL function '%s'", #name);       \
      all = false;                                                   \
   }
   ORV_OPENAL_FUNCTIONS(ORV_AL_BIND)
#undef ORV_AL_BIND
   return all;
}

bool bindExtensions()
{
   bool all = true;
// Asks through alGetProcAddress, so bindFunctions has to run first.
#define ORV_AL_BIND_EXT(ret, name, params, stub)                          \
   if (void* sym = alGetProcAddress(#name))                              \
      name = reinterpret_cast<name##Fn>(sym);                            \
   else                                                                  \
   {                                                                     \
      Con::printError(" Missing OpenAL Extension function '%s'", #name); \
      all = false;                                                       \
   }
   ORV_OPENAL_EXTENSIONS(ORV_AL_BIND_EXT)
#undef ORV_AL_BIND_EXT
   return all;
}

bool load()
{
   // Closes an earlier library and resets the pointers, so a repeated load starts from stubs only.
   unload();
   sLibrary = dlopen(libraryName(), RTLD_NOW | RTLD_LOCAL);
   if (!sLibrary)
      return false;
   if (!bindFunctions())
   {
      // One missing core function undoes the whole binding, so real functions and stubs are not
      // mixed.
      unload();
      return false;
   }
   // The result is ignored: a missing extension keeps its stub and does not fail the load.
   bindExtensions();
   return true;
}

void unload()
{
   if (sLibrary)
      dlclose(sLibrary);
   sLibrary = nullptr;
   // Without this the pointers would lead into the closed library. No other thread may call
   // through them meanwhile.
   installStubs();
}
}
