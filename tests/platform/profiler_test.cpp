// The profiler: the call tree built from markers, recursion, disabled markers, when switching
// takes effect, and the dump's format.
#include "platform/profiler.h"
#include "platformTestUtil.h"
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>
#include <cstdlib>

namespace
{
   ProfilerMarker gLoop("PlatTestLoop");
   ProfilerMarker gA("PlatTestA");
   ProfilerMarker gB("PlatTestB");
   ProfilerMarker gBx("PlatTestBx");
   ProfilerMarker gC("PlatTestC");

   struct TreeLine
   {
      std::string name; // with its indentation
      int count;
      bool operator==(const TreeLine &o) const { return name == o.name && count == o.count; }
   };

   // One main-loop iteration around the work.
   template <class F> void iteration(F work)
   {
      gProfiler->enterMarker(&gLoop);
      work();
      gProfiler->leaveMarker();
   }

   void mark(ProfilerMarker &m) { gProfiler->enterMarker(&m); }
   void unmark() { gProfiler->leaveMarker(); }

   std::vector<std::string> dumpLines()
   {
      char path[] = "/tmp/orvane-profiler-XXXXXX";
      int fd = mkstemp(path);
      close(fd);
      gProfiler->dumpToFile(path);
      iteration([] {});
      std::vector<std::string> lines;
      std::ifstream in(path);
      std::string l;
      while (std::getline(in, l))
         if (l.find("Memory") == std::string::npos) // the heap's own markers, when it is on
            lines.push_back(l);
      unlink(path);
      return lines;
   }

   // The call-tree section: names with indentation and invocation counts.
   std::vector<TreeLine> tree(const std::vector<std::string> &lines)
   {
      std::vector<TreeLine> out;
      bool inTree = false;
      for (const std::string &l : lines)
      {
         if (l == "% Time  % NSTime  Invoke #  Name")
         {
            inTree = true;
            continue;
         }
         if (!inTree)
            continue;
         // "%7.3f %7.3f %8d %s%s": two percentages, the count, one space, then the
         // indentation and the name. Wide percentages may push the columns right.
         double a, b;
         int count, end = 0;
         if (sscanf(l.c_str(), "%lf %lf %d%n", &a, &b, &count, &end) == 3 && end < (int)l.size())
            out.push_back({l.substr(end + 1), count});
      }
      return out;
   }

   void startProfiling()
   {
      ensureConsoleAndSim();
      gProfiler->enableMarkers("PlatTest*", true);
      gProfiler->enable(true);
      iteration([] {}); // takes effect at the end of an iteration
      dumpLines();      // start from zero
   }
}

TEST(Profiler, EnablingTakesEffectAtTheEndOfTheIteration)
{
   ensureConsoleAndSim();
   gProfiler->reset();
   gProfiler->enable(false);
   iteration([] {});
   iteration([] {
      gProfiler->enable(true);
      EXPECT_FALSE(gProfiler->isEnabled());
      mark(gA);
      unmark();
   });
   EXPECT_TRUE(gProfiler->isEnabled());
   EXPECT_EQ(gProfiler->getStackDepth(), 0);
   gProfiler->enable(false);
   iteration([] {});
   EXPECT_FALSE(gProfiler->isEnabled());
}

TEST(Profiler, TreeCountsAndDirectRecursionCountsOnce)
{
   startProfiling();
   iteration([] {
      mark(gA);
      mark(gB);
      unmark();
      mark(gB);
      mark(gC);
      unmark();
      unmark();
      unmark();
      mark(gA);
      mark(gA); // inside itself: no new node, no new count
      unmark();
      unmark();
   });
   auto lines = dumpLines();
   std::vector<TreeLine> expected = {
      {"ROOT", 0}, {"  PlatTestLoop", 2}, {"    PlatTestA", 2}, {"      PlatTestB", 2}, {"        PlatTestC", 1},
   };
   EXPECT_EQ(tree(lines), expected);
   gProfiler->enable(false);
   iteration([] {});
}

TEST(Profiler, DisabledMarkersAreTransparent)
{
   startProfiling();
   gProfiler->enableMarkers("PlatTestB*", false); // B and Bx; this also resets
   gProfiler->enable(true);
   iteration([] {});
   iteration([] {
      mark(gA);
      mark(gB);
      mark(gBx);
      mark(gC);
      unmark();
      unmark();
      unmark();
      unmark();
   });
   auto t = tree(dumpLines());
   std::vector<TreeLine> expected = {{"ROOT", 0}, {"  PlatTestLoop", 2}, {"    PlatTestA", 1}, {"      PlatTestC", 1}};
   EXPECT_EQ(t, expected);
   gProfiler->enableMarkers("PlatTest*", true);
   gProfiler->enable(false);
   iteration([] {});
}

TEST(Profiler, DumpFormatAndCountersStartOverAfterADump)
{
   startProfiling();
   iteration([] {
      mark(gC);
      unmark();
   });
   auto lines = dumpLines();
   ASSERT_GE(lines.size(), 7u);
   EXPECT_EQ(lines[0], "Profiler Data Dump:");
   EXPECT_EQ(lines[1], "Ordered by non-sub total time -");
   EXPECT_EQ(lines[2], "%NSTime  % Time  Invoke #  Name");
   size_t blank = 0;
   while (blank < lines.size() && !lines[blank].empty())
      blank++;
   ASSERT_LT(blank + 2, lines.size());
   EXPECT_EQ(lines[blank + 1], "Ordered by stack trace total time -");
   EXPECT_EQ(lines[blank + 2], "% Time  % NSTime  Invoke #  Name");
   // The marker section: every marker, "%7.3f %7.3f %8d %s".
   bool sawC = false;
   for (size_t i = 3; i < blank; i++)
   {
      ASSERT_GE(lines[i].size(), 25u) << lines[i];
      EXPECT_EQ(lines[i][7], ' ');
      EXPECT_EQ(lines[i][15], ' ');
      EXPECT_EQ(lines[i][24], ' ');
      if (lines[i].substr(25) == "PlatTestC")
      {
         sawC = true;
         EXPECT_EQ(std::stoi(lines[i].substr(16, 8)), 1);
      }
   }
   EXPECT_TRUE(sawC);
   // The dump zeroed the counts: the next one only has the iteration that made it (each
   // dump covers the iteration at whose end it runs).
   auto again = tree(dumpLines());
   std::vector<TreeLine> expected = {{"ROOT", 0}, {"  PlatTestLoop", 1}};
   EXPECT_EQ(again, expected);
   gProfiler->enable(false);
   iteration([] {});
}

TEST(Profiler, OtherThreadsAreIgnored)
{
   ensureConsoleAndSim();
   S32 depth = gProfiler->getStackDepth();
   std::thread([] { gProfiler->enterMarker(&gA); }).join();
   EXPECT_EQ(gProfiler->getStackDepth(), depth);
   gProfiler->leaveMarker(); // a leave without an enter changes nothing either
   EXPECT_EQ(gProfiler->getStackDepth(), depth);
}

TEST(ProfilerDeathTest, TwoMarkersWithOneNameBreak)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT({ static ProfilerMarker again("PlatTestA"); }, testing::KilledBySignal(SIGTRAP), "");
}
