// A family-B signal's dispatch with 1, 10 and 16 listeners (member functions bound with their
// owners' lifetime tokens), against plain loops over the same callables, in one run: `loop`
// calls std::function objects of lambdas that call the member directly (the cheapest form),
// `bound` calls std::function objects of the member function bound to its object
// (std::bind_front, what a plain callback list of these listeners holds). `Ratio` reports
// dispatch / loop and dispatch / bound for 1 and 10 listeners (aim: below 3) and the heap
// allocations per dispatch (aim: none up to 16 listeners), counted by this program's own
// operator new. Each is measured five times; the fastest of each counts (see bench/Ratios.h).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/Signal.h"
#include "bench/Ratios.h"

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

// Heap allocations per dispatch, by listener count, from DispatchBench's timed loop.
std::map<std::int64_t, double> g_allocationsPerDispatch;

void DispatchBench(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)));
  const std::int64_t before = g_allocations.load();
  for (auto _ : state) setup.signal.dispatch();
  g_allocationsPerDispatch[state.range(0)] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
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

BENCHMARK(DispatchBench)->Name("FambSignal/dispatch")->Arg(1)->Arg(10)->Arg(16)->Repetitions(5);
BENCHMARK(LoopBench)->Name("FambSignal/loop")->Arg(1)->Arg(10)->Arg(16)->Repetitions(5);
BENCHMARK(BoundBench)->Name("FambSignal/bound")->Arg(1)->Arg(10)->Arg(16)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    std::optional<double> allocations;
    for (const auto& [listeners, perDispatch] : g_allocationsPerDispatch) {
      allocations = std::max(allocations.value_or(0.0), perDispatch);
    }
    return std::vector<bench::Goal>{
        bench::Below("dispatch / loop, 1 listener", r.Ratio("FambSignal/dispatch/1", "FambSignal/loop/1"), 3.0),
        bench::Below("dispatch / loop, 10 listeners", r.Ratio("FambSignal/dispatch/10", "FambSignal/loop/10"), 3.0),
        bench::Below("dispatch / bound, 1 listener", r.Ratio("FambSignal/dispatch/1", "FambSignal/bound/1"), 3.0),
        bench::Below("dispatch / bound, 10 listeners", r.Ratio("FambSignal/dispatch/10", "FambSignal/bound/10"), 3.0),
        bench::Below("heap allocations per dispatch, up to 16 listeners", allocations, 1e-6),
    };
  });
}
