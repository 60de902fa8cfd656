// Tweens: one engine frame with 200 running tween components and 50 running tween chains,
// against 200 bare ease samples plus the same property writes, timed in the same run. The
// counter "ratio" is frame time over bare time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "ludo/toolkit/cc/Tween.h"
#include "ludo/toolkit/ease_function.h"
#include "ludo/toolkit/ui_tween.h"

namespace {

using namespace Tessaro::TrevikGame;

// The same count drives both sides: 200 tween components in the engine frame and 200 bare samples
// with position writes beside it.
constexpr int kTweens = 200;
constexpr int kChains = 50;

void BM_TweenFrameAgainstBareSamples(benchmark::State& state) {
  engine::test::ResetEngine();
  std::vector<engine::GameObject*> bare;
  for (int i = 0; i < kTweens; ++i) {
    engine::GameObject* go = engine::GameObject::Create("tween");
    auto* t = go->AddComponent<ui_tween_position>();
    t->to = {100, 50, 0};
    t->duration = 1;
    t->ease_func = ease_function::ease_out_back;
    // Measured frames advance 1/30 s each, so a long run goes far past the one-second duration; a
    // tween that stopped there would leave later frames with less work.
    t->style = tween_style::ping_pong;
    bare.push_back(engine::GameObject::Create("bare"));
  }
  for (int i = 0; i < kChains; ++i) {
    engine::GameObject* go = engine::GameObject::Create("chain");
    // The length of 1e6 is far beyond what steps of 1/30 add up to in a run, so the chains stay
    // active throughout.
    cc::tween(go)->to(1e6f, {{"scale", 2}})->easing(ease_function::ease_out_back)->start();
  }
  // Two frames run untimed, which keeps first-frame work out of the ratio.
  engine::test::RunFrames(2);

  using Clock = std::chrono::steady_clock;
  double frameSeconds = 0, bareSeconds = 0;
  float f = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    engine::PlayerLoop::RunFrame(1.0 / 30.0);
    auto t1 = Clock::now();
    // The check comes before the step, so f goes slightly above 1 once before it returns to 0.
    f = f > 1 ? 0 : f + 1.0f / 30.0f;
    for (engine::GameObject* go : bare) {
      const float e = ease_function::sample(ease_function::ease_out_back, f);
      // This ease overshoots its end value, so results above 1 are cut to 1 before scaling the
      // target.
      go->transform().SetLocalPosition(glm::vec3(100, 50, 0) * (e > 1 ? 1 : e));
    }
    auto t2 = Clock::now();
    frameSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    // Only the engine frame is reported as iteration time; the bare loop reaches the output
    // through the counters alone.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_us"] = frameSeconds / n * 1e6;
  state.counters["bare_us"] = bareSeconds / n * 1e6;
  state.counters["ratio"] = frameSeconds / bareSeconds;
  engine::World::DestroyAll();
}
BENCHMARK(BM_TweenFrameAgainstBareSamples)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
