// Processor identification against /proc/cpuinfo, the name table, clock snapping and the
// report lines.
#include "platform/platformCPU.h"
#include "platformTestUtil.h"
#include <gtest/gtest.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // Processor::report hands its lines to a plain function, which has no argument for a
   // destination, so they go through this shared vector.
   std::vector<std::string> gLines;
   void collect(const char *line) { gLines.push_back(line); }

   // Runs one report into an emptied gLines and returns a copy, so a later report leaves earlier
   // results alone. The returned clock is stored just when the caller passes a pointer.
   std::vector<std::string> reportOf(const char *name, U32 props, U32 measured, U32 *clock = nullptr)
   {
      gLines.clear();
      U32 c = Processor::report(name, props, measured, collect);
      if (clock)
         *clock = c;
      return gLines;
   }

   // Compares whole lines, leading blanks included, where ConsoleLines::contains accepts a match
   // anywhere inside a line.
   bool has(const std::vector<std::string> &v, const std::string &s)
   {
      for (const std::string &l : v)
         if (l == s)
            return true;
      return false;
   }
}

TEST(Processor, NamesByVendorFamilyModel)
{
   // The rows cover each level of fallback. Intel 5/0 has a known family but no known model and
   // gets the family's text, while Intel 7/0 has neither and gets the vendor's. Family 6 model 1
   // is a Pentium Pro for GenuineIntel but "Unknown x86 Compatible" for HygonGenuine, so the
   // vendor has to be considered before the numbers. Just the Cyrix rows carry a nonzero
   // signature.
   struct Case { const char *vendor; U32 family, model, signature; const char *name; } cases[] = {
      {"GenuineIntel", 4, 9, 0, "Intel 486 class"},
      {"GenuineIntel", 5, 2, 0, "Intel Pentium"},
      {"GenuineIntel", 5, 4, 0, "Intel Pentium MMX"},
      {"GenuineIntel", 5, 0, 0, "Intel (unknown, Pentium family)"},
      {"GenuineIntel", 6, 1, 0, "Intel Pentium Pro"},
      {"GenuineIntel", 6, 5, 0, "Intel Pentium II"},
      {"GenuineIntel", 6, 6, 0, "Intel Pentium Celeron"},
      {"GenuineIntel", 6, 11, 0, "Intel Pentium III"},
      {"GenuineIntel", 6, 9, 0, "Intel (unknown, Pentium Pro/II/III family)"},
      {"GenuineIntel", 15, 2, 0, "Intel Pentium 4"},
      {"GenuineIntel", 7, 0, 0, "Intel (unknown)"},
      {"AuthenticAMD", 5, 3, 0, "AMD K5"},
      {"AuthenticAMD", 5, 7, 0, "AMD K6"},
      {"AuthenticAMD", 5, 8, 0, "AMD K6-2"},
      {"AuthenticAMD", 5, 15, 0, "AMD K6-3"},
      {"AuthenticAMD", 6, 0, 0, "AMD Athlon"},
      {"AuthenticAMD", 15, 1, 0, "AMD (unknown)"},
      {"CyrixInstead", 4, 4, 0x440, "Cyrix Media GX"},
      {"CyrixInstead", 6, 0, 0x600, "Cyrix 6x86mx/MII"},
      {"CyrixInstead", 5, 1, 0x510, "Cyrix (unknown)"},
      {"HygonGenuine", 6, 1, 0, "Unknown x86 Compatible"},
   };
   for (const Case &c : cases)
      EXPECT_STREQ(Processor::nameFor(c.vendor, c.family, c.model, c.signature), c.name) << c.vendor << " " << c.family << "/" << c.model;
}

TEST(Processor, ClockIsSnappedAndReported)
{
   // Snapping goes both ways: 666 rises to 667 and 867 drops to 866, while 733, 500 and 866 are
   // already nominal speeds and stay.
   struct Case { U32 measured, snapped; } cases[] = {
      {733, 733}, {1999, 2000}, {666, 667}, {500, 500}, {3001, 3000}, {866, 866}, {867, 866},
   };
   for (const Case &c : cases)
      EXPECT_EQ(Processor::snapClock(c.measured), c.snapped) << c.measured;

   U32 clock;
   auto lines = reportOf("Intel Pentium III", CPU_PROP_C | CPU_PROP_FPU, 733, &clock);
   EXPECT_EQ(clock, 733u);
   // An ASSERT, because the indexing below needs the lines to exist.
   ASSERT_GE(lines.size(), 3u);
   EXPECT_EQ(lines[0], "   Intel Pentium III, ~733 Mhz");
   EXPECT_EQ(lines[1], "   FPU detected");
   EXPECT_EQ(lines.back(), " ");

   // 1999 snaps to 2000, and because the two differ a second line gives the measured value. From
   // there both print in Ghz with two decimals, so 1.999 also reads 2.00. The exact count of three
   // shows that no feature line appears when no property is set.
   lines = reportOf("Intel Pentium 4", 0, 1999, &clock);
   EXPECT_EQ(clock, 2000u);
   ASSERT_EQ(lines.size(), 3u);
   EXPECT_EQ(lines[0], "   Intel Pentium 4, ~2.00 Ghz");
   EXPECT_EQ(lines[1], "     (timed at roughly 2.00 Ghz)");

   // Below 1000 the report stays in Mhz, so here the snapped 667 and the measured 666 can be told
   // apart.
   lines = reportOf("AMD K6", 0, 666, &clock);
   EXPECT_EQ(clock, 667u);
   EXPECT_EQ(lines[0], "   AMD K6, ~667 Mhz");
   EXPECT_EQ(lines[1], "     (timed at roughly 666 Mhz)");

   // A measurement of 0 means the speed is unknown: the text says so, there is no "timed at" line,
   // and the returned clock falls back to 200. CPU_PROP_C adds no line of its own.
   lines = reportOf("Unknown x86 Compatible", CPU_PROP_C, 0, &clock);
   EXPECT_EQ(clock, 200u);
   EXPECT_EQ(lines, (std::vector<std::string>{"   Unknown x86 Compatible, (Unknown) Mhz", " "}));

   // Fixes the order of the feature lines, and leaves out the clock pointer, which reportOf
   // allows.
   lines = reportOf("X", CPU_PROP_FPU | CPU_PROP_MMX | CPU_PROP_3DNOW | CPU_PROP_SSE, 0);
   EXPECT_EQ(lines, (std::vector<std::string>{"   X, (Unknown) Mhz", "   FPU detected", "   MMX detected",
                                               "   3DNow detected", "   SSE detected", " "}));
}

