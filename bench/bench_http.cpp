// HTTP: an HTTPObject fetching 50 MB of 100-byte lines from `python3 -m http.server` on
// 127.0.0.1, every line reaching a script "onLine" (once counting them, once empty), beside
// `curl -s -o /dev/null -w %{time_total}` of the same URL timed by curl's own transfer time
// (its start-up left out); and one line of almost 1 MB. The engine's side runs as its main
// loop does without a window: a pass over the sockets, the events, then a wait in poll()
// until traffic comes. The fetches run in rounds side by side; prints the medians (wall and
// the engine's and curl's CPU times), the peer and the ratios by wall and by CPU time. Pinned,
// the server runs on the next core:
//    taskset -c 2 build/release/bench/bench_http [rounds]
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

class BenchGame : public GameInterface
{
public:
   void processConnectedAcceptEvent(const SocketAcceptEvent* e) override { TCPObject::processAcceptEvent(e); }
   void processConnectedReceiveEvent(const SocketDataEvent* e) override { TCPObject::processReceiveEvent(e); }
   void processConnectedNotifyEvent(const SocketStateEvent* e) override { TCPObject::processNotifyEvent(e); }
};
BenchGame* gGameDriver = nullptr;

/// When this benchmark is pinned to one core, the core the server gets: the next one, so
/// that the server never takes time from the client measured (curl or the engine, both on
/// the benchmark's core); -1 when not pinned.
int serverCore()
{
   cpu_set_t own;
   if (sched_getaffinity(0, sizeof own, &own) != 0 || CPU_COUNT(&own) != 1)
      return -1;
   const int cores = int(sysconf(_SC_NPROCESSORS_ONLN));
   for (int c = 0; c < cores; c++)
      if (CPU_ISSET(c, &own))
         return cores > 1 ? (c + 1) % cores : -1;
   return -1;
}

bool startServer()
{
   gPort = 20000 + int(getpid() % 20000);
   std::vector<std::string> args = {"/usr/bin/python3", "-m", "http.server", "--bind", "127.0.0.1", std::to_string(gPort)};
   if (const int core = serverCore(); core >= 0)
      args.insert(args.begin(), {"/usr/bin/taskset", "-c", std::to_string(core)});
   std::vector<char*> argv;
   for (auto& a : args)
      argv.push_back(a.data());
   argv.push_back(nullptr);
   posix_spawn_file_actions_t fa;
   posix_spawn_file_actions_init(&fa);
   posix_spawn_file_actions_addchdir_np(&fa, gFolder.c_str());
   posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
   posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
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

double wallSeconds()
{
   timespec ts;
   clock_gettime(CLOCK_MONOTONIC, &ts);
   return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

/// Wall and CPU seconds of one engine fetch; wall < 0 when it went wrong.
std::pair<double, double> timeEngineFetch(const char* file, const char* name, S32 lines)
{
   const double wall = wallSeconds(), cpu = cpuSeconds();
   const S32 got = engineFetch(file, name);
   const bool done = Con::getIntVariable("$benchDone");
   const std::pair<double, double> t{wallSeconds() - wall, cpuSeconds() - cpu};
   return got == lines && done ? t : std::pair<double, double>{-1, 0};
}

/// CPU seconds of the children waited for so far (curl's runs; the server is never waited
/// for until the end).
double childCpuSeconds()
{
   rusage use;
   getrusage(RUSAGE_CHILDREN, &use);
   return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
}

/// curl's own transfer time of the file (its start-up left out), or -1; and its whole CPU
/// time (start-up included).
std::pair<double, double> timeCurl(const char* file)
{
   const double cpu = childCpuSeconds();
   const std::string out = spawnOutput({"curl", "-s", "-o", "/dev/null", "-w", "%{time_total}",
                                        "http://127.0.0.1:" + std::to_string(gPort) + file});
   const double seconds = std::atof(out.c_str());
   return {seconds > 0 ? seconds : -1, childCpuSeconds() - cpu};
}

double median(std::vector<double> v)
{
   std::sort(v.begin(), v.end());
   return v.empty() ? 0 : v[v.size() / 2];
}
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
   // Rounds of the three fetches side by side, so that the machine's load falls alike on each.
   const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
   std::map<std::string, std::vector<double>> wall, cpu;
   bool ok = true;
   for (int round = 0; round < rounds && ok; round++)
   {
      const auto counting = timeEngineFetch("/lines.txt", "BenchFetch", 500000);
      const auto quiet = timeEngineFetch("/lines.txt", "BenchQuiet", 0);
      const auto longLine = timeEngineFetch("/long.txt", "BenchFetch", 1);
      const auto curl = timeCurl("/lines.txt");
      ok = counting.first > 0 && quiet.first > 0 && longLine.first > 0 && curl.first > 0;
      wall["counting"].push_back(counting.first);
      cpu["counting"].push_back(counting.second);
      wall["quiet"].push_back(quiet.first);
      cpu["quiet"].push_back(quiet.second);
      wall["long"].push_back(longLine.first);
      wall["curl"].push_back(curl.first);
      cpu["curl"].push_back(curl.second);
   }
   kill(gServer, SIGTERM);
   waitpid(gServer, nullptr, 0);
   std::filesystem::remove_all(gFolder);
   if (!ok)
   {
      fprintf(stderr, "a fetch failed (lines lost, or curl failed)\n");
      return 1;
   }
   const double curl = median(wall["curl"]);
   printf("medians of %d rounds; server pinned to core %d (-1: not pinned)\n", rounds, serverCore());
   printf("%-34s %8.1f ms wall %8.1f ms CPU\n", "HTTPObject, onLine counting", median(wall["counting"]) * 1000,
          median(cpu["counting"]) * 1000);
   printf("%-34s %8.1f ms wall %8.1f ms CPU\n", "HTTPObject, empty onLine", median(wall["quiet"]) * 1000,
          median(cpu["quiet"]) * 1000);
   printf("%-34s %8.1f ms wall %8.1f ms CPU (start-up included)\n", "curl transfer (%{time_total})", curl * 1000,
          median(cpu["curl"]) * 1000);
   printf("peer: %s\n", peerName("curl", "--version").c_str());
   printf("HTTPObject / curl transfer time ratio: %.2f (goal <= 1.5); with an empty onLine: %.2f\n",
          median(wall["counting"]) / curl, median(wall["quiet"]) / curl);
   // On a busy machine the CPU times move less than the wall times.
   printf("by CPU time: %.2f; with an empty onLine: %.2f\n", median(cpu["counting"]) / median(cpu["curl"]),
          median(cpu["quiet"]) / median(cpu["curl"]));
   printf("one 1 MB line: %.1f ms (goal < 50)\n", median(wall["long"]) * 1000);
   return 0;
}
