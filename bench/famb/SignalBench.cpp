// A family-B signal's dispatch with 1, 10 and 16 listeners (member functions bound with their
// owners' lifetime tokens), against plain loops over the same callables, in one run: `loop`
// calls std::function objects of lambdas that call the member directly (the cheapest form),
// `bound` calls std::function objects of the member function bound to its object
// (std::bind_front, what a plain callback list of these listeners holds). `Ratio` reports
// dispatch / loop and dispatch / bound for 1 and 10 listeners (aim: below 3) and the heap
// allocations per dispatch (aim: none up to 16 listeners), counted by this program's own
// operator new.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "betting_b/common/Signal.h"

namespace {

std::atomic<std::int64_t> g_allocations{0};

}  // namespace

// Counting every allocation of the program. (GCC takes the free of what this operator new
// returns for a mismatch.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using betting_b::Lifetime;
using betting_b::Signal;
using betting_b::SignalListener;

struct Counter {
  std::int64_t calls = 0;
  Lifetime life;
  void OnEvent() { benchmark::DoNotOptimize(++calls); }
};

// N listeners on a signal, and the same member functions as plain callables.
struct Setup {
  explicit Setup(int n) : counters(static_cast<std::size_t>(n)) {
    for (auto& c : counters) {
      signal.add(SignalListener(&c, &Counter::OnEvent), 0, c.life.token());
      plain.emplace_back([&c] { c.OnEvent(); });
      bound.emplace_back(std::bind_front(&Counter::OnEvent, &c));
    }
  }
  void Loop() {
    for (const auto& f : plain) f();
  }
  void Bound() {
    for (const auto& f : bound) f();
  }
  std::vector<Counter> counters;
  Signal signal;
  std::vector<std::function<void()>> plain;
  std::vector<std::function<void()>> bound;
};

void DispatchBench(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)));
  for (auto _ : state) setup.signal.dispatch();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LoopBench(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)));
  for (auto _ : state) setup.Loop();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BoundBench(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)));
  for (auto _ : state) setup.Bound();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Both in turns; each side's fastest turn counts, so that other work on the machine weighs
// on neither.
void RatioBench(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kTurns = 40;
  constexpr int kRuns = 20000;
  for (auto _ : state) {
    for (int n : {1, 10, 16}) {
      Setup setup(n);
      double dispatchBest = 1e9, loopBest = 1e9, boundBest = 1e9;
      std::int64_t allocations = 0;
      for (int turn = 0; turn < kTurns; ++turn) {
        const std::int64_t allocationsBefore = g_allocations.load();
        auto t0 = Clock::now();
        for (int i = 0; i < kRuns; ++i) setup.signal.dispatch();
        auto t1 = Clock::now();
        allocations += g_allocations.load() - allocationsBefore;
        for (int i = 0; i < kRuns; ++i) setup.Loop();
        auto t2 = Clock::now();
        for (int i = 0; i < kRuns; ++i) setup.Bound();
        auto t3 = Clock::now();
        dispatchBest = std::min(dispatchBest, std::chrono::duration<double>(t1 - t0).count() / kRuns);
        loopBest = std::min(loopBest, std::chrono::duration<double>(t2 - t1).count() / kRuns);
        boundBest = std::min(boundBest, std::chrono::duration<double>(t3 - t2).count() / kRuns);
      }
      const std::string tag = std::to_string(n);
      state.counters["dispatch" + tag + "_ns"] = dispatchBest * 1e9;
      state.counters["loop" + tag + "_ns"] = loopBest * 1e9;
      state.counters["bound" + tag + "_ns"] = boundBest * 1e9;
      state.counters["allocs_per_dispatch" + tag] =
          static_cast<double>(allocations) / (static_cast<double>(kTurns) * kRuns);
      if (n != 16) {
        state.counters["ratio_loop" + tag] = dispatchBest / loopBest;
        state.counters["ratio_bound" + tag] = dispatchBest / boundBest;
      }
    }
  }
}

BENCHMARK(DispatchBench)->Name("FambSignal/dispatch")->Arg(1)->Arg(10)->Arg(16);
BENCHMARK(LoopBench)->Name("FambSignal/loop")->Arg(1)->Arg(10)->Arg(16);
BENCHMARK(BoundBench)->Name("FambSignal/bound")->Arg(1)->Arg(10)->Arg(16);
BENCHMARK(RatioBench)->Name("FambSignal/ratio")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
