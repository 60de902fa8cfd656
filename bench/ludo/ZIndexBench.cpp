// Draw order among siblings: the per-frame check of 100 `ZIndexParent`s whose children did not
// change, against a bare loop reading the same 100 child counts, with the heap allocations of
// the checks counted; and one re-order of 100 shuffled children, half of them with a z-index.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/HeapAllocations.h"
#include "bench/Ratios.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "ludo/toolkit/ZIndex.h"

namespace {

// Stays empty until BM_ZIndexParentChecks has run, so the goal in main can tell "not measured"
// from a count of zero.
std::optional<double> g_checkAllocations;

using Tessaro::TrevikGame::ZIndex;
using Tessaro::TrevikGame::ZIndexParent;

constexpr int kParents = 100;
constexpr int kChildrenEach = 8;
constexpr int kChildren = 100;

// The three vectors run in parallel: index i is the same parent in each.
struct Parents {
  std::vector<ZIndexParent*> checks;
  std::vector<engine::GameObject*> objects;
  std::vector<int> counts;  // what the bare loop compares with
};

// 100 parents of 8 children, every other one with a z-index, ordered once.
Parents& TheParents() {
  // The library may call a benchmark function several times while it settles on an iteration
  // count. The static makes them all share one set of parents, and the engine is reset only on the
  // first call.
  static Parents p = [] {
    engine::test::ResetEngine();
    Parents made;
    for (int i = 0; i < kParents; ++i) {
      engine::GameObject* parent = engine::GameObject::Create("parent");
      for (int c = 0; c < kChildrenEach; ++c) {
        engine::GameObject* child = engine::GameObject::Create("child", parent);
        // Children 1, 3, 5 and 7 get z-indices 7, 5, 3 and 1, which run against their creation
        // order.
        if (c % 2) ZIndex::SetZIndex(child, kChildrenEach - c);
      }
      // The component is looked up, not added, so it must already exist as a result of the
      // SetZIndex calls above. That is why this follows the child loop.
      made.checks.push_back(parent->GetComponent<ZIndexParent>());
      made.objects.push_back(parent);
      made.counts.push_back(kChildrenEach);
    }
    return made;
  }();
  return p;
}

void BM_ZIndexParentChecks(benchmark::State& state) {
  Parents& p = TheParents();
  long before = bench::HeapAllocations();
  for (auto _ : state) {
    for (ZIndexParent* check : p.checks) check->Update();
  }
  // Read before the counter below is stored, since adding to the counters map can allocate.
  long allocations = bench::HeapAllocations() - before;
  // Keeps the largest total of any run, so a later run without allocations can't hide an earlier
  // one with some.
  g_checkAllocations = std::max(g_checkAllocations.value_or(0), static_cast<double>(allocations));
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_ZIndexParentChecks)->Unit(benchmark::kMicrosecond);

void BM_BareChildCountLoop(benchmark::State& state) {
  Parents& p = TheParents();
  long changed = 0;
  for (auto _ : state) {
    for (int i = 0; i < kParents; ++i) {
      // Makes the compiler treat the pointer as used and possibly changed, so the child count is
      // read again in each pass and not hoisted out of the loop.
      benchmark::DoNotOptimize(p.objects[i]);
      if (p.counts[i] != static_cast<int>(p.objects[i]->children().size())) ++changed;
    }
    benchmark::DoNotOptimize(changed);
  }
}
BENCHMARK(BM_BareChildCountLoop)->Unit(benchmark::kMicrosecond);

void BM_ReorderOfAHundredChildren(benchmark::State& state) {
  TheParents();  // the engine is reset there
  // Must come after TheParents(), whose first call resets the engine.
  engine::GameObject* parent = engine::GameObject::Create("list");
  std::mt19937 random(7);
  for (int c = 0; c < kChildren; ++c) {
    engine::GameObject* child = engine::GameObject::Create("child", parent);
    // Odd children get a value from -10 to 9. Fifty children share 20 possible values, so equal
    // z-indices are certain to occur.
    if (c % 2) child->AddComponent<ZIndex>()->zindex = static_cast<int>(random() % 20) - 10;
  }
  auto* list = parent->AddComponent<ZIndexParent>();
  std::vector<engine::GameObject*> children;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    children.clear();
    // The pointers are copied first because setting sibling indices changes the very list being
    // walked.
    for (const auto& c : parent->children()) children.push_back(c.get());
    std::shuffle(children.begin(), children.end(), random);
    // Filling positions from 0 upwards leaves the placed children alone, since each later one goes
    // in behind them. The siblings end up in the shuffled order.
    for (size_t i = 0; i < children.size(); ++i) children[i]->transform().SetSiblingIndex(static_cast<int>(i));
    auto t0 = Clock::now();
    list->Reorder();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  // Removes only this list; the shared parents must survive for the other benchmarks and for
  // further calls of this one.
  engine::World::DestroyImmediate(parent);
}
BENCHMARK(BM_ReorderOfAHundredChildren)->UseManualTime()->Unit(benchmark::kMicrosecond);

// An absent measurement stays absent and doesn't turn into 0, which would look like a perfect
// result. A value of 0.00003 s becomes 30.
std::optional<double> Microseconds(std::optional<double> seconds) {
  if (!seconds) return std::nullopt;
  return *seconds * 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  int status = bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("checks of 100 unchanged parents / bare loop over their counts",
                     r.Ratio("BM_ZIndexParentChecks", "BM_BareChildCountLoop"), 2),
        bench::Below("heap allocations in all the measured checks", g_checkAllocations, 1),
        bench::Below("one re-order of 100 children", Microseconds(r.Seconds("BM_ReorderOfAHundredChildren")), 50, " us"),
    };
  });
  // The shared parents live in the engine's world until here, after the benchmarks and the report
  // are done.
  engine::World::DestroyAll();
  return status;
}
