// The battle's object pool (GameBehaviour): one shot of a pooled bullet template taken and
// given back, against the engine's own copy and destruction of the same template. The
// argument is the bullet's number of child objects (0, or a trail and a hit box).
// - BM_PooledCycle: Instantiate and Destroy through a pool of capacity 100 in its steady
//   state (one instance cycling); it also counts the heap allocations per cycle;
// - BM_EngineCycle: engine::Instantiate and World::DestroyImmediate of the same template.
// The table at the end gives the ratio and the allocations from this run. (The engine's
// SetActive of an object with children takes one snapshot of them on the heap, so the
// bullet with children allocates twice per cycle: at its activation and its deactivation.)

#include <cstdint>
#include <optional>

#include "bench/HeapAllocations.h"
#include "bench/Ratios.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "shooter/core/base/GameBehaviour.h"

namespace {

std::optional<double> g_allocationsPerCycle;  // of the bullet without children

// A bullet: a root with, when `children` is 2, a trail and a hit box below it.
engine::GameObject* MakeBullet(std::int64_t children) {
  engine::GameObject* bullet = engine::GameObject::Create("Bullet");
  if (children == 2) {
    engine::GameObject::Create("Trail", bullet);
    engine::GameObject::Create("HitBox", bullet);
  }
  return bullet;
}

void BM_PooledCycle(benchmark::State& state) {
  engine::test::ResetEngine();
  XGame::GameBehaviour::Clear();
  engine::GameObject* bullet = MakeBullet(state.range(0));
  XGame::GameBehaviour::PoolInit(bullet, 100);
  XGame::GameBehaviour::Destroy(XGame::GameBehaviour::Instantiate(bullet));  // the steady state
  long cycles = 0;
  const long before = bench::HeapAllocations();
  for (auto _ : state) {
    engine::GameObject* shot = XGame::GameBehaviour::Instantiate(bullet);
    benchmark::DoNotOptimize(shot);
    XGame::GameBehaviour::Destroy(shot);
    ++cycles;
  }
  const double perCycle = static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(cycles);
  state.counters["allocs_per_cycle"] = perCycle;
  if (state.range(0) == 0) g_allocationsPerCycle = perCycle;
  XGame::GameBehaviour::Clear();
  engine::World::DestroyAll();
}
BENCHMARK(BM_PooledCycle)->Arg(0)->Arg(2)->Iterations(100000);

void BM_EngineCycle(benchmark::State& state) {
  engine::test::ResetEngine();
  engine::GameObject* bullet = MakeBullet(state.range(0));
  for (auto _ : state) {
    engine::GameObject* shot = engine::Instantiate(bullet);
    benchmark::DoNotOptimize(shot);
    engine::World::DestroyImmediate(shot);
  }
  engine::World::DestroyAll();
}
BENCHMARK(BM_EngineCycle)->Arg(0)->Arg(2)->Iterations(100000);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        // Taking a waiting instance and giving it back costs a fraction of a copy.
        bench::Below("pooled cycle / engine copy and destroy, no children",
                     r.Ratio("BM_PooledCycle/0", "BM_EngineCycle/0"), 0.4),
        bench::Below("pooled cycle / engine copy and destroy, 2 children",
                     r.Ratio("BM_PooledCycle/2", "BM_EngineCycle/2"), 0.4),
        // The pool's steady state reuses what it has.
        bench::Below("heap allocations per pooled cycle, no children", g_allocationsPerCycle, 0.01),
    };
  });
}
