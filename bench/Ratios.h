#pragma once
// A benchmark program's main: runs its benchmarks, then prints the ratios its goals are stated
// in, each from timings of this one run. A benchmark is named by its function and arguments
// ("BM_Frame/10000"); its time is the real time per iteration, the lowest over repetitions
// (--benchmark_repetitions=N), which is the least disturbed by other work on the machine.
//
//   int main(int argc, char** argv) {
//     return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
//       return std::vector<bench::Goal>{bench::Below("engine / plain", r.Ratio("A", "B"), 1.2)};
//     });
//   }

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class Results {
 public:
  // Seconds per iteration, when the benchmark ran.
  std::optional<double> Seconds(const std::string& name) const {
    auto it = seconds_.find(name);
    if (it == seconds_.end()) return std::nullopt;
    return it->second;
  }
  // Time of `a` over time of `b`.
  std::optional<double> Ratio(const std::string& a, const std::string& b) const {
    auto x = Seconds(a), y = Seconds(b);
    if (!x || !y || *y <= 0) return std::nullopt;
    return *x / *y;
  }
  void Add(const std::string& name, double seconds) {
    auto [it, added] = seconds_.emplace(name, seconds);
    if (!added) it->second = std::min(it->second, seconds);
  }

 private:
  std::map<std::string, double> seconds_;
};

struct Goal {
  std::string what;
  std::optional<double> value;  // empty when a benchmark it needs did not run
  bool below = true;            // the value must stay under the limit (else reach it)
  double limit = 0;
  std::string unit;             // printed after the value and the limit
};
inline Goal Below(std::string what, std::optional<double> value, double limit, std::string unit = {}) {
  return {std::move(what), value, true, limit, std::move(unit)};
}
inline Goal AtLeast(std::string what, std::optional<double> value, double limit, std::string unit = {}) {
  return {std::move(what), value, false, limit, std::move(unit)};
}

namespace detail {

class Collector : public benchmark::ConsoleReporter {
 public:
  // In colour on a terminal only.
  explicit Collector(Results& results)
      : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular), results_(results) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      results_.Add(name, run.real_accumulated_time / static_cast<double>(run.iterations));
    }
  }

 private:
  Results& results_;
};

}  // namespace detail

inline int RunAndReport(int argc, char** argv,
                        const std::function<std::vector<Goal>(const Results&)>& goals) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Results results;
  detail::Collector reporter(results);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-58s %10s %12s\n", "goal (from this run)", "measured", "goal");
  for (const Goal& g : goals(results)) {
    char limit[64];
    std::snprintf(limit, sizeof limit, "%s %.3g%s", g.below ? "<" : ">=", g.limit, g.unit.c_str());
    if (!g.value) {
      std::printf("%-58s %10s %12s  not measured\n", g.what.c_str(), "-", limit);
      continue;
    }
    bool met = g.below ? *g.value < g.limit : *g.value >= g.limit;
    char value[64];
    std::snprintf(value, sizeof value, "%.3f%s", *g.value, g.unit.c_str());
    std::printf("%-58s %10s %12s  %s\n", g.what.c_str(), value, limit, met ? "met" : "MISSED");
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace bench
