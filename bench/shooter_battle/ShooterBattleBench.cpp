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
// - BM_ProjectileFrame: one frame of 1,000 live feather shots (each a forward step and the
//   out-of-map check against the battle controller's recorded captain position), against
//   BM_BareFrame, 1,000 bare components moving their transform by the same step (each
//   measured five times, the fastest counts, as frames of a loaded machine scatter);
// - BM_PlainHits: 1,000 plain-hit contacts of shots with monsters through the whole hit rule
//   (settings row, statuses, bonuses, a draw, the enemy's HP, the "p5" report), against
//   BM_FilteredHits, the same contacts with each monster already hit (stopped at the hit
//   list).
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
#include "bench/shooter_battle/BaseMonster.h"
#include "bench/shooter_battle/ShippedTables.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/projectiles/BulletFY.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/records/FrameRecords.h"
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

constexpr int kShots = 1000;
constexpr double kFrame = 0.02;

// Moves its object as a feather shot does, without anything else.
class Bare : public engine::Component {
 public:
  float moveSpeed = 20;
  void Update() override {
    transform().Translate(transform().forward() * moveSpeed * static_cast<float>(engine::Time::deltaTime()));
  }
};

void BM_ProjectileFrame(benchmark::State& state) {
  engine::test::ResetEngine();
  engine::GameObject::Create("PVPMgr")->AddComponent<XGame::PVPMgr>();
  for (int i = 0; i < kShots; ++i) {
    auto* shot = engine::GameObject::Create("Feather")->AddComponent<XGame::BulletFY>();
    shot->MoveDelay = 0;
    shot->Init(nullptr, {0, 1, 0}, {static_cast<float>(i % 7), 1, 10}, 10, 0.001f, 0);
  }
  engine::test::RunFrames(2, kFrame);
  for (auto _ : state) engine::PlayerLoop::RunFrame(kFrame);
  engine::World::DestroyAll();
}
BENCHMARK(BM_ProjectileFrame)->Repetitions(5);

void BM_BareFrame(benchmark::State& state) {
  engine::test::ResetEngine();
  for (int i = 0; i < kShots; ++i) {
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<Bare>();
    bare->moveSpeed = 0.001f;
    bare->transform().LookAt({static_cast<float>(i % 7), 1, 10});
  }
  engine::test::RunFrames(2, kFrame);
  for (auto _ : state) engine::PlayerLoop::RunFrame(kFrame);
  engine::World::DestroyAll();
}
BENCHMARK(BM_BareFrame)->Repetitions(5);

// The streamer's frame commands, dropped.
struct DropFrames : XGame::IFrameHook {
  bool HasAnchorModel() const override { return false; }
  void SendCmd(std::unique_ptr<XGame::XServerData::FrameCmd>) override {}
  void Sync() override {}
  void AddItems(const std::vector<XGame::QueryItem>&, const std::vector<XGame::QueryItem>&) override {}
  void SetQueueLength(std::int32_t) override {}
  std::int32_t ViewerMonsterCount() const override { return 0; }
  std::int32_t ViewerPropCount() const override { return 0; }
  void OnFrame(const XGame::NotifyFrameSync&) override {}
  XGame::IFrameEnemy* GetEnemySync(std::int64_t) override { return nullptr; }
  void AddTeJi(std::int32_t, float, bool) override {}
};

// 1,000 contacts of shots with monsters; `filtered`: each monster already in its shot's hits.
void Hits(benchmark::State& state, bool filtered) {
  engine::test::ResetEngine();
  engine::Log::SetStderrSink(false);
  DropFrames frames;
  XGame::LiveHooks::SetFrame(&frames);
  // The shipped tables and a fresh player data model, as in a battle.
  const fs::path data = fs::temp_directory_path() / ("bench-battle-hits-" + std::to_string(::getpid()));
  bench::UseShippedTables(data);
  engine::Layers::SetName(9, "Enemy");
  // 1,000 shots, each touching its own monster.
  std::vector<std::pair<XGame::Bullet*, engine::Collider*>> contacts;
  for (int i = 0; i < kShots; ++i) {
    auto* go = engine::GameObject::Create("Monster");
    go->layer = 9;
    auto* collider = go->AddComponent<engine::BoxCollider>();
    auto* m = go->AddComponent<bench::BaseMonster>();
    m->MaxHP = m->curHP = 1'000'000'000;
    go->AddComponent<XGame::XEnemySync>();
    auto* shot = engine::GameObject::Create("Shot")->AddComponent<XGame::Bullet>();
    shot->m_damage = 1;
    shot->hits.emplace_back(go);
    contacts.emplace_back(shot, collider);
  }
  for (auto _ : state) {
    for (auto& [shot, collider] : contacts) {
      if (!filtered) shot->hits.clear();
      shot->Hit(*collider);
    }
  }
  XGame::LiveHooks::SetFrame(nullptr);
  engine::World::DestroyAll();
  XGame::MainContainer::ResetForTesting();
  XGame::CfgMgr::ResetForTesting();
  fs::remove_all(data);
}
void BM_PlainHits(benchmark::State& state) { Hits(state, false); }
void BM_FilteredHits(benchmark::State& state) { Hits(state, true); }
BENCHMARK(BM_PlainHits);
BENCHMARK(BM_FilteredHits);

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
        // A frame of live projectiles costs at most twice bare movers doing the same step.
        bench::Below("frame of 1,000 projectiles / 1,000 bare movers", r.Ratio("BM_ProjectileFrame", "BM_BareFrame"), 2.0),
        // The whole hit rule against a contact stopped at the hit list (reported), and its
        // share of a 33 ms frame.
        bench::AtLeast("1,000 plain hits / 1,000 filtered contacts", r.Ratio("BM_PlainHits", "BM_FilteredHits"), 1.0),
        bench::Below("1,000 plain hits, share of a 33 ms frame",
                     r.Seconds("BM_PlainHits") ? std::optional<double>(*r.Seconds("BM_PlainHits") / 0.033) : std::nullopt,
                     1.0),
    };
  });
}
