// What the side-by-side benchmarks share: a reporter that keeps each case's
// median processor time for a table of ratios after the runs, and a main
// that makes repetitions take turns in random order.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dusk::bench {

// Benchmarks named "CASE/ARGS" (ARGS e.g. "640x480"): the median processor
// time of each, found by ARGS and CASE.
class MedianTable : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
          !run.error_occurred) {
        const std::string name = run.run_name.function_name;
        const std::size_t slash = name.find('/');
        medians_[name.substr(slash + 1)][name.substr(0, slash)] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // 0 when the case did not run (a form the processor lacks).
  double Find(const std::string& args, const std::string& name) const {
    const auto a = medians_.find(args);
    if (a == medians_.end()) return 0;
    const auto t = a->second.find(name);
    return t == a->second.end() ? 0 : t->second;
  }

 private:
  std::map<std::string, std::map<std::string, double>> medians_;
};

// How many times faster the second time is; 0 when either is missing.
inline double Ratio(double slower, double faster) {
  return slower == 0 || faster == 0 ? 0.0 : slower / faster;
}

// Repetitions take turns in random order unless the command line says
// otherwise, so that a change in the machine's load falls on every case
// alike rather than on the one that happens to run then. After the runs
// printRatios reads the medians.
inline int RunInterleaved(int argc, char** argv, const std::function<void()>& registerAll,
                          const std::function<void(const MedianTable&)>& printRatios) {
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char repetitions[] = "--benchmark_repetitions=7";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {interleave, repetitions, aggregates});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  registerAll();
  MedianTable table;
  benchmark::RunSpecifiedBenchmarks(&table);
  printRatios(table);
  benchmark::Shutdown();
  return 0;
}

}  // namespace dusk::bench
