// One frame of 100 animation machines with two layers, each state's clip binding 56 blend-shape
// weights and 20 bone rotations, against evaluating the same number of curves directly in a
// loop, timed in the same run. The counter "ratio" is machine time over loop time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/TestSupport.h"
#include "engine/render/MeshModel.h"

namespace {

using nlohmann::json;

constexpr int kMachines = 100;
constexpr int kShapes = 56;
constexpr int kBones = 20;
constexpr int kLayers = 2;
constexpr double kFrame = 1.0 / 30;

// A wave of four keys with slopes.
json Wave(float phase) {
  // Keys sit at 0, 1/3, 2/3 and 1, so the wave spans the clip's length of 1. Values stay between 0
  // and 100.
  json keys = json::array();
  for (int k = 0; k < 4; ++k) {
    float t = static_cast<float>(k) / 3;
    keys.push_back({t, std::sin(phase + t * 6.0f) * 50 + 50, std::cos(phase + t) * 10, std::cos(phase - t) * 10});
  }
  return keys;
}

// Gives one clip 56 + 20 * 4 = 136 bindings. The paths "Head" and "Bone0" to "Bone19" and the
// shape names must match the objects and mesh built for each rig below.
json ClipDocument(const std::string& name, float phase) {
  json bindings = json::array();
  for (int s = 0; s < kShapes; ++s) {
    bindings.push_back({{"path", "Head"}, {"property", "blendShape.Shape" + std::to_string(s)}, {"curve", Wave(phase + s)}});
  }
  for (int b = 0; b < kBones; ++b) {
    // A rotation takes four curves, one per component; all four share a wave, as the phase depends
    // on the bone alone.
    for (const char* axis : {"x", "y", "z", "w"}) {
      bindings.push_back({{"path", "Bone" + std::to_string(b)}, {"property", std::string("rotation.") + axis},
                          {"curve", Wave(phase + b * 0.1f)}});
    }
  }
  return {{"name", name}, {"length", 1}, {"loop", true}, {"bindings", bindings}};
}

std::shared_ptr<const engine::MeshData> HeadMesh() {
  engine::MeshData::Parts p;
  p.name = "Head";
  p.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (int s = 0; s < kShapes; ++s) p.blendShapes.push_back({"Shape" + std::to_string(s), {{0, {0, 0.01f, 0}}}});
  return engine::MeshData::Create(p);
}

void BM_MachinesAgainstCurveLoop(benchmark::State& state) {
  engine::test::ResetEngine();
  json graph = {{"name", "Bench"},
                {"layers", {{{"name", "Base"}, {"states", {{{"name", "Idle"}, {"clip", ClipDocument("base", 0)}}}}},
                            {{"name", "Upper"}, {"weight", 0.5}, {"states", {{{"name", "Talk"}, {"clip", ClipDocument("upper", 1)}}}}}}}};
  // One graph serves all the machines, so its clips are parsed once, outside the timed loop.
  auto shared = engine::StateGraph::FromDocument(graph);
  auto mesh = HeadMesh();
  for (int m = 0; m < kMachines; ++m) {
    engine::GameObject* rig = engine::GameObject::Create("Rig" + std::to_string(m));
    rig->AddComponent<engine::SkinnedModel>();
    engine::GameObject::Create("Head", rig)->AddComponent<engine::SkinnedModel>()->SetMesh(mesh);
    for (int b = 0; b < kBones; ++b) engine::GameObject::Create("Bone" + std::to_string(b), rig);
    rig->AddComponent<engine::AnimationMachine>()->SetGraph(shared);
  }
  // The same curves, evaluated directly.
  std::vector<engine::Curve> curves;
  // Copies the curves of each layer's single state: 2 * 136 = 272, the number one machine has
  // bound.
  for (const auto& layer : shared->layers()) {
    for (const auto& binding : layer.states[0].clip->bindings()) curves.push_back(binding.curve);
  }

  using Clock = std::chrono::steady_clock;
  double machineSeconds = 0, loopSeconds = 0;
  double time = 0;
  float sink = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    engine::AnimationMachine::AdvanceAll(kFrame);
    auto t1 = Clock::now();
    time += kFrame;
    // Keeps the fraction of the running time, as the clips loop over one second: 1.25 becomes
    // 0.25.
    const float t = static_cast<float>(time - static_cast<long>(time));
    // Repeats the 272 curves per machine, 27,200 evaluations a frame.
    for (int m = 0; m < kMachines; ++m) {
      for (const engine::Curve& c : curves) sink += c.Evaluate(t);
    }
    // Without a use of the sum the compiler could drop the whole loop; this stands before t2 so
    // the work falls inside the timing.
    benchmark::DoNotOptimize(sink);
    auto t2 = Clock::now();
    machineSeconds += std::chrono::duration<double>(t1 - t0).count();
    loopSeconds += std::chrono::duration<double>(t2 - t1).count();
    // Only the machines' share is reported as the iteration's time; the curve loop shows up in the
    // counters alone.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  // Turns the summed seconds into microseconds per frame: 0.5 s over 1000 iterations gives 500.
  const double n = static_cast<double>(state.iterations());
  state.counters["machines_us"] = machineSeconds / n * 1e6;
  state.counters["curve_loop_us"] = loopSeconds / n * 1e6;
  state.counters["curves"] = static_cast<double>(curves.size() * kMachines);
  // A ratio of the totals, so the iteration count cancels out and long frames weigh more than
  // short ones.
  state.counters["ratio"] = machineSeconds / loopSeconds;
  // The library may call this function several times while settling the iteration count, and each
  // call builds its own 100 rigs.
  engine::World::DestroyAll();
}
BENCHMARK(BM_MachinesAgainstCurveLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
