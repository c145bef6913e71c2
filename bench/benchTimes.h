#pragma once
// A console reporter that also keeps each benchmark's time, by name and by argument, for the
// ratios a benchmark prints after its table.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TimesByArg : public benchmark::ConsoleReporter
{
public:
   /// CPU time, or else real time, in the benchmark's own unit.
   explicit TimesByArg(bool cpuTime) : mCpuTime(cpuTime) {}

   void ReportRuns(const std::vector<Run> &runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run &r : runs)
         if (!r.error_occurred)
         {
            const std::string name = r.benchmark_name();
            const size_t slash = name.find('/');
            times[name.substr(0, slash)][std::stoll(name.substr(slash + 1))] =
               mCpuTime ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
         }
   }

   /// times[name][argument]
   std::map<std::string, std::map<long long, double>> times;

private:
   bool mCpuTime;
};
