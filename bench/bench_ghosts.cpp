// One packet's ghost writing with 4,096 objects in scope, every one with changed state (so
// every record is looked at, prioritised and sorted), beside std::sort of 4,096 floats.
// Prints the time of a packet and the ratio to the sort (goals: under 1 ms a packet, at
// most 5x the sort).
#include "console/console.h"
#include "console/simBase.h"
#include "core/bitStream.h"
#include "core/stringTable.h"
#include "game/gameConnection.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"
#include "sim/netStringTable.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
void quiet(U32, const char *) {}
// Real time per iteration in microseconds, the unit both benchmarks are registered with, keyed by
// benchmark name; Collector fills it and main reads it.
std::map<std::string, double> gNanos;

class BenchGhost : public NetObject
{
   typedef NetObject Parent;

public:
   // Wraps from 255 to 0 as the benchmark increments it, so it always fits the 8 bits writeUpdate
   // sends.
   U8 value = 0;
   BenchGhost() { mNetFlags |= Ghostable; }
   U32 writeUpdate(NetConnection *, U32, BitStream *stream) override
   {
      stream->writeUnsigned(value, 8);
      return 0;
   }
   DECLARE_CONOBJECT(BenchGhost);
};

/// A connection whose packets are dropped on the floor and acknowledged at once.
class BenchConnection : public GameConnection
{
   typedef GameConnection Parent;

public:
   // Nothing leaves the process, so ghostPacket has to report delivery itself through
   // onPacketNotify.
   void transmitPacket(BitStream *) override {}
   DECLARE_CONOBJECT(BenchConnection);
};

void ghostPacket(benchmark::State &state)
{
   BenchConnection *c = new BenchConnection;
   c->registerObject();
   c->setEventSending(true);
   c->enableGhostSending(true);
   c->activateGhosting();
   c->onControlMessage(1, 1, 0);
   std::vector<BenchGhost *> objects;
   for (U32 i = 0; i < NetConnection::MaxGhostCount; i++)
   {
      objects.push_back(new BenchGhost);
      objects.back()->registerObject();
      c->pinToScope(objects.back());
   }
   for (auto _ : state)
   {
      // The whole loop body is timed, so the result includes marking the objects, collapsing the
      // dirty list and handling the acknowledgement as well as building the packet.
      for (BenchGhost *o : objects)
      {
         o->value++;
         o->markDirty(1);
      }
      NetObject::collapseDirtyList();
      c->trySendPacket(true);
      c->onPacketNotify(true);
   }
   for (BenchGhost *o : objects)
      o->deleteObject();
   c->deleteObject();
}

void sortFloats(benchmark::State &state)
{
   // The fixed seed gives the sort the same input on every run.
   std::mt19937 rng(5);
   std::uniform_real_distribution<F32> any(0.0f, 10000.0f);
   std::vector<F32> source(NetConnection::MaxGhostCount);
   for (F32 &f : source)
      f = any(rng);
   std::vector<F32> work;
   for (auto _ : state)
   {
      // Restores the unsorted order; without it every pass after the first would sort data already
      // in order. The copy is part of the measured time.
      work = source;
      std::sort(work.begin(), work.end());
      benchmark::DoNotOptimize(work.data());
   }
}

struct Collector : benchmark::ConsoleReporter
{
   // Prints the usual table, then keeps each time. A run that failed leaves no entry, which main
   // checks for.
   void ReportRuns(const std::vector<Run> &runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run &r : runs)
         if (!r.error_occurred)
            gNanos[r.benchmark_name()] = r.GetAdjustedRealTime();
   }
};
} // namespace

IMPLEMENT_CO_NETOBJECT_V1(BenchGhost);
IMPLEMENT_CONOBJECT(BenchConnection);

// main relies on this unit: it divides by 1000 to get milliseconds, so a stored 850 prints as
// 0.850 ms.
BENCHMARK(ghostPacket)->Unit(benchmark::kMicrosecond);
BENCHMARK(sortFloats)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
   if (!StringTable)
      StringTable::create();
   Con::startUp();
   Sim::startUp();
   NetStringTable::createGlobal();
   Con::setLogMode(0);
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Con::addOutputListener(quiet);
   benchmark::Initialize(&argc, argv);
   Collector reporter;
   // A filter on the command line can leave out either benchmark, so the summary is printed only
   // when both have a time.
   benchmark::RunSpecifiedBenchmarks(&reporter);
   if (gNanos.count("ghostPacket") && gNanos.count("sortFloats"))
      std::printf("one ghost packet: %.3f ms (goal: under 1 ms); ratio to std::sort of 4096 floats: %.2f (goal: at most 5)\n",
                  gNanos["ghostPacket"] / 1000.0, gNanos["ghostPacket"] / gNanos["sortFloats"]);
   benchmark::Shutdown();
   return 0;
}
