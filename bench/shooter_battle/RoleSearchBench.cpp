// The chicks' target search, in the same run:
// - BM_SearchWithSight: one round of searches (what a squad does every 0.5 s) of 30 chicks
//   over 100 enemies, each candidate's sight line cast against a field of walls;
// - BM_SearchNoSight: the same round with the sight test answering "clear" at once.
// The table at the end gives the ratio and the cost of one round.

#include <memory>
#include <optional>
#include <vector>

#include "bench/Ratios.h"
#include "bench/shooter_battle/BaseMonster.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/team/Role.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/data/GameData.h"

namespace {

constexpr int kChicks = 30;
constexpr int kEnemies = 100;
constexpr int kWalls = 20;
constexpr int kEnemyLayer = 9;
constexpr int kWallLayer = 10;

// A chick whose sight test is stubbed when asked.
class BenchRole : public XGame::Role {
 public:
  bool stub = false;

 protected:
  bool LineClear(const glm::vec3& from, const glm::vec3& to) const override {
    return stub || Role::LineClear(from, to);
  }
};

std::vector<BenchRole*> Build(bool stub) {
  engine::test::ResetEngine();
  XGame::GameBehaviour::Clear();
  engine::Layers::SetName(kEnemyLayer, "Enemy");
  engine::Layers::SetName(kWallLayer, "Obt");
  auto* mgr = engine::GameObject::Create("PVPMgr")->AddComponent<XGame::PVPMgr>();
  for (int i = 0; i < kEnemies; ++i) {
    auto* enemy = engine::GameObject::Create("Enemy");
    enemy->layer = kEnemyLayer;
    enemy->transform().SetPosition({static_cast<float>(i % 10) * 3 - 15, 0, static_cast<float>(i / 10) * 3 + 5});
    enemy->AddComponent<engine::BoxCollider>()->SetSize({1, 3, 1});
    mgr->Enemys.emplace_back(enemy->AddComponent<bench::BaseMonster>());
  }
  for (int i = 0; i < kWalls; ++i) {
    auto* wall = engine::GameObject::Create("Wall");
    wall->layer = kWallLayer;
    wall->transform().SetPosition({static_cast<float>((i * 7) % 30) - 15, 1, static_cast<float>((i * 11) % 30) + 4});
    wall->AddComponent<engine::BoxCollider>()->SetSize({2, 3, 0.5f});
  }
  // One roles row (reach 40) for every chick, of quality 1.
  XGame::GameData::AllMember()[0].Quality = 1;
  auto row = std::make_shared<Config::roles::Record>();
  row->add_attack_range(40);
  row->add_add_range(0);
  std::vector<BenchRole*> chicks;
  for (int i = 0; i < kChicks; ++i) {
    auto* go = engine::GameObject::Create("Chick");
    go->transform().SetPosition({static_cast<float>(i % 6) - 3, 0, -static_cast<float>(i / 6)});
    auto* chick = go->AddComponent<BenchRole>();
    chick->ActStop = 1 << kWallLayer;
    chick->stub = stub;
    chick->CfgRd = row;
    chicks.push_back(chick);
  }
  engine::test::RunFrames(1, 0.02);  // physics settles the colliders
  for (auto* chick : chicks) chick->CfgRd = row;  // (the start looked the row up by id)
  return chicks;
}

void Round(benchmark::State& state, bool stub) {
  const auto chicks = Build(stub);
  for (auto _ : state) {
    for (auto* chick : chicks) chick->Search();
  }
  engine::World::DestroyAll();
  XGame::GameBehaviour::Clear();
}

void BM_SearchWithSight(benchmark::State& state) { Round(state, false); }
BENCHMARK(BM_SearchWithSight)->Repetitions(5);

void BM_SearchNoSight(benchmark::State& state) { Round(state, true); }
BENCHMARK(BM_SearchNoSight)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    std::optional<double> perRound;
    if (const auto s = r.Seconds("BM_SearchWithSight")) perRound = *s * 1e6;
    return std::vector<bench::Goal>{
        // What the sight lines cost over the same search without them (reported).
        bench::AtLeast("30 chicks x 100 enemies with sight lines / without", r.Ratio("BM_SearchWithSight", "BM_SearchNoSight"), 1.0),
        // One round is what the squad spends every 0.5 s (reported).
        bench::AtLeast("one round of searches (every 0.5 s)", perRound, 0.0, "us"),
    };
  });
}
