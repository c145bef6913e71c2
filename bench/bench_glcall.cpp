// The cost of a GL call through the binding's call pointer against a plain pointer that
// dlsym gave for the same driver function, in one run. Each side makes 10^8 calls of
// glColor3f (with no current context the driver's dispatch makes it a no-op, so the call
// itself is what is measured); the best of nine interleaved rounds counts.
//
//    build/release/bench/bench_glcall
#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformGL.h"

#include <chrono>
#include <cstdio>
#include <dlfcn.h>

namespace
{
   const long Calls = 100000000L;

   typedef void (*Color3f)(GLfloat, GLfloat, GLfloat);

   double seconds(std::chrono::steady_clock::time_point start)
   {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   }

   __attribute__((noinline)) double throughTable()
   {
      auto start = std::chrono::steady_clock::now();
      for (long i = 0; i < Calls; ++i)
         glColor3f(GLfloat(i & 1), 0.5f, 0.25f);
      return seconds(start);
   }

   __attribute__((noinline)) double throughPointer(Color3f direct)
   {
      auto start = std::chrono::steady_clock::now();
      for (long i = 0; i < Calls; ++i)
         direct(GLfloat(i & 1), 0.5f, 0.25f);
      return seconds(start);
   }
}

int main()
{
   StringTable::create();
   Con::startUp();
   if (!GLBinding::loadLibraries("opengl32", "glu32"))
   {
      std::fprintf(stderr, "bench_glcall: libGL.so.1 cannot be loaded\n");
      return 1;
   }
   void* library = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
   Color3f direct = reinterpret_cast<Color3f>(dlsym(library, "glColor3f"));
   if (!direct)
   {
      std::fprintf(stderr, "bench_glcall: no glColor3f in libGL.so.1\n");
      return 1;
   }

   double table = 1e30, plain = 1e30;
   for (int round = 0; round < 9; ++round)
   {
      double t = throughTable();
      double p = throughPointer(direct);
      table = t < table ? t : table;
      plain = p < plain ? p : plain;
   }
   std::printf("glColor3f x %ld\n", Calls);
   std::printf("  through the binding:   %.3f s (%.2f ns a call)\n", table, table * 1e9 / Calls);
   std::printf("  through dlsym pointer: %.3f s (%.2f ns a call)\n", plain, plain * 1e9 / Calls);
   std::printf("  ratio binding / dlsym: %.3f\n", table / plain);

   GLBinding::unloadLibraries();
   Con::shutDown();
   return 0;
}
