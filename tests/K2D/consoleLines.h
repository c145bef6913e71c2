#pragma once
// The console lines printed while a test's capture lives, shared by the scene tests.
#include "console/console.h"

#include <string>
#include <vector>

namespace k2dtest
{
/// Keeps every console line printed while it lives.
struct Lines
{
   static std::vector<std::string> &all()
   {
      static std::vector<std::string> lines;
      return lines;
   }
   static void collect(U32, const char *line) { all().push_back(line); }
   Lines()
   {
      all().clear();
      Con::addOutputListener(collect);
   }
   ~Lines() { Con::removeOutputListener(collect); }
   size_t count(const std::string &text) const
   {
      size_t n = 0;
      for (const std::string &l : all())
         n += l.find(text) != std::string::npos;
      return n;
   }
};
} // namespace k2dtest
