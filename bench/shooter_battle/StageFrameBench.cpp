// The battle's hot path: one frame of a stage with 300 monsters chasing the captain through
// their navigation agents (the monster base with the shipped tables: rows, stats, the sight
// line, the agent's path) and 1,000 projectiles in flight (the projectile base).
// - BM_StageFrame: the whole frame (agents, physics step, the monsters' and shots' steps);
// - BM_StagePhysicsOnlyFrame: the same scene with the monsters, their agents and the shots
//   switched off, so that only the physics step runs over the same colliders.
// Each is measured five times and the fastest counts. The table gives the ratio; the
// absolute frame time (against the 33 ms frame) is in the benchmark lines above it.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/Ratios.h"
#include "bench/shooter_battle/ShippedTables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/enemies/LayerMask.h"
#include "shooter/battle/projectiles/BulletFY.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/data/GameData.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMonsters = 300;
constexpr int kShots = 1000;
constexpr double kFrame = 0.033;

struct Stage {
  std::vector<engine::Ref<XGame::Monster>> monsters;
  std::vector<engine::Ref<XGame::BulletFY>> shots;
};

// The captain stands south of the field the shots cross, so that none of them reaches him;
// the shots are of the enemies' side, so the hit rule passes the monsters by and every shot
// stays in flight for the whole run.
constexpr glm::vec3 kCaptain{0, 0, -70};

// The shipped tables, chapter 1 level 1.
void Tables(const fs::path& data) {
  bench::UseShippedTables(data);
  XGame::GameData::Chapter() = 1;
  XGame::GameData::ChapterLv() = 1;
}

// A 200 x 200 floor with its navigation mesh, the captain, the monsters on five rings 20 to
// 44 around him (their walk toward him lasts the whole run) and the shots in flight over the
// field.
Stage Build() {
  engine::test::ResetEngine();
  XGame::GameBehaviour::Clear();
  XGame::LayerMask::Install();
  auto* floor = engine::GameObject::Create("Floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
  floor->AddComponent<engine::NavSurface>()->Build();
  auto* pvp = engine::GameObject::Create("PVPMgr")->AddComponent<XGame::PVPMgr>();
  auto* captain = engine::GameObject::Create("Leader");
  captain->layer = XGame::LayerMask::NameToLayer("Leader");
  captain->transform().SetPosition(kCaptain);
  captain->AddComponent<engine::CapsuleCollider>();
  captain->AddComponent<engine::KinematicBody>();
  captain->AddComponent<XGame::Mover>();
  pvp->Leader = captain->AddComponent<XGame::Leader>();
  Stage stage;
  for (int i = 0; i < kMonsters; ++i) {
    auto* go = engine::GameObject::Create("Monster");
    go->layer = XGame::LayerMask::NameToLayer("Enemy");
    const float angle = 6.2831853f * static_cast<float>(i % 60) / 60.0f;
    const float radius = 20.0f + 6.0f * static_cast<float>(i / 60);
    go->transform().SetPosition(kCaptain + glm::vec3(radius * std::cos(angle), 0, radius * std::sin(angle)));
    go->AddComponent<engine::CapsuleCollider>();
    go->AddComponent<engine::KinematicBody>();
    auto* monster = go->AddComponent<XGame::Monster>();
    monster->CfgID = 1;
    monster->ActStop = XGame::LayerMask::GetMask({"Wall"});
    stage.monsters.push_back(monster);
  }
  for (int i = 0; i < kShots; ++i) {
    auto* go = engine::GameObject::Create("Shot");
    go->layer = XGame::LayerMask::NameToLayer("Bullet");
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    sphere->isTrigger = true;
    sphere->SetRadius(0.3f);
    go->AddComponent<engine::KinematicBody>();
    auto* shot = go->AddComponent<XGame::BulletFY>();
    shot->MoveDelay = 0;
    // A 40 x 25 grid, 2.5 apart, each shot slowly crossing the field.
    const glm::vec3 from{2.5f * static_cast<float>(i % 40) - 50.0f, 1, 2.5f * static_cast<float>(i / 40) - 31.0f};
    shot->Init(nullptr, from, from + glm::vec3(i % 2 ? 30.0f : -30.0f, 0, 7.0f), 10, 0.001f, 1);
    stage.shots.push_back(shot);
  }
  return stage;
}

void Run(benchmark::State& state, bool gameOn) {
  const fs::path data = fs::temp_directory_path() / ("bench-stage-frame-" + std::to_string(::getpid()));
  Tables(data);
  Stage stage = Build();
  // The monsters' first frame makes their agents.
  engine::test::RunFrames(3, kFrame);
  if (!gameOn) {
    for (const auto& m : stage.monsters) {
      if (!m) continue;
      m->SetEnabled(false);
      if (auto* agent = m->gameObject()->GetComponent<engine::NavAgent>()) agent->SetEnabled(false);
    }
    for (const auto& s : stage.shots) {
      if (s) s->SetEnabled(false);
    }
  }
  for (auto _ : state) engine::PlayerLoop::RunFrame(kFrame);
  // Both frames measured the whole crowd.
  const auto alive = [](const auto& list) {
    return std::count_if(list.begin(), list.end(), [](const auto& r) { return static_cast<bool>(r); });
  };
  if (alive(stage.monsters) != kMonsters || alive(stage.shots) != kShots) state.SkipWithError("a monster or a shot left");
  engine::World::DestroyAll();
  std::error_code ec;
  fs::remove_all(data, ec);
}

void BM_StageFrame(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_StageFrame)->Repetitions(5);

void BM_StagePhysicsOnlyFrame(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_StagePhysicsOnlyFrame)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("stage frame of 300 monsters and 1,000 shots / physics step alone",
                     r.Ratio("BM_StageFrame", "BM_StagePhysicsOnlyFrame"), 5.0),
    };
  });
}
