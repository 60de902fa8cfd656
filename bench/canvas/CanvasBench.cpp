// The hit test of one touch over a canvas of 1,000 graphics in 100 groups, against a plain
// loop over the same rectangles (in screen pixels, topmost first). The touch lands on the
// bottom-most graphic, so both look at every rectangle. Prints the ratio at the end.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/Ratios.h"
#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasRoot.h"
#include "engine/core/TestSupport.h"

namespace {

// Builds one static scene and times two ways to find what lies under a touch:
// CanvasInput::HitTest, and a backward walk over rectangles copied out while the scene was built.
// Whichever benchmark first calls TheScene() builds it, outside its timed loop. The copies match
// the canvas only while nothing moves, so neither benchmark may change the scene.
constexpr int kGroups = 100;
constexpr int kPerGroup = 10;

struct Scene {
  std::vector<engine::CanvasRect> rects;  // screen pixels, in drawing order
  glm::vec2 touch{0.0f};
  engine::GameObject* expected = nullptr;
};

Scene& TheScene() {
  static Scene scene = [] {
    engine::test::ResetEngine();
    Scene made;
    auto* canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::CanvasRoot>();
    canvas->scaleMode = engine::CanvasScaleMode::ScaleWithScreen;
    canvas->SetReferenceResolution({750, 1334});
    for (int g = 0; g < kGroups; ++g) {
      auto* group = engine::GameObject::Create("Group", canvas->gameObject())->AddComponent<engine::CanvasPlacement>();
      group->SetSizeDelta({70, 120});
      // The offsets step by the group's own size, so groups do not overlap: g = 37 gives x = -315
      // + 7 * 70 = 175 and y = -540 + 3 * 120 = -180.
      group->SetAnchoredPosition({-315.0f + 70.0f * static_cast<float>(g % 10), -540.0f + 120.0f * static_cast<float>(g / 10)});
      for (int i = 0; i < kPerGroup; ++i) {
        auto* p = engine::GameObject::Create("Item", group->gameObject())->AddComponent<engine::CanvasPlacement>();
        p->SetSizeDelta({60, 10});
        p->SetAnchoredPosition({0, -45.0f + 10.0f * static_cast<float>(i)});
        p->gameObject()->AddComponent<engine::CanvasImage>();
        made.rects.push_back(p->screenRect());
        // True for the first item of group 0 alone. No other item covers its centre, as items are
        // 60 wide in columns of 70 and 10 high in steps of 10.
        if (!made.expected) {
          made.expected = p->gameObject();
          made.touch = made.rects.back().center();
        }
      }
    }
    return made;
  }();
  return scene;
}

void BM_CanvasHitTest(benchmark::State& state) {
  Scene& scene = TheScene();
  // Checked once, untimed; after an error the loop below does not run.
  if (engine::CanvasInput::HitTest(scene.touch).object() != scene.expected) state.SkipWithError("wrong hit");
  for (auto _ : state) {
    engine::CanvasHit hit = engine::CanvasInput::HitTest(scene.touch);
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations() * kGroups * kPerGroup);
}
BENCHMARK(BM_CanvasHitTest)->Unit(benchmark::kMicrosecond);

void BM_PlainRectLoop(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    const engine::CanvasRect* found = nullptr;
    // The test reads i before the decrement, so the body sees 999 down to 0 and an empty list is
    // skipped.
    for (size_t i = scene.rects.size(); i-- > 0;) {
      if (scene.rects[i].Contains(scene.touch)) {
        found = &scene.rects[i];
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kGroups * kPerGroup);
}
BENCHMARK(BM_PlainRectLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  int result = bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{bench::Below("canvas hit test / plain rectangle loop", r.Ratio("BM_CanvasHitTest", "BM_PlainRectLoop"), 50)};
  });
  engine::World::DestroyAll();
  return result;
}
