// 10,000 float tweens driven for 600 frames; the counter gives the time per tween per frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/tween/Tween.h"

namespace {

// The getters and setters hold raw pointers into values, so the vector keeps its size while tweens
// exist, and the closing Reset runs before it is destroyed.
void BM_TenThousandTweens600Frames(benchmark::State& state) {
  constexpr int kTweens = 10000;
  constexpr int kFrames = 600;
  engine::test::ResetEngine();
  std::vector<float> values(kTweens);
  for (auto _ : state) {
    engine::Tweens::Reset();
    for (int i = 0; i < kTweens; ++i) {
      float* v = &values[static_cast<size_t>(i)];
      engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 30.0f)
          ->SetEase(i % 2 ? engine::Ease::OutQuad : engine::Ease::InOutSine);
    }
    // 600 steps of 1/30 s make 20 s, less than the 30 s duration, so all tweens are still running
    // in the last frame.
    for (int f = 0; f < kFrames; ++f) engine::Tweens::Update(1.0f / 30, 1.0f / 30);
    benchmark::DoNotOptimize(values.data());
  }
  // Inverted rate: an iteration of 60 ms over 6,000,000 tween-frames reads as 10 ns.
  state.counters["ns_per_tween_frame"] = benchmark::Counter(
      static_cast<double>(kTweens) * kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Tweens::Reset();
}
BENCHMARK(BM_TenThousandTweens600Frames)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
