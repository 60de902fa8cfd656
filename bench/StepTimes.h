#pragma once
// Single steps timed one by one, summed up as the mean and the 99th percentile in
// milliseconds. The timer takes its memory when made, so timing allocates nothing.
//
//   bench::StepTimer timer(5000);
//   for (int i = 0; i < 5000; ++i) timer.Time([&] { page.OnUpdate(); });
//   const bench::StepTimes t = timer.Summary();   // t.mean, t.p99

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <numeric>
#include <vector>

namespace bench {

struct StepTimes {
  double mean = 0, p99 = 0;
};

class StepTimer {
 public:
  explicit StepTimer(std::size_t steps) { ms_.reserve(steps); }
  template <class Step>
  void Time(Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    ms_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  StepTimes Summary() const {
    StepTimes t;
    if (ms_.empty()) return t;
    std::vector<double> sorted = ms_;
    std::sort(sorted.begin(), sorted.end());
    t.mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
    t.p99 = sorted[sorted.size() * 99 / 100];
    return t;
  }

 private:
  std::vector<double> ms_;
};

}  // namespace bench
