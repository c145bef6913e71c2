#pragma once
// The console and the object model started once for the platform tests that need them,
// and a listener that keeps what the console prints.
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"
#include <string>
#include <vector>

#include "platform/platformAssert.h"
#include <gtest/gtest.h>

// Shuts down what ensureConsoleAndSim started, after the last test.
class ConsoleAndSimEnvironment : public testing::Environment
{
public:
   static bool &started()
   {
      static bool s = false;
      return s;
   }
   void TearDown() override
   {
      PlatformAssert::destroy();
      if (!started())
         return;
      Sim::tearDown();
      Con::shutDown();
      StringTable::destroy();
      started() = false;
   }
};

inline void ensureConsoleAndSim()
{
   if (ConsoleAndSimEnvironment::started())
      return;
   ConsoleAndSimEnvironment::started() = true;
   testing::AddGlobalTestEnvironment(new ConsoleAndSimEnvironment);
   if (!StringTable)
      StringTable::create();
   Con::startUp();
   Sim::startUp();
}

struct ConsoleLines
{
   static std::vector<std::string> &lines()
   {
      static std::vector<std::string> l;
      return l;
   }
   static void listener(U32, const char *text) { lines().push_back(text); }
   ConsoleLines()
   {
      lines().clear();
      Con::addOutputListener(&ConsoleLines::listener);
   }
   ~ConsoleLines() { Con::removeOutputListener(&ConsoleLines::listener); }
   bool contains(const std::string &s) const
   {
      for (const std::string &l : lines())
         if (l.find(s) != std::string::npos)
            return true;
      return false;
   }
};
