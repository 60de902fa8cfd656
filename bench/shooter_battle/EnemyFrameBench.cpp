// One frame of 300 enemies: each with its capsule and body on the enemy layer, its HP bar and
// its per-frame steps (the slow countdown, the hit flash routine, the contact window routine,
// the bar's fill change and late update), 100 of them touching the captain, so that their
// contact windows renew and hurt him.
// - BM_EnemyFrame: the whole frame (physics step, contacts and the enemies' steps);
// - BM_PhysicsOnlyFrame: the same scene with the enemy and bar components switched off, so
//   that only the physics step runs over the same colliders.
// Each is measured five times and the fastest counts. The table gives the ratio; the
// absolute frame time is in the benchmark lines above it.

#include <cstdint>

#include "bench/Ratios.h"
#include "bench/shooter_battle/BaseMonster.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/TestSupport.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/enemies/LayerMask.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/ui/OverheadLabels.h"
#include "shooter/core/base/GameBehaviour.h"

namespace {

constexpr int kEnemies = 300;
constexpr int kTouching = 100;
constexpr double kFrame = 0.02;

struct Scene {
  std::vector<XGame::Enemy*> enemies;
  std::vector<XGame::HPUI*> bars;
};

// The battle's layers, a captain at the origin and the enemies on a grid (the first
// kTouching of them around the captain).
Scene Build() {
  engine::test::ResetEngine();
  XGame::GameBehaviour::Clear();
  engine::GameObject::Create("PVPMgr")->AddComponent<XGame::PVPMgr>();
  auto* captain = engine::GameObject::Create("Leader");
  captain->layer = XGame::LayerMask::NameToLayer("Leader");
  auto* box = captain->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  box->SetSize({4, 2, 4});
  captain->AddComponent<XGame::Mover>();
  captain->AddComponent<XGame::Leader>();
  Scene scene;
  for (int i = 0; i < kEnemies; ++i) {
    auto* go = engine::GameObject::Create("Monster");
    go->layer = XGame::LayerMask::NameToLayer("Enemy");
    const bool touching = i < kTouching;
    go->transform().SetPosition(touching ? glm::vec3(0.01f * static_cast<float>(i % 10), 0, 0.01f * static_cast<float>(i / 10))
                                         : glm::vec3(10.0f + 3.0f * static_cast<float>(i % 20), 0, 3.0f * static_cast<float>(i / 20)));
    go->AddComponent<XGame::XEnemySync>()->id = i + 1;
    go->AddComponent<engine::CapsuleCollider>();
    go->AddComponent<engine::KinematicBody>();
    auto* enemy = go->AddComponent<bench::BaseMonster>();
    enemy->curHP = enemy->MaxHP = 1000000;
    enemy->touchDamage = 1;
    auto* barObject = engine::GameObject::Create("HPUI", go);
    auto* bar = barObject->AddComponent<XGame::HPUI>();
    bar->HPRImg = engine::GameObject::Create("red", barObject);
    bar->HPCutImg = engine::GameObject::Create("cut", barObject);
    bar->Init(1.0f);
    enemy->hpui = bar;
    enemy->Slow(10, 1e9f);
    scene.enemies.push_back(enemy);
    scene.bars.push_back(bar);
  }
  return scene;
}

void Run(benchmark::State& state, bool enemiesOn) {
  Scene scene = Build();
  if (!enemiesOn) {
    for (auto* e : scene.enemies) e->SetEnabled(false);
    for (auto* b : scene.bars) b->SetEnabled(false);
  }
  engine::test::RunFrames(3, kFrame);
  std::int64_t hit = 0;
  for (auto _ : state) {
    if (enemiesOn) {
      // Every enemy is hit once a frame: its flash and its bar's fill change.
      ++hit;
      for (std::size_t i = 0; i < scene.enemies.size(); ++i) {
        XGame::Enemy* e = scene.enemies[i];
        e->CurHP(e->curHP - 1);
        scene.bars[i]->SetHPPer(static_cast<float>(e->curHP) / static_cast<float>(e->MaxHP));
      }
    }
    engine::PlayerLoop::RunFrame(kFrame);
  }
  benchmark::DoNotOptimize(hit);
  engine::World::DestroyAll();
}

void BM_EnemyFrame(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_EnemyFrame)->Repetitions(5);

void BM_PhysicsOnlyFrame(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_PhysicsOnlyFrame)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        // The enemies' own steps stay well below the physics step over their colliders.
        bench::Below("frame of 300 enemies / physics step alone", r.Ratio("BM_EnemyFrame", "BM_PhysicsOnlyFrame"), 2.0),
    };
  });
}