TEST(Processor, IdentificationAgreesWithProcCpuinfo)
{
   std::ifstream in("/proc/cpuinfo");
   if (!in)
      GTEST_SKIP() << "no /proc/cpuinfo";
   std::string line, vendor;
   std::set<std::string> flags;
   // cpuinfo repeats its block for each logical processor; the empty() checks below keep the
   // values of the first one.
   while (std::getline(in, line))
   {
      auto colon = line.find(':');
      if (colon == std::string::npos)
         continue;
      // Cuts the padding before the colon. In "vendor_id\t: X" the colon is at 10 and the last
      // character that is no blank at 8, so the key is the first 9 characters.
      std::string key = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
      // Skips the colon and the blank after it. A line that ends at its colon gives an empty
      // value, where substr would throw for a start past the end.
      std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
      if (key == "vendor_id" && vendor.empty())
         vendor = value;
      else if (key == "flags" && flags.empty())
      {
         // Splitting into words makes the later lookups exact: "sse" is not found merely because
         // "sse2" is there.
         std::istringstream words(value);
         std::string w;
         while (words >> w)
            flags.insert(w);
      }
   }
   ASSERT_FALSE(vendor.empty());
   Processor::Identity id = Processor::identify();
   EXPECT_EQ(std::string(id.vendor), vendor);

   // The SSE property is expected for these two vendors alone; with another vendor it must be
   // clear even if cpuinfo lists sse.
   bool intelOrAmd = vendor == "GenuineIntel" || vendor == "AuthenticAMD";
   EXPECT_EQ((id.properties & CPU_PROP_FPU) != 0, flags.count("fpu") == 1);
   EXPECT_EQ((id.properties & CPU_PROP_MMX) != 0, flags.count("mmx") == 1);
   EXPECT_EQ((id.properties & CPU_PROP_SSE) != 0, intelOrAmd && flags.count("sse") == 1);
   EXPECT_EQ((id.properties & CPU_PROP_RDTSC) != 0, flags.count("tsc") == 1);

   // The lines printed at start-up say the same (this measures the clock for a second).
   ensureConsoleAndSim();
   // Has to exist before init() runs, since it records just what is printed while it is
   // registered.
   ConsoleLines printed;
   Processor::init();
   const std::vector<std::string> &lines = ConsoleLines::lines();
   ASSERT_GE(lines.size(), 3u);
   EXPECT_EQ(lines[0], "Processor Init:");
   std::string expectedStart = vendor == "GenuineIntel" ? "   Intel" : vendor == "AuthenticAMD" ? "   AMD" : "   ";
   // rfind with position 0 is a starts-with test. For other vendors just the indentation is
   // checked.
   EXPECT_EQ(lines[1].rfind(expectedStart, 0), 0u) << lines[1];
   EXPECT_NE(lines[1].find("hz"), std::string::npos) << lines[1];
   EXPECT_EQ(has(lines, "   MMX detected"), flags.count("mmx") == 1);
   EXPECT_EQ(has(lines, "   SSE detected"), intelOrAmd && flags.count("sse") == 1);
   EXPECT_EQ(lines.back(), " ");
   EXPECT_STREQ(Platform::SystemInfo.processor.name, id.name);
   EXPECT_EQ(Platform::SystemInfo.processor.properties, id.properties);
   EXPECT_GT(Platform::SystemInfo.processor.mhz, 0u);
}

TEST(Processor, MathInitScriptTakesExtensionNames)
{
   ensureConsoleAndSim();
   ConsoleLines lines;
   // The first element is the function's own name, and the count of 3 includes it.
   const char *argv[] = {"mathInit", "mmx", "Altivec"};
   Con::executeFunction(3, argv);
   // An unknown name is reported and skipped; the rest of the initialisation still runs, as the
   // next two checks show.
   EXPECT_TRUE(lines.contains("Error: MathInit(): ignoring unknown math extension 'Altivec'"));
   EXPECT_TRUE(lines.contains("Math Init:"));
   EXPECT_TRUE(lines.contains("   Installing Standard C extensions"));
   EXPECT_FALSE(lines.contains("   Installing SSE extensions")); // not asked for
   EXPECT_FALSE(lines.contains("   Installing FPU extensions"));
   EXPECT_EQ(lines.contains("   Installing MMX extensions"), (Processor::identify().properties & CPU_PROP_MMX) != 0);

   // Both objects share one static list, and constructing this one empties it, so output of the
   // first call cannot satisfy the check below.
   ConsoleLines detect;
   // FPU is not named here, so its line can come just from "detect", and it must match what
   // identify() finds.
   const char *argv2[] = {"mathInit", "SSE", "detect"};
   Con::executeFunction(3, argv2);
   EXPECT_EQ(detect.contains("   Installing FPU extensions"), (Processor::identify().properties & CPU_PROP_FPU) != 0);
}
