// HTTP: an HTTPObject fetching 50 MB of 100-byte lines from `python3 -m http.server` on
// 127.0.0.1 (every line reaching a script "onLine") beside `curl -s -o /dev/null` of the
// same URL, and one line of almost 1 MB. Prints the ratio.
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
   std::vector<std::string> args = {"python3", "-m", "http.server", "--bind", "127.0.0.1", std::to_string(gPort)};
   std::vector<char*> argv;
   for (auto& a : args)
      argv.push_back(a.data());
   argv.push_back(nullptr);
   posix_spawn_file_actions_t fa;
   posix_spawn_file_actions_init(&fa);
   posix_spawn_file_actions_addchdir_np(&fa, gFolder.c_str());
   posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 1, 0);
   const int rc = posix_spawnp(&gServer, "python3", &fa, nullptr, argv.data(), environ);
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

/// Fetches the file through an HTTPObject; the number of lines the script saw.
S32 engineFetch(const char* file)
{
   Con::setIntVariable("$benchLines", 0);
   Con::setIntVariable("$benchDone", 0);
   HTTPObject* http = new HTTPObject;
   http->registerObject("BenchFetch");
   http->get(("127.0.0.1:" + std::to_string(gPort)).c_str(), file, nullptr);
   for (long i = 0; i < 100000000 && !Con::getIntVariable("$benchDone"); i++)
   {
      Net::pollDatagrams();
      gGameDriver->drainEvents();
   }
   http->deleteObject();
   return Con::getIntVariable("$benchLines");
}

void BM_EngineFetch(benchmark::State& state)
{
   for (auto _ : state)
      if (engineFetch("/lines.txt") != 500000)
         state.SkipWithError("lines lost");
}

void BM_Curl(benchmark::State& state)
{
   for (auto _ : state)
      if (spawnWait({"curl", "-s", "-o", "/dev/null", "http://127.0.0.1:" + std::to_string(gPort) + "/lines.txt"}) != 0)
         state.SkipWithError("curl failed");
}

void BM_OneLongLine(benchmark::State& state)
{
   for (auto _ : state)
      if (engineFetch("/long.txt") != 1)
         state.SkipWithError("the long line did not arrive whole");
}

BENCHMARK(BM_EngineFetch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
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
                       "function BenchFetch::onConnectFailed(%this) { $benchDone = 1; }");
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
   const double curl = gSeconds["BM_Curl/iterations:3/real_time"];
   if (engine > 0 && curl > 0)
      printf("HTTPObject / curl time ratio: %.2f (goal <= 1.5)\n", engine / curl);
   printf("one 1 MB line: %.1f ms (goal < 50)\n", gSeconds["BM_OneLongLine/iterations:5/real_time"]);
   return 0;
}
