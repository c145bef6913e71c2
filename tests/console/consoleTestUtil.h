#pragma once
// Shared set-up for the console unit tests: the string table and the console started
// once per process, and a listener that records what is printed.
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"

inline void ensureConsole()
{
   static bool started = false;
   if (started)
      return;
   started = true;
   if (!StringTable)
      StringTable::create();
   Con::startUp();
}

struct PrintCapture
{
   static std::vector<std::pair<U32, std::string>>& lines()
   {
      static std::vector<std::pair<U32, std::string>> l;
      return l;
   }
   static void listener(U32 level, const char* text) { lines().emplace_back(level, text); }

   PrintCapture()
   {
      lines().clear();
      Con::addOutputListener(&PrintCapture::listener);
   }
   ~PrintCapture() { Con::removeOutputListener(&PrintCapture::listener); }

   std::string all() const
   {
      std::string s;
      for (auto& l : lines())
      {
         s += l.second;
         s += "\n";
      }
      return s;
   }
};
