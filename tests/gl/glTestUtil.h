#pragma once
// What the display tests share: the console lines printed, and the fake libraries.
#include "console/console.h"
#include "platform/platformGL.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace GLTest
{
   /// Collects every console line printed while it lives.
   class Lines
   {
   public:
      Lines() { sLines.clear(); Con::addOutputListener(collect); }
      ~Lines() { Con::removeOutputListener(collect); }
      const std::vector<std::string>& all() const { return sLines; }
      void clear() { sLines.clear(); }
      bool has(const std::string& line) const
      {
         for (const std::string& l : sLines)
            if (l == line)
               return true;
         return false;
      }
      /// Lines that begin with prefix.
      std::vector<std::string> starting(const std::string& prefix) const
      {
         std::vector<std::string> out;
         for (const std::string& l : sLines)
            if (l.rfind(prefix, 0) == 0)
               out.push_back(l);
         return out;
      }
      std::string text() const
      {
         std::string t;
         for (const std::string& l : sLines)
            t += l + "\n";
         return t;
      }

   private:
      static void collect(U32, const char* line) { sLines.push_back(line); }
      static inline std::vector<std::string> sLines;
   };

   /// What a command prints on its standard output.
   inline std::string runCommand(const std::string& command)
   {
      std::string out;
      if (FILE* p = popen(command.c_str(), "r"))
      {
         char buf[4096];
         size_t n;
         while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
            out.append(buf, n);
         pclose(p);
      }
      return out;
   }

   inline std::string eval(const char* script)
   {
      return Con::evaluateScript(script);
   }

#ifdef ORVANE_GL_FAKES
   inline std::string fakePath(const char* name)
   {
      return std::string(ORVANE_GL_FAKES) + "/" + name;
   }

   /// A function of a fake library (the library stays loaded: the binding opens it so).
   template <class T> T fakeFunction(const char* library, const char* name)
   {
      void* handle = dlopen(fakePath(library).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
      return handle ? reinterpret_cast<T>(dlsym(handle, name)) : nullptr;
   }
#endif
}
