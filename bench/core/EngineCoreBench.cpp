// One frame of the player loop with N components, against a plain loop of virtual calls over
// the same objects, and the main-thread hand-over.
//
// Goals, as ratios of this run:
//   10,000 components without per-frame work cost under 5% of 10,000 with an empty Update;
//   an empty Update costs under 3 ns a call at 10,000 components, within 2x of a plain loop
//   of virtual calls over a vector of the same objects.
// Each is measured five times; the fastest of each counts (see bench/Ratios.h).

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "bench/Ratios.h"
#include "engine/core/TestSupport.h"

namespace {

constexpr int kMany = 10000;

class Idle : public engine::Component {};

class Updating : public engine::Component {
 public:
  void Update() override {}
};

template <class T>
std::vector<engine::Component*> Populate(int64_t count) {
  engine::test::ResetEngine();
  std::vector<engine::Component*> out;
  for (int64_t i = 0; i < count; ++i) out.push_back(engine::GameObject::Create("c")->AddComponent<T>());
  engine::PlayerLoop::RunFrame(0.0);  // Start them all
  return out;
}

// Idle components: no phase is overridden, so no phase should visit them.
void BM_Frame(benchmark::State& state) {
  Populate<Idle>(state.range(0));
  for (auto _ : state) engine::PlayerLoop::RunFrame(1.0 / 30.0);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::World::DestroyAll();
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1000)->Arg(kMany)->Repetitions(5);

void BM_FrameUpdate(benchmark::State& state) {
  Populate<Updating>(state.range(0));
  for (auto _ : state) engine::PlayerLoop::RunFrame(1.0 / 30.0);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::World::DestroyAll();
}
BENCHMARK(BM_FrameUpdate)->Arg(kMany)->Repetitions(5);

// The floor: Update through the vtable on each of the same objects, nothing else.
[[gnu::noinline]] void CallAll(const std::vector<engine::Component*>& objects) {
  for (engine::Component* c : objects) c->Update();
}

void BM_PlainVirtualLoop(benchmark::State& state) {
  auto objects = Populate<Updating>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(objects.data());
    CallAll(objects);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::World::DestroyAll();
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(kMany)->Repetitions(5);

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

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    std::optional<double> perCall;
    if (auto frame = r.Seconds("BM_FrameUpdate/10000")) perCall = *frame / kMany * 1e9;
    return std::vector<bench::Goal>{
        bench::Below("frame of 10,000 idle / 10,000 with an empty Update",
                     r.Ratio("BM_Frame/10000", "BM_FrameUpdate/10000"), 0.05),
        bench::Below("empty Update in the frame, per call (10,000)", perCall, 3.0, " ns"),
        bench::Below("frame of 10,000 empty Updates / plain virtual loop",
                     r.Ratio("BM_FrameUpdate/10000", "BM_PlainVirtualLoop/10000"), 2.0),
    };
  });
}
