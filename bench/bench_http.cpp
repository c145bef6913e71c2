// HTTP: an HTTPObject fetching 50 MB of 100-byte lines from `python3 -m http.server` on
// 127.0.0.1, every line reaching a script "onLine" (once counting them, once empty), beside
// `curl -s -o /dev/null -w %{time_total}` of the same URL timed by curl's own transfer time
// (its start-up left out); and one line of almost 1 MB. The engine's side runs as its main
// loop does without a window: a pass over the sockets, the events, then a wait in poll()
// until traffic comes. Prints the peer, the ratios and the engine's CPU share of its time.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "benchUtil.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"
#include "game/net/net.h"
#include "game/net/tcpObject.h"
#include "platform/gameInterface.h"

namespace
{
std::string gFolder;
int gPort = 0;
pid_t gServer = -1;
std::map<std::string, double> gSeconds;

class BenchGame : public GameInterface
{
public:
   void processConnectedAcceptEvent(const SocketAcceptEvent* e) override { TCPObject::processAcceptEvent(e); }
   void processConnectedReceiveEvent(const SocketDataEvent* e) override { TCPObject::processReceiveEvent(e); }
   void processConnectedNotifyEvent(const SocketStateEvent* e) override { TCPObject::processNotifyEvent(e); }
};
BenchGame* gGameDriver = nullptr;

bool startServer()
{
   gPort = 20000 + int(getpid() % 20000);
   std::vector<std::string> args = {"/usr/bin/python3", "-m", "http.server", "--bind", "127.0.0.1", std::to_string(gPort)};
   std::vector<char*> argv;
   for (auto& a : args)
      argv.push_back(a.data());
   argv.push_back(nullptr);
   posix_spawn_file_actions_t fa;
   posix_spawn_file_actions_init(&fa);
   posix_spawn_file_actions_addchdir_np(&fa, gFolder.c_str());
   posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 1, 0);
   const int rc = posix_spawn(&gServer, argv[0], &fa, nullptr, argv.data(), environ);
   posix_spawn_file_actions_destroy(&fa);
   if (rc != 0)
      return false;
   // Wait (bounded) until it answers.
   for (int i = 0; i < 100; i++)
   {
      if (spawnWait({"curl", "-s", "-o", "/dev/null", "http://127.0.0.1:" + std::to_string(gPort) + "/"}) == 0)
         return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
   }
   return false;
}

/// Fetches the file through an HTTPObject of the script class given (its onLine counts
/// the lines, or does nothing); the number of lines counted.
S32 engineFetch(const char* file, const char* name = "BenchFetch")
{
   Con::setIntVariable("$benchLines", 0);
   Con::setIntVariable("$benchDone", 0);
   HTTPObject* http = new HTTPObject;
   http->registerObject(name);
   http->get(("127.0.0.1:" + std::to_string(gPort)).c_str(), file, nullptr);
   const auto start = std::chrono::steady_clock::now();
   while (!Con::getIntVariable("$benchDone") && std::chrono::steady_clock::now() - start < std::chrono::minutes(2))
   {
      Net::pollDatagrams();
      gGameDriver->drainEvents();
      if (!Con::getIntVariable("$benchDone"))
         Net::waitForTraffic(25);
   }
   http->deleteObject();
   return Con::getIntVariable("$benchLines");
}

double cpuSeconds()
{
   timespec ts;
   clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
   return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_EngineFetch(benchmark::State& state)
{
   const double cpu = cpuSeconds();
   for (auto _ : state)
      if (engineFetch("/lines.txt") != 500000)
         state.SkipWithError("lines lost");
   state.counters["cpu_s"] = (cpuSeconds() - cpu) / double(state.iterations());
}

void BM_EngineFetchEmptyOnLine(benchmark::State& state)
{
   for (auto _ : state)
      if (engineFetch("/lines.txt", "BenchQuiet") != 0 || !Con::getIntVariable("$benchDone"))
         state.SkipWithError("the fetch did not end");
}

void BM_Curl(benchmark::State& state)
{
   for (auto _ : state)
   {
      const std::string out = spawnOutput({"curl", "-s", "-o", "/dev/null", "-w", "%{time_total}",
                                           "http://127.0.0.1:" + std::to_string(gPort) + "/lines.txt"});
      const double seconds = std::atof(out.c_str());
      if (seconds <= 0)
         state.SkipWithError("curl failed");
      state.SetIterationTime(seconds);
   }
}

void BM_OneLongLine(benchmark::State& state)
{
   for (auto _ : state)
      if (engineFetch("/long.txt") != 1)
         state.SkipWithError("the long line did not arrive whole");
}

BENCHMARK(BM_EngineFetch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EngineFetchEmptyOnLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_OneLongLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

class Collect : public benchmark::ConsoleReporter
{
public:
   void ReportRuns(const std::vector<Run>& runs) override
   {
      for (const Run& r : runs)
         gSeconds[r.benchmark_name()] = r.GetAdjustedRealTime();
      ConsoleReporter::ReportRuns(runs);
   }
};
}

int main(int argc, char** argv)
{
   gFolder = std::filesystem::temp_directory_path() / ("orvane_bench_http_" + std::to_string(getpid()));
   std::filesystem::create_directories(gFolder);
   {
      std::ofstream lines(gFolder + "/lines.txt", std::ios::binary);
      const std::string line = std::string(99, 'a') + "\n";
      for (int i = 0; i < 500000; i++)
         lines << line;
      std::ofstream longLine(gFolder + "/long.txt", std::ios::binary);
      longLine << std::string((1 << 20) - 16, 'x') << "\n";
   }
   StringTable::create();
   Con::startUp();
   Sim::startUp();
   Con::setLogMode(0);
   Con::addOutputListener([](U32, const char*) {});
   Con::evaluateScript("function BenchFetch::onLine(%this, %line) { $benchLines++; }"
                       "function BenchFetch::onDisconnect(%this) { $benchDone = 1; }"
                       "function BenchFetch::onConnectFailed(%this) { $benchDone = 1; }"
                       "function BenchQuiet::onLine(%this, %line) { }"
                       "function BenchQuiet::onDisconnect(%this) { $benchDone = 1; }"
                       "function BenchQuiet::onConnectFailed(%this) { $benchDone = 1; }");
   gGameDriver = new BenchGame;
   if (!startServer())
   {
      fprintf(stderr, "could not start python3 -m http.server\n");
      return 1;
   }
   benchmark::Initialize(&argc, argv);
   Collect reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   kill(gServer, SIGTERM);
   waitpid(gServer, nullptr, 0);
   std::filesystem::remove_all(gFolder);
   const double engine = gSeconds["BM_EngineFetch/iterations:3/real_time"];
   const double quiet = gSeconds["BM_EngineFetchEmptyOnLine/iterations:3/real_time"];
   const double curl = gSeconds["BM_Curl/iterations:3/manual_time"];
   printf("peer: %s, timed by its own %%{time_total}\n", peerName("curl", "--version").c_str());
   if (engine > 0 && curl > 0)
      printf("HTTPObject / curl transfer time ratio: %.2f (goal <= 1.5); with an empty onLine: %.2f\n",
             engine / curl, quiet / curl);
   printf("one 1 MB line: %.1f ms (goal < 50)\n", gSeconds["BM_OneLongLine/iterations:5/real_time"]);
   return 0;
}
