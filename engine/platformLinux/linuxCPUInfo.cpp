// Processor identification and clock measurement.
#include "platform/platformCPU.h"
#include "console/console.h"
#include <cstdio>
#include <cstring>
#include <time.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

// Placeholder values that stand until Processor::init fills them in.
PlatformSystemInfo Platform::SystemInfo = {{"Unknown x86 Compatible", 0, 0}};

// Looks the name up by vendor, then by family and model, or by signature for Cyrix. Each path
// returns a string literal, so callers may keep the pointer. runCardProfile searches the name for
// "AMD", so the AMD names have to keep that text.
const char *Processor::nameFor(const char *vendor, U32 family, U32 model, U32 signature)
{
   if (!strcmp(vendor, "GenuineIntel"))
   {
      switch (family)
      {
      case 4:
         return "Intel 486 class";
      case 5:
         if (model >= 1 && model <= 3)
            return "Intel Pentium";
         if (model == 4)
            return "Intel Pentium MMX";
         return "Intel (unknown, Pentium family)";
      case 6:
         switch (model)
         {
         case 1: return "Intel Pentium Pro";
         case 3:
         case 5: return "Intel Pentium II";
         case 6: return "Intel Pentium Celeron";
         case 7:
         case 8:
         case 10:
         case 11: return "Intel Pentium III";
         default: return "Intel (unknown, Pentium Pro/II/III family)";
         }
      case 15:
         return "Intel Pentium 4";
      default:
         return "Intel (unknown)";
      }
   }
   if (!strcmp(vendor, "AuthenticAMD"))
   {
      // The tests run upwards and each relies on those before it: model 7 fails the first and is a
      // K6, while 9 and above fall through to K6-3.
      if (family == 5)
      {
         if (model <= 3)
            return "AMD K5";
         if (model <= 7)
            return "AMD K6";
         if (model == 8)
            return "AMD K6-2";
         return "AMD K6-3";
      }
      if (family == 6)
         return "AMD Athlon";
      return "AMD (unknown)";
   }
   if (!strcmp(vendor, "CyrixInstead"))
   {
      // The mask drops the stepping in the low four bits: 0x544 becomes 0x540, a GXm.
      switch (signature & 0xFF0)
      {
      case 0x440: return "Cyrix Media GX";
      case 0x520: return "Cyrix 6x86";
      case 0x540: return "Cyrix GXm";
      case 0x600: return "Cyrix 6x86mx/MII";
      default: return "Cyrix (unknown)";
      }
   }
   return "Unknown x86 Compatible";
}

// Where CPUID is not available, the result keeps the generic name, an empty vendor and CPU_PROP_C
// alone.
Processor::Identity Processor::identify()
{
   Identity id;
   memset(&id, 0, sizeof(id));
   id.properties = CPU_PROP_C;
   id.name = "Unknown x86 Compatible";
#if defined(__x86_64__) || defined(__i386__)
   unsigned a, b, c, d;
   if (!__get_cpuid(0, &a, &b, &c, &d))
      return id;
   // CPUID leaf 0 spells the vendor in the order EBX, EDX, ECX: "Genu", "ineI", "ntel".
   memcpy(id.vendor + 0, &b, 4);
   memcpy(id.vendor + 4, &d, 4);
   memcpy(id.vendor + 8, &c, 4);
   id.vendor[12] = 0;
   unsigned features = 0;
   // Here a still holds the highest basic leaf; the second call overwrites all four registers.
   if (a >= 1 && __get_cpuid(1, &a, &b, &c, &d))
   {
      id.signature = a;
      features = d;
   }
   // Only the base fields are taken: signature 0x906EA gives family 6 and model 14, which ends in
   // nameFor's default for family 6.
   id.family = (id.signature >> 8) & 0xF;
   id.model = (id.signature >> 4) & 0xF;
   unsigned extended = 0;
   // The first call asks how far the extended leaves reach. Only bit 31 is kept, so no other
   // extended bit can pass for one of the standard features tested below.
   if (__get_cpuid(0x80000000, &a, &b, &c, &d) && a >= 0x80000001 &&
       __get_cpuid(0x80000001, &a, &b, &c, &d))
      extended = d & 0x80000000u;
   features |= extended;

   bool intel = !strcmp(id.vendor, "GenuineIntel");
   bool amd = !strcmp(id.vendor, "AuthenticAMD");
   if (features & (1u << 0))
      id.properties |= CPU_PROP_FPU;
   if (features & (1u << 4))
      id.properties |= CPU_PROP_RDTSC;
   if (features & (1u << 23))
      id.properties |= CPU_PROP_MMX;
   if ((intel || amd) && (features & (1u << 25)))
      id.properties |= CPU_PROP_SSE;
   if (amd && (features & 0x80000000u))
      id.properties |= CPU_PROP_3DNOW;
   id.name = nameFor(id.vendor, id.family, id.model, id.signature);
#endif
   return id;
}

