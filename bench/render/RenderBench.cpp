// Baking a face-sized skinned mesh: the full bake against the partial bake of the few
// vertices that screen markers follow, in one run; and blend-weight writes against writes
// into a plain float array. Prints both ratios at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>

#include "engine/core/TestSupport.h"
#include "engine/render/MeshModel.h"

namespace {

constexpr int kVertices = 15000;
constexpr int kShapes = 212;
constexpr int kBones = 60;
// 15000 / 20 gives 750 vertices per shape, so the 212 shapes hold 159,000 deltas in all.
constexpr int kMovedPerShape = kVertices / 20;  // 5 %
constexpr int kPartial = 50;
// The writes go to indices 1 to 56, so this must stay below kShapes.
constexpr int kWrites = 56;

struct Scene {
  engine::SkinnedModel* model = nullptr;
  std::vector<int> followed;
};

Scene& TheScene() {
  // Built on first use and shared by the benchmarks that need the model, which keeps the costly
  // setup outside their timed loops.
  static Scene scene = [] {
    engine::test::ResetEngine();
    // The fixed seed repeats the same random sequence on each run.
    std::mt19937 random(42);
    std::uniform_real_distribution<float> unit(-1, 1);
    engine::MeshData::Parts p;
    p.name = "Head";
    for (int v = 0; v < kVertices; ++v) p.positions.emplace_back(unit(random), unit(random), unit(random));
    engine::GameObject* rig = engine::GameObject::Create("Rig");
    std::vector<engine::GameObject*> bones;
    for (int b = 0; b < kBones; ++b) {
      // A bone picks its parent among those already created, so the hierarchy cannot form a cycle.
      // Bone 0 hangs directly from the rig.
      engine::GameObject* parent = b == 0 ? rig : bones[static_cast<size_t>(std::uniform_int_distribution<int>(0, b - 1)(random))];
      bones.push_back(engine::GameObject::Create("Bone" + std::to_string(b), parent));
      bones.back()->transform().SetLocalPosition({unit(random), unit(random), unit(random)});
      bones.back()->transform().SetLocalRotation(engine::QuaternionFromEuler({unit(random) * 30, unit(random) * 30, 0}));
      // The inverse must be taken after the bone's position and rotation are set. Its ancestors
      // were placed in earlier passes, so the world matrix is already final.
      p.bindPoses.push_back(glm::inverse(bones.back()->transform().localToWorldMatrix()));
    }
    std::uniform_int_distribution<int> anyBone(0, kBones - 1);
    for (int v = 0; v < kVertices; ++v) {
      engine::VertexInfluences in{};
      float left = 1;
      for (auto& i : in) {
        // Each influence takes 30 to 90 % of the weight still left. Shares of 0.5 and then 0.6
        // give weights 0.5 and 0.3 and leave 0.2, so the total stays below 1.
        float w = left * std::uniform_real_distribution<float>(0.3f, 0.9f)(random);
        i = {anyBone(random), w};
        left -= w;
      }
      p.influences.push_back(in);
    }
    std::vector<uint32_t> order(kVertices);
    std::iota(order.begin(), order.end(), 0u);
    for (int s = 0; s < kShapes; ++s) {
      std::shuffle(order.begin(), order.end(), random);
      engine::BlendShape shape{"Shape" + std::to_string(s), {}};
      // Taking the front of a shuffled permutation gives 750 distinct vertices. They are copied,
      // so the sort below puts the deltas in ascending order without disturbing the permutation.
      std::vector<uint32_t> moved(order.begin(), order.begin() + kMovedPerShape);
      std::sort(moved.begin(), moved.end());
      for (uint32_t v : moved) shape.deltas.push_back({v, {unit(random) * 0.01f, unit(random) * 0.01f, 0}});
      p.blendShapes.push_back(std::move(shape));
    }
    Scene made;
    made.model = engine::GameObject::Create("Face", rig)->AddComponent<engine::SkinnedModel>();
    made.model->SetMesh(engine::MeshData::Create(std::move(p)));
    // Bones are added in the order of their bind poses, because the influences refer to both by
    // the same index.
    for (auto* b : bones) made.model->bones.emplace_back(b);
    // Weights cycle from 1 to 100, so no shape is left at zero: shape 99 gets 100 and shape 100
    // gets 1 again.
    for (int s = 0; s < kShapes; ++s) made.model->SetBlendShapeWeight(static_cast<size_t>(s), 1 + (s % 100));
    // The order is still that of the last shuffle, so the 50 followed vertices are distinct and
    // all among those the last shape moves.
    for (int i = 0; i < kPartial; ++i) made.followed.push_back(static_cast<int>(order[static_cast<size_t>(i)]));
    return made;
  }();
  return scene;
}

void BM_FullBake(benchmark::State& state) {
  Scene& scene = TheScene();
  // Kept outside the loop so that its storage can be reused from one bake to the next.
  std::vector<glm::vec3> out;
  for (auto _ : state) {
    scene.model->Bake(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_FullBake)->Unit(benchmark::kMicrosecond);

void BM_PartialBake50(benchmark::State& state) {
  Scene& scene = TheScene();
  std::vector<glm::vec3> out;
  for (auto _ : state) {
    scene.model->Bake(scene.followed, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPartial);
}
BENCHMARK(BM_PartialBake50)->Unit(benchmark::kMicrosecond);

void BM_BlendWeightWrites56(benchmark::State& state) {
  Scene& scene = TheScene();
  float value = 0;
  for (auto _ : state) {
    value += 0.5f;
    // The first pass writes 0.5 to shape 1 up to 55.5 to shape 56. These writes change the shared
    // model, so the bakes are registered ahead of this benchmark to run on the original weights.
    for (int i = 0; i < kWrites; ++i) scene.model->SetBlendShapeWeight(static_cast<size_t>(1 + i), value + static_cast<float>(i));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_BlendWeightWrites56);

void BM_FloatArrayWrites56(benchmark::State& state) {
  std::vector<float> weights(kShapes, 0.0f);
  float value = 0;
  for (auto _ : state) {
    value += 0.5f;
    for (int i = 0; i < kWrites; ++i) weights[static_cast<size_t>(1 + i)] = value + static_cast<float>(i);
    // Exposes the array's address, so that the clobber below makes the compiler treat its stores
    // as observable and keep them.
    benchmark::DoNotOptimize(weights.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_FloatArrayWrites56);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Records the times, then hands the runs to the base class, which still prints the usual table.
  // Aggregates and failed runs are skipped, and a repeated benchmark keeps its last time.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        // The accumulated time is in seconds over all iterations: 0.5 s over 1000 iterations is
        // stored as 500,000 ns.
        nanoseconds[run.run_name.function_name] =
            run.real_accumulated_time * 1e9 / static_cast<double>(std::max<int64_t>(1, run.iterations));
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* a, const char* b) {
    auto x = reporter.nanoseconds.find(a), y = reporter.nanoseconds.find(b);
    // A benchmark left out by a command-line filter or ended by an error has no entry, so its
    // ratio is not printed.
    if (x == reporter.nanoseconds.end() || y == reporter.nanoseconds.end() || y->second <= 0) return;
    std::printf("%s / %s = %.1f\n", a, b, x->second / y->second);
  };
  ratio("BM_FullBake", "BM_PartialBake50");
  ratio("BM_BlendWeightWrites56", "BM_FloatArrayWrites56");
  // Comes after the runs because the shared scene keeps a plain pointer to the model, which must
  // live through every benchmark.
  engine::World::DestroyAll();
  benchmark::Shutdown();
  return 0;
}
