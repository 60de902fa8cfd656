// Area projectiles over a crowd, in the same run:
// - BM_RearmFrame: one frame of 200 lasting blast zones that re-arm every frame over 50
//   enemies (each re-arm switches the zone's sphere off and on, so the physics step reports
//   every enemy inside it afresh);
// - BM_QuietFrame: the same frame with zones whose interval never comes round.
// The table at the end gives the ratio and the enter events per second of the re-arming
// frame (counted on the enemies).

#include <cstdint>
#include <optional>

#include "bench/Ratios.h"
#include "bench/shooter_battle/BaseMonster.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/Physics.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/core/base/GameBehaviour.h"

namespace {

constexpr int kZones = 200;
constexpr int kEnemies = 50;
constexpr int kEnemyLayer = 9;
constexpr double kFrame = 0.02;

long g_enters = 0;
double last_enters_per_frame = 0;

// Counts the contacts that begin on its enemy.
class EnterCounter : public engine::Component, public engine::PhysicsReceiver {
 public:
  void OnTriggerEnter(engine::Collider&) override { ++g_enters; }
};

// 50 enemies on a 10 x 5 grid, 2 units apart, and 200 zones of radius 2.5 among them. Zones
// are of the enemy side, so the hit rule passes enemies by and the frame measures the
// contacts themselves.
void Build(float interval) {
  engine::test::ResetEngine();
  XGame::GameBehaviour::Clear();
  engine::Layers::SetName(kEnemyLayer, "Enemy");
  for (int i = 0; i < kEnemies; ++i) {
    auto* enemy = engine::GameObject::Create("Enemy");
    enemy->layer = kEnemyLayer;
    enemy->transform().SetPosition({static_cast<float>(i % 10) * 2, 0, static_cast<float>(i / 10) * 2});
    enemy->AddComponent<engine::BoxCollider>()->SetSize({1, 3, 1});
    enemy->AddComponent<bench::BaseMonster>();
    enemy->AddComponent<EnterCounter>();
  }
  for (int i = 0; i < kZones; ++i) {
    auto* go = engine::GameObject::Create("Zone");
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    sphere->isTrigger = true;
    sphere->SetRadius(2.5f);
    go->AddComponent<engine::KinematicBody>();
    auto* zone = go->AddComponent<XGame::BulletBomb>();
    zone->Duration = 1e6f;
    zone->DamageDelta = interval;
    const float x = static_cast<float>((i * 37) % 19), z = static_cast<float>((i * 53) % 9);
    zone->Init(nullptr, {x, 0, z}, {x, 0, z + 1}, 0, 1, 1);
  }
  engine::test::RunFrames(3, kFrame);
}

void BM_RearmFrame(benchmark::State& state) {
  Build(static_cast<float>(kFrame / 2));  // at least once every frame
  g_enters = 0;
  long frames = 0;
  for (auto _ : state) {
    engine::PlayerLoop::RunFrame(kFrame);
    ++frames;
  }
  last_enters_per_frame = static_cast<double>(g_enters) / static_cast<double>(frames);
  state.counters["enters_per_frame"] = last_enters_per_frame;
  engine::World::DestroyAll();
  XGame::GameBehaviour::Clear();
}
BENCHMARK(BM_RearmFrame)->Repetitions(5);

void BM_QuietFrame(benchmark::State& state) {
  Build(1e9f);
  for (auto _ : state) engine::PlayerLoop::RunFrame(kFrame);
  engine::World::DestroyAll();
  XGame::GameBehaviour::Clear();
}
BENCHMARK(BM_QuietFrame)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    const auto rearm = r.Seconds("BM_RearmFrame");
    std::optional<double> entersPerSecond;
    if (rearm && *rearm > 0) entersPerSecond = last_enters_per_frame / *rearm;
    return std::vector<bench::Goal>{
        // What the re-arms cost over the same frame without them (reported).
        bench::AtLeast("frame of 200 re-arming zones / the same without re-arms",
                       r.Ratio("BM_RearmFrame", "BM_QuietFrame"), 1.0),
        // Fresh contacts the re-arming frame delivers per second of its time (reported).
        bench::AtLeast("enter events per second while re-arming", entersPerSecond, 1.0, "/s"),
    };
  });
}
