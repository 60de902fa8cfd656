// One frame of the player loop with N idle components, and the main-thread hand-over.

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "engine/core/TestSupport.h"

namespace {

class Idle : public engine::Component {};

void BM_Frame(benchmark::State& state) {
  engine::test::ResetEngine();
  for (int64_t i = 0; i < state.range(0); ++i) engine::GameObject::Create("idle")->AddComponent<Idle>();
  engine::PlayerLoop::RunFrame(0.0);  // Start them all
  for (auto _ : state) engine::PlayerLoop::RunFrame(1.0 / 30.0);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::World::DestroyAll();
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1000)->Arg(10000);

void BM_MainThreadHandOver(benchmark::State& state) {
  constexpr int kThreads = 4;
  constexpr int kTotal = 100000;
  engine::MainThread::SetMainThread(std::this_thread::get_id());
  for (auto _ : state) {
    int64_t ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&ran] {
        for (int i = 0; i < kTotal / kThreads; ++i) engine::MainThread::Post([&ran] { ++ran; });
      });
    }
    for (auto& t : threads) t.join();
    engine::MainThread::Drain();
    benchmark::DoNotOptimize(ran);
  }
  state.SetItemsProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_MainThreadHandOver)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
