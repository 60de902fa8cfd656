// The Ludo scheduler: one pass of 20 `timer` components over 500 pending one-shots and 200
// intervals that fire every pass, against a bare loop over the same two lists doing the same
// checks and calls, timed in the same run. The counter "ratio" is pass time over loop time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "ludo/toolkit/timer.h"

namespace {

using Tessaro::TrevikGame::TimeInfo;
using Tessaro::TrevikGame::timer;

constexpr int kComponents = 20;
constexpr int kOneShots = 500;
constexpr int kIntervals = 200;

void BM_SchedulerPassAgainstBareLoop(benchmark::State& state) {
  engine::test::ResetEngine();
  std::vector<timer*> components;
  for (int i = 0; i < kComponents; ++i) {
    components.push_back(engine::GameObject::Create("timer")->AddComponent<timer>());
  }
  long fired = 0;
  for (int i = 0; i < kOneShots; ++i) timer::setTimeout([&](float) { ++fired; }, 1'000'000);
  for (int i = 0; i < kIntervals; ++i) timer::setInterval([&](float) { ++fired; }, 0);

  using Clock = std::chrono::steady_clock;
  double passSeconds = 0, loopSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (timer* c : components) c->Update();
    auto t1 = Clock::now();
    const float now = static_cast<float>(engine::Time::time());
    for (int c = 0; c < kComponents; ++c) {
      for (const TimeInfo& t : timer::time_list()) {
        if (!t.deleted && now >= t.last_time + t.time) ++fired;
      }
      for (const TimeInfo& t : timer::interval_list()) {
        if (!t.deleted && now >= t.last_time + t.time) t.callback(now - t.last_time);
      }
    }
    auto t2 = Clock::now();
    passSeconds += std::chrono::duration<double>(t1 - t0).count();
    loopSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  benchmark::DoNotOptimize(fired);
  const double n = static_cast<double>(state.iterations());
  state.counters["pass_us"] = passSeconds / n * 1e6;
  state.counters["bare_loop_us"] = loopSeconds / n * 1e6;
  state.counters["ratio"] = passSeconds / loopSeconds;
  timer::delInstance();
  engine::World::DestroyAll();
}
BENCHMARK(BM_SchedulerPassAgainstBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