// Rounds to the nearer of two grids, multiples of 66 2/3 (a) and of 50 (b), with a winning a tie.
// For 735, a is 733 and b is 750, so 733 is returned. Integer division cuts 666.67 to 666, hence
// the special case.
U32 Processor::snapClock(U32 measured)
{
   S32 m = (S32)measured;
   S32 a = (m * 3 + 100) / 200 * 200 / 3;
   S32 b = (m + 25) / 50 * 50;
   S32 clock = ((b - m) * (b > m ? 1 : -1)) < ((a - m) * (a > m ? 1 : -1)) ? b : a;
   if (clock == 666)
      clock = 667;
   return (U32)clock;
}

// Returns the clock to store, which is the snapped figure and not the measured one. The text is
// built in a local buffer, so emit must not keep the pointer.
U32 Processor::report(const char *name, U32 properties, U32 measuredMhz, void (*emit)(const char *line))
{
   char line[256];
   U32 clock;
   if (measuredMhz == 0)
   {
      snprintf(line, sizeof(line), "   %s, (Unknown) Mhz", name);
      emit(line);
      // An unmeasured clock counts as 200, which earns no clock bonus in runCardProfile.
      clock = 200;
   }
   else
   {
      clock = snapClock(measuredMhz);
      if (clock < 1000)
         snprintf(line, sizeof(line), "   %s, ~%d Mhz", name, (S32)clock);
      else
         snprintf(line, sizeof(line), "   %s, ~%.2f Ghz", name, clock / 1000.0);
      emit(line);
      if (clock != measuredMhz)
      {
         if (measuredMhz < 1000)
            snprintf(line, sizeof(line), "     (timed at roughly %d Mhz)", (S32)measuredMhz);
         else
            snprintf(line, sizeof(line), "     (timed at roughly %.2f Ghz)", measuredMhz / 1000.0);
         emit(line);
      }
   }
   if (properties & CPU_PROP_FPU)
      emit("   FPU detected");
   if (properties & CPU_PROP_MMX)
      emit("   MMX detected");
   if (properties & CPU_PROP_3DNOW)
      emit("   3DNow detected");
   if (properties & CPU_PROP_SSE)
      emit("   SSE detected");
   emit(" ");
   return clock;
}

#if defined(__x86_64__) || defined(__i386__)
namespace
{
   /// Both clocks read while the process starts: the measurement runs from here, so the
   /// engine's own start-up fills most of its interval instead of a sleep.
   struct ClockStart
   {
      timespec when;
      U64 ticks;
      ClockStart()
      {
         clock_gettime(CLOCK_MONOTONIC, &when);
         ticks = __rdtsc();
      }
   };
   const ClockStart gClockStart;
}
#endif

// The counter's rate against the monotonic clock over at least 2 ms since the process
// started, scaled to one second: the clock reads to well under a microsecond, so the figure
// is good to a fraction of a megahertz, and start-up hardly waits on it. What is left of
// the interval is slept through, spinning only at its end.
static U32 measureMhz()
{
#if defined(__x86_64__) || defined(__i386__)
   const U64 intervalNs = 2000000ull;
   // A smaller tv_nsec in the later time is fine: the unsigned sum wraps back, so 1.9 s to 2.1 s
   // gives 200,000,000.
   auto nsSince = [](const timespec &from, const timespec &to) {
      return (U64)(to.tv_sec - from.tv_sec) * 1000000000ull + (U64)(to.tv_nsec - from.tv_nsec);
   };
   const timespec start = gClockStart.when;
   const U64 c0 = gClockStart.ticks;
   timespec now;
   U64 elapsedNs = 0;
   for (;;)
   {
      clock_gettime(CLOCK_MONOTONIC, &now);
      elapsedNs = nsSince(start, now);
      if (elapsedNs >= intervalNs)
         break;
      U64 left = intervalNs - elapsedNs;
      if (left > 1000000ull)
      {
         // Waking half a millisecond early leaves room for a late wake-up: with 1.4 ms left it
         // sleeps 0.9 ms and spins for the rest. An interrupted sleep only means another pass.
         timespec nap = {0, (long)(left - 500000ull)};
         nanosleep(&nap, nullptr);
      }
   }
   // Read right after the clock, in the same order as in ClockStart, so both ends of the interval
   // carry a similar delay.
   U64 c1 = __rdtsc();
   // The ticks over the time that actually passed, scaled to one second.
   F64 perSecond = (F64)(c1 - c0) * 1e9 / (F64)elapsedNs;
   // Adding 0.5 rounds to the nearest whole number: 2.4e9 ticks a second come to 2402.4 and return
   // 2402, which snapClock turns into 2400.
   return (U16)(U32)(perSecond * 1001.0 / 1000.0 / 1000000.0 + 0.5);
#else
   // Zero tells report that nothing was measured.
   return 0;
#endif
}

static void printLine(const char *line)
{
   Con::printMessage("%s", line);
}

// Has to run before OpenGLDevice::runCardProfile, which reads the name and clock stored here.
void Processor::init()
{
   Con::printMessage("Processor Init:");
   Identity id = identify();
   U32 measured = 0;
   if ((id.properties & CPU_PROP_RDTSC) && (id.properties & CPU_PROP_FPU))
      measured = measureMhz();
   Platform::SystemInfo.processor.name = id.name;
   Platform::SystemInfo.processor.properties = id.properties;
   Platform::SystemInfo.processor.mhz = report(id.name, id.properties, measured, printLine);
   installImageRoutines(id.properties);
}
