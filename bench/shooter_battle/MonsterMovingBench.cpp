// The monsters' movement routine on a navigation mesh (an open field of 80 × 80 with a wall):
// - BM_MovingFrame: one frame of 300 monsters running their movement routine, a third each
//   roaming, chasing the captain and standing, each handing its agent a destination every
//   frame;
// - BM_AgentsOnlyFrame: the same 300 agents, their destinations set once, so that only the
//   navigation layer's own frame runs;
// - BM_EscapeWorstCase: one frame of a single monster whose escape search uses all of its
//   100 tries, because no point of the field lies as far from the captain as it must run;
//   the slower of two escape distances counts.
// Each is measured five times and the fastest counts. The table gives the ratio and the
// escape search as a share of a 33 ms frame.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <memory>
#include <vector>

#include "bench/Ratios.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/TestSupport.h"
#include "engine/navigation/NavMesh.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/base/GameBehaviour.h"

namespace {

constexpr int kMonsters = 300;
constexpr double kFrame = 0.02;
constexpr double kBudget = 0.033;

// A monster set up as its start does, without the tables: the agent, the speed and the
// movement routine (or, for the baseline, a destination set once).
class MovingMonster : public XGame::Monster {
 public:
  bool routine = true;
  glm::vec3 once{0.0f};
  void Start() override {
    StartEnemy();
    origin = transform().position();
    nma = gameObject()->AddComponent<engine::NavAgent>();
    nma->angularSpeed = 360.0f;
    nma->radius = 0.5f;
    nma->acceleration = 100.0f;
    moveSpeed = 3.0f;
    nma->speed = moveSpeed;
    if (routine) {
      StartCoroutine(IMoving());
    } else {
      nma->SetDestination(once);
    }
  }
  void Update() override { UpdateEnemy(); }
};

void Field(float half) {
  const std::vector<engine::NavGeometry> ground = {
      engine::BoxGeometry({-half, -1, -half}, {half, 0, half}),
      engine::BoxGeometry({-1, 0, -10}, {1, 2, 10}, engine::NavArea::NotWalkable)};
  engine::NavMesh::Install(engine::World::ActiveScene(), engine::NavMesh::Build({}, ground));
}

XGame::Leader* Captain(const glm::vec3& at) {
  auto* pvp = engine::GameObject::Create("PVPMgr")->AddComponent<XGame::PVPMgr>();
  auto* captain = engine::GameObject::Create("Leader");
  captain->transform().SetPosition(at);
  captain->AddComponent<XGame::Mover>();
  pvp->Leader = captain->AddComponent<XGame::Leader>();
  return pvp->Leader.get();
}

void Crowd(benchmark::State& state, bool routines) {
  engine::test::ResetEngine();
  XGame::GameBehaviour::Clear();
  XGame::Random::Seed(11);
  Field(40.0f);
  XGame::Leader* captain = Captain(glm::vec3(20.0f, 0.0f, 0.0f));
  for (int i = 0; i < kMonsters; ++i) {
    auto* go = engine::GameObject::Create("Monster");
    go->transform().SetPosition(glm::vec3(-36.0f + 4.0f * static_cast<float>(i % 18), 0, -36.0f + 4.0f * static_cast<float>(i / 18)));
    auto* m = go->AddComponent<MovingMonster>();
    m->routine = routines;
    switch (i % 3) {
      case 0:  // roaming
        m->PatrolRadius = 6.0f;
        m->once = go->transform().position() + glm::vec3(4.0f, 0.0f, 0.0f);
        break;
      case 1:  // chasing
        m->TrackPlayer = true;
        m->Target = captain->gameObject();
        m->once = captain->transform().position();
        break;
      default:  // standing
        m->once = go->transform().position();
        break;
    }
  }
  engine::test::RunFrames(3, kFrame);
  for (auto _ : state) engine::PlayerLoop::RunFrame(kFrame);
  engine::World::DestroyAll();
}

void BM_MovingFrame(benchmark::State& state) { Crowd(state, true); }
BENCHMARK(BM_MovingFrame)->Repetitions(5);

void BM_AgentsOnlyFrame(benchmark::State& state) { Crowd(state, false); }
BENCHMARK(BM_AgentsOnlyFrame)->Repetitions(5);

void BM_EscapeWorstCase(benchmark::State& state) {
  engine::test::ResetEngine();
  XGame::GameBehaviour::Clear();
  XGame::Random::Seed(11);
  Field(15.0f);
  Captain(glm::vec3(0.0f, 0.0f, 5.0f));
  auto* go = engine::GameObject::Create("Monster");
  go->transform().SetPosition(glm::vec3(5.0f, 0.0f, 5.0f));
  auto* m = go->AddComponent<MovingMonster>();
  auto row = std::make_shared<Config::monsters::Record>();
  row->set_escape_dis(static_cast<float>(state.range(0)));  // no point of the field lies that far from the captain
  m->CfgRd(row);
  engine::test::RunFrames(1, kFrame);
  for (auto _ : state) {
    m->escapeDur = 10.0f;
    m->tpos = go->transform().position();
    engine::PlayerLoop::RunFrame(kFrame);
  }
  engine::World::DestroyAll();
}
// An escape distance just beyond the field (most draws land on it, each try ends at its first
// reachable point) and one far beyond it (most draws miss it, most tries use all 101 draws).
BENCHMARK(BM_EscapeWorstCase)->Arg(30)->Arg(200)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    const auto near = r.Seconds("BM_EscapeWorstCase/30"), far = r.Seconds("BM_EscapeWorstCase/200");
    const auto escape = near && far ? std::optional<double>(std::max(*near, *far)) : std::nullopt;
    return std::vector<bench::Goal>{
        bench::Below("frame of 300 moving monsters / agents alone", r.Ratio("BM_MovingFrame", "BM_AgentsOnlyFrame"), 1.5),
        bench::Below("worst escape search / 33 ms frame", escape ? std::optional<double>(*escape / kBudget) : std::nullopt,
                     1.0),
    };
  });
}
