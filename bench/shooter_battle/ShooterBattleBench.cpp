// The battle's object pool (GameBehaviour): one shot of a pooled bullet template taken and
// given back, against the engine's own copy and destruction of the same template. The
// argument is the bullet's number of child objects (0, or a trail and a hit box).
// - BM_PooledCycle: Instantiate and Destroy through a pool of capacity 100 in its steady
//   state (one instance cycling); it also counts the heap allocations per cycle;
// - BM_EngineCycle: engine::Instantiate and World::DestroyImmediate of the same template.
// - BM_BattleResourcesCycle: the same cycle of a boss bullet made through
//   BattleResources::BulletInsBoss (its path built and looked up in the scene's cache at
//   every shot) against BM_PooledCycle/0, where the caller holds the template; the template
//   comes from test content served on loopback, loaded once before the timing; it also
//   counts the heap allocations per cycle.
// The table at the end gives the ratio and the allocations from this run. (The engine's
// SetActive of an object with children takes one snapshot of them on the heap, so the
// bullet with children allocates twice per cycle: at its activation and its deactivation.)

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "bench/HeapAllocations.h"
#include "bench/Ratios.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/core/base/GameBehaviour.h"

namespace {

std::optional<double> g_allocationsPerCycle;  // of the bullet without children
std::optional<double> g_resourcesAllocationsPerCycle;  // of the cycle through BattleResources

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

namespace fs = std::filesystem;

// A content catalog with the boss bullet "Bullets/Boss/12_2" (a single object), built with
// mkcontent into a temporary folder and served on loopback.
struct BulletContent {
  BulletContent() {
    root = fs::temp_directory_path() / ("trevik-battle-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "battle");
    std::ofstream(root / "assets" / "content.json")
        << R"({"id":"bench","bundles":[{"name":"battle","assets":[)"
        << R"({"address":"Assets/DynamicAssets/Bullets/Boss/12_2.vorm","file":"bullet.json","type":"template"}]}]})";
    std::ofstream(root / "assets" / "battle" / "bullet.json") << R"({"name":"Bullet"})";
    const std::string command = std::string(MKCONTENT_EXE) + " " + (root / "assets").string() + " " +
                                (root / "site").string() + " > /dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    server = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
    engine::ContentSystem::settings().cacheFolder = root / "cache";
    auto catalog = engine::ContentSystem::LoadContentCatalogAsync(server->Url("/catalog.json"));
    if (!catalog.WaitForCompletion() || catalog.Status() != engine::AsyncOperationStatus::Succeeded) std::abort();
  }
  ~BulletContent() {
    engine::ContentSystem::Shutdown();
    server.reset();
    fs::remove_all(root);
  }
  fs::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> server;
};

void BM_BattleResourcesCycle(benchmark::State& state) {
  engine::test::ResetEngine();
  XGame::GameBehaviour::Clear();
  const BulletContent content;
  auto* resources = engine::GameObject::Create("Battle")->AddComponent<XGame::BattleResources>();
  XGame::GameBehaviour::Destroy(resources->BulletInsBoss(12, 2));  // loaded, pooled, steady state
  if (resources->LoadCount() != 1) std::abort();
  long cycles = 0;
  const long before = bench::HeapAllocations();
  for (auto _ : state) {
    engine::GameObject* shot = resources->BulletInsBoss(12, 2);
    benchmark::DoNotOptimize(shot);
    XGame::GameBehaviour::Destroy(shot);
    ++cycles;
  }
  const double perCycle = static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(cycles);
  state.counters["allocs_per_cycle"] = perCycle;
  g_resourcesAllocationsPerCycle = perCycle;
  XGame::GameBehaviour::Clear();
  engine::World::DestroyAll();
}
BENCHMARK(BM_BattleResourcesCycle)->Iterations(100000);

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
        // Building the path and looking it up at every shot stays within a small factor of
        // the cycle of a template the caller holds.
        bench::Below("BulletInsBoss cycle / pooled cycle of a held template",
                     r.Ratio("BM_BattleResourcesCycle", "BM_PooledCycle/0"), 3.0),
        // The path is built in a reused buffer, so a shot allocates nothing either.
        bench::Below("heap allocations per BulletInsBoss cycle", g_resourcesAllocationsPerCycle, 0.01),
    };
  });
}
