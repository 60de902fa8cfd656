// The turrets and volley shooters (30 to 60) and the walking kinds 16 to 21, on real rows,
// projectile templates served by the content system, the physics step, scripted animation
// clips and live sound: the pinned spot, the attack triggers, the alternating spin, the
// spinning sprays, the homing, lined-up and spreading volleys, the shoot-and-flee and the
// lobbed bomb. Frames of 0.033 s.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/KinematicBody.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/monsters/Attackers.h"
#include "shooter/battle/enemies/monsters/Turrets.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/battle/tests/MonsterKindSupport.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/DynamicDifficalData.h"
#include "shooter/core/data/GameData.h"

namespace XGame {
namespace {

using engine::GameObject;
using nlohmann::json;

std::string Bullet(const char* type) { return testing::BulletDoc(type); }

float Yaw(const glm::vec3& f) { return glm::degrees(std::atan2(f.x, f.z)); }

class MonsterVolleyTest : public testing::MonsterKindTest {
 protected:
  std::map<std::string, std::string> Templates() const override {
    std::map<std::string, std::string> out = {
        {"Common/circle", R"({"name": "circle", "children": [{"name": "ring"}]})"},
        {"Common/line", R"({"name": "line", "children": [{"name": "bar"}]})"},
    };
    for (int id : {51, 54, 55, 58, 60, 61, 20}) out["Bullets/Monster/" + std::to_string(id)] = Bullet("BulletHit");
    for (int id : {57, 19}) out["Bullets/Monster/" + std::to_string(id)] = Bullet("BulletTurn");
    out["Bullets/Monster/48"] = Bullet("BulletHold");
    out["Bullets/Monster/59"] = Bullet("BulletRef");
    out["Bullets/Monster/21"] = Bullet("BulletArcBomb");
    return out;
  }
  std::vector<std::string> Clips() const override { return {Monster21::kDieClip, Monster21::kSpitClip}; }
  void Tables() override {
    Table<Config::settings>("records { id: 1 crit_rate: 0 crit_damage: 100 touch_delta: 0.3 }\n");
    std::string rows, stats;
    for (int id : {16, 17, 18, 19, 20, 21, 30, 33, 36, 39, 42, 45, 48, 51, 54, 55, 57, 58, 59, 60, 61}) {
      std::map<std::string, std::string> row = {
          {"move_speed", "0"},        {"max_cd", "2"},          {"view_range", "12"},
          {"attack_range", "8"},      {"bullet_speed", "10"},   {"bomb_range", "4"},
          {"cast_dur", "1"},          {"damage_dur", "1"},      {"bullet_rotate_speed", "90"},
          {"bullet_cnt", "3"},        {"bullet_interval", "0.2"}, {"bullet_group", "2"},
          {"group_interval", "0.1"},  {"group_batch", "2"},     {"batch_interval", "0.3"},
          {"bullet_follow_dur", "1.5"}, {"bullet_jumps", "2"},  {"bullet_spacing", "1"}};
      if (id == 58 || id == 59) row["lock_dur"] = "0.5", row["cast_dur"] = "1.5";
      if (id == 60) row["bullet_interval"] = "0";
      // Bad input: no groups, a negative interval.
      if (id == 55) row["bullet_group"] = "0", row["batch_interval"] = "-1";
      if (id == 57) row["bullet_rotate_speed"] = "120";
      if (id == 20) row["escape_dis"] = "6";  // flight toward a point that keeps it fleeing
      rows += "records { id: " + std::to_string(id);
      for (const auto& [column, value] : row) rows += " " + column + ": " + value;
      rows += " }\n";
    }
    // The stats are read by position: one row for every id up to the last.
    for (int id = 1; id <= 61; ++id) {
      stats += "records { id: " + std::to_string(id) + " max_hp: [1000, 1000] damage: [5, 5] touch_damage: [7, 7] }\n";
    }
    Table<Config::monsters>(rows);
    Table<Config::monsters1>(stats);
  }
};

// Pinned kinds stand on the spot they started on, every physics step, alive or dead; only
// the spraying ones can be stunned.
TEST_F(MonsterVolleyTest, PinnedKindsKeepTheirSpotAliveOrDeadAndOnlySprayersCanBeStunned) {
  struct Kind {
    std::function<Monster*()> make;
    bool immune;
  };
  const glm::vec3 o(3, 0, 3);
  const std::vector<Kind> kinds = {
      {[&] { return Unit<Monster30>(30, o); }, true}, {[&] { return Unit<Monster33>(33, o); }, true},
      {[&] { return Unit<Monster36>(36, o); }, true}, {[&] { return Unit<Monster39>(39, o); }, true},
      {[&] { return Unit<Monster42>(42, o); }, true}, {[&] { return Unit<Monster51>(51, o); }, true},
      {[&] { return Unit<Monster54>(54, o); }, true}, {[&] { return Unit<Monster45>(45, o); }, false},
      {[&] { return Unit<Monster48>(48, o); }, false},
  };
  for (const auto& kind : kinds) {
    Monster* m = kind.make();
    SCOPED_TRACE(m->CfgID);
    Run(1);
    EXPECT_EQ(m->noDizzy, kind.immune);
    m->Dizzy(1);
    EXPECT_EQ(m->dizzyDur > 0.0f, !kind.immune);
    m->gameObject()->transform().SetPosition({5, 0, 6});  // pushed away
    Run(1);
    EXPECT_EQ(m->gameObject()->transform().position(), o);
    m->CurHP(0);
    Run(1);
    ASSERT_TRUE(m->Died);
    m->gameObject()->transform().SetPosition({-2, 0, 1});
    Run(1);
    EXPECT_EQ(m->gameObject()->transform().position(), o);
    engine::World::Destroy(m->gameObject());
    Run(1);
  }
}

// The trigger: not stunned, the cooldown exactly 0, the target strictly inside the range and
// no attack running; each trigger starts its routine once (16 and 18 start their fire clip).
// The navigation agent walks the turret off its spot after each frame's update; every physics
// step puts it back.
TEST_F(MonsterVolleyTest, TheAgentsPushIsUndoneEveryPhysicsStep) {
  const std::vector<engine::NavGeometry> floor = {engine::BoxGeometry({-10, -1, -10}, {10, 0, 10})};
  auto mesh = engine::NavMesh::Build({}, floor);
  ASSERT_TRUE(mesh);
  engine::NavMesh::Install(engine::World::ActiveScene(), mesh);
  auto* unit = Unit<Monster30>(30, {3, 0, 3});
  Run(1);
  ASSERT_TRUE(unit->nma);
  const glm::vec3 o = unit->o;  // where the agent stood it on the mesh
  EXPECT_NEAR(glm::distance(o, glm::vec3(3, 0, 3)), 0, 0.2f);
  bool pushed = false;
  float drift = 0;
  engine::Connection afterNav = engine::PlayerLoop::stage(engine::PlayerLoop::Stage::AfterUpdate).Connect([&] {
    pushed = pushed || glm::distance(unit->gameObject()->transform().position(), o) > 0.01f;
  });
  engine::Connection afterStep = engine::PlayerLoop::stage(engine::PlayerLoop::Stage::AfterFixedUpdate).Connect([&] {
    drift = std::max(drift, glm::distance(unit->gameObject()->transform().position(), o));
  });
  for (int i = 0; i < 20; ++i) {
    unit->nma->speed = 3;
    unit->nma->stopped = false;
    unit->nma->SetDestination({-5, 0, 3});
    Run(1);
  }
  EXPECT_TRUE(pushed);
  EXPECT_EQ(drift, 0.0f);
}

TEST_F(MonsterVolleyTest, TriggersNeedEveryConditionAndStartTheirRoutineOnce) {
  struct Kind {
    std::function<Monster*()> make;
    std::vector<std::string> routines;  // empty: the fire clip starts
  };
  const std::vector<Kind> kinds = {
      {[this] { return Unit<Monster30>(30); }, {"Monster30.IFire@30"}},
      {[this] { return Unit<Monster33>(33); }, {"Monster33.IFire@33"}},
      {[this] { return Unit<Monster36>(36); }, {"Monster36.IFire@36"}},
      {[this] { return Unit<Monster39>(39); }, {"Monster39.IFire@39"}},  // the spin comes with the rise
      {[this] { return Unit<Monster42>(42); }, {"Monster42.IFire@42"}},
      {[this] { return Unit<Monster45>(45); }, {"Monster45.IAttack@45"}},
      {[this] { return Unit<Monster16>(16); }, {}},
      {[this] { return Unit<Monster17>(17); }, {"Monster17.IFire@17"}},
      {[this] { return Unit<Monster18>(18); }, {}},
      {[this] { return Unit<Monster21>(21); }, {"Monster21.IAttack@21"}},
  };
  enum class Spoil { None, Dizzy, Cooling, AtRange, Attacking };
  Lead({0, 0, 0});
  for (const auto& kind : kinds) {
    for (Spoil spoil : {Spoil::None, Spoil::Dizzy, Spoil::Cooling, Spoil::AtRange, Spoil::Attacking}) {
      Monster* m = kind.make();
      SCOPED_TRACE(std::to_string(m->CfgID) + " " + std::to_string(static_cast<int>(spoil)));
      m->gameObject()->transform().SetPosition({0, 0, spoil == Spoil::AtRange ? 8.0f : 6.0f});
      Run(1);
      ASSERT_TRUE(m->Target);
      m->curCD = spoil == Spoil::Cooling ? 0.5f : 0.0f;
      if (spoil == Spoil::Dizzy) m->dizzyDur = 1;
      if (spoil == Spoil::Attacking) m->attacking = true;
      starts.clear();
      Run(1);
      const bool expected = spoil == Spoil::None;
      if (kind.routines.empty()) {
        EXPECT_EQ(State(*m) == "Fire", expected);
        EXPECT_EQ(m->attacking, expected || spoil == Spoil::Attacking);
      } else {
        for (const auto& r : kind.routines) EXPECT_EQ(Started(r), expected ? 1 : 0) << r;
        EXPECT_EQ(starts.size(), expected ? kind.routines.size() : 0u);
      }
      engine::World::Destroy(m->gameObject());
      Run(1);
    }
  }
}

TEST_F(MonsterVolleyTest, FireEventsStartTheChannelAndTheBurstUnlessStunnedFirst) {
  Lead({0, 0, 4});
  auto* channel = Unit<Monster16>(16);
  channel->FireSound = "hit";
  channel->PreFireFx = Template({{"name", "prefire"}});
  auto* burst = Unit<Monster18>(18, {2, 0, 0});
  Step(1);
  channel->curCD = 0;
  burst->curCD = 0;
  Step(1);
  channel->curCD = 5;  // no second trigger once the routine has ended
  burst->curCD = 5;
  auto fx = Live<AutoDestroy>();
  ASSERT_EQ(fx.size(), 1u);  // the pre-fire effect at the fire point
  EXPECT_FLOAT_EQ(fx[0]->Duration, 2);
  EXPECT_EQ(fx[0]->gameObject()->transform().position(), channel->FirePoint->transform().position());
  StepFor(0.15);
  EXPECT_EQ(Started("Monster16.IFire@16"), 1);
  EXPECT_EQ(Started("Monster18.IFire@18"), 1);
  EXPECT_EQ(Played("hit"), 1);

  // Stunned before the clip's event: no channel, and the attack is over.
  auto* stunned = Unit<Monster16>(16, {-2, 0, 0});
  Run(1);
  stunned->curCD = 0;
  Run(1);
  ASSERT_TRUE(stunned->attacking);
  stunned->Dizzy(1);
  starts.clear();
  stunned->Fire();
  EXPECT_FALSE(stunned->attacking);
  EXPECT_TRUE(starts.empty());
}

TEST_F(MonsterVolleyTest, AnAlternatingTurretReversesItsSpinEveryBatchAndPausesBetween) {
  Lead({5, 0, 0});  // beside the fire lines
  auto* unit = Unit<Monster51>(51, {0, 0, 0}, 2);
  unit->FirePoint2 = points[1];
  Run(1);
  unit->curCD = 0;
  std::vector<int> signs;
  std::vector<float> yaws;
  std::vector<BulletHit*> shots;
  for (int i = 0; i < 40; ++i) {
    for (BulletHit* shot : Collect<BulletHit>(1)) {
      if (std::find(shots.begin(), shots.end(), shot) == shots.end()) shots.push_back(shot);
    }
    signs.push_back(unit->rs);
    yaws.push_back(Yaw(unit->gameObject()->transform().forward()));
  }
  // Batch 0 (two groups 0.1 s apart: 4 frames each) spins one way, the pause (0.3 s: 10
  // frames) holds, batch 1 spins back.
  const auto first = std::find(signs.begin(), signs.end(), -1) - signs.begin();
  ASSERT_LT(first, 40);
  const auto turning = std::count(signs.begin(), signs.begin() + first, 1);
  EXPECT_EQ(turning, 8);
  EXPECT_EQ(std::count(signs.begin(), signs.begin() + first, 0), 10);
  EXPECT_EQ(std::count(signs.begin(), signs.end(), -1), 8);
  // While it attacks only the spin turns it (the base turns it toward the target only when
  // idle).
  const auto last = signs.rend() - std::find(signs.rbegin(), signs.rend(), -1) - 1;
  const float peak = yaws[first - 1] - yaws[0];
  EXPECT_NEAR(peak, 90 * kFrame * static_cast<double>(turning), 3.5);
  EXPECT_NEAR(yaws[first - 1], yaws[first - 2], 1e-3);  // still during the pause
  EXPECT_NEAR(yaws[last], yaws[0], 3.5);
  EXPECT_FALSE(unit->attacking);
  EXPECT_TRUE(unit->anim->GetBool("down"));
  EXPECT_GT(unit->curCD, 1.0f);
  // Two batches of two groups of three shots from two fire points: the third shot has no
  // fire point and is skipped, said once.
  EXPECT_EQ(shots.size(), 8u);
  EXPECT_EQ(log.CountContaining("has no fire point 3"), 1u);
}

TEST_F(MonsterVolleyTest, EmptyBatchesFireNothingAndNegativeIntervalsCountAsNone) {
  Lead({0, 0, 5});
  auto* unit = Unit<Monster54>(55, {0, 0, 0}, 4);  // no groups, batch_interval -1
  Run(1);
  unit->curCD = 0;
  EXPECT_TRUE(Collect<BulletHit>(4).empty());
  EXPECT_FALSE(unit->attacking);  // both batches passed at once
  EXPECT_GT(unit->curCD, 1.9f);
}

TEST_F(MonsterVolleyTest, ASprayTurretWarnsWhileSpinningThenItsSpraysFollowTheFirePoints) {
  Lead({0, 0, 5});
  auto* unit = Unit<Monster48>(48, {1, 0, 1}, 4);
  unit->FirePoint2 = points[1];
  unit->FirePoint3 = points[2];
  unit->FirePoint4 = points[3];
  unit->FireSound = "loop";
  Step(1);
  unit->curCD = 0;
  Step(1);
  ASSERT_TRUE(unit->attacking);
  auto circles = Live<AutoDestroy>();
  ASSERT_EQ(circles.size(), 1u);
  engine::Ref<GameObject> circle(circles[0]->gameObject());
  EXPECT_EQ(circle->transform().position(), glm::vec3(1, 0, 1));
  StepFor(1.05);  // the cast of 1 s
  EXPECT_EQ(circle->transform().localScale(), glm::vec3(4));
  auto sprays = Live<BulletHold>();
  ASSERT_EQ(sprays.size(), 4u);
  EXPECT_EQ(Played("loop"), 1);
  StepFor(0.3);
  const float yaw = Yaw(unit->gameObject()->transform().forward());
  EXPECT_GT(std::abs(yaw), 90 * 1.2 - 5);  // spinning since the cast began
  for (BulletHold* spray : sprays) {
    ASSERT_TRUE(spray->FollowTran);
    EXPECT_EQ(spray->team, 1);
    EXPECT_EQ(spray->damage(), 1);  // trunc(0.3 x 5)
    EXPECT_EQ(spray->gameObject()->transform().localScale(), glm::vec3(2, 1, 2));
    EXPECT_NEAR(glm::distance(spray->gameObject()->transform().position(), spray->FollowTran->transform().position()),
                0, 1e-3f);
  }
  StepFor(0.8);  // the hold is over: the sprays stop, the spin too
  EXPECT_FALSE(unit->attacking);
  EXPECT_TRUE(unit->anim->GetBool("run"));
  EXPECT_GT(unit->curCD, 1.8f);
  Run(3);
  for (BulletHold* spray : sprays) EXPECT_FALSE(spray->active);  // stopped, fading out
}

TEST_F(MonsterVolleyTest, AHomingVolleyHoldsItsCooldownForTheWholeVolley) {
  Leader* leader = Lead({0, 0, 7});
  auto* unit = Unit<Monster57>(57);
  unit->Sound = "hit";
  Step(1);
  unit->curCD = 0;
  Step(1);
  EXPECT_FLOAT_EQ(unit->curCD, 2 + 0.2f * 3);
  EXPECT_TRUE(unit->attacking);
  auto shots = Collect<BulletTurn>(22);  // shots 7 frames apart, then the last wait
  ASSERT_EQ(shots.size(), 3u);
  for (BulletTurn* shot : shots) {
    EXPECT_FLOAT_EQ(shot->FollowDur, 1.5f);
    EXPECT_FLOAT_EQ(shot->rotateSpeed, 120);
    EXPECT_EQ(shot->target.get(), leader->gameObject());
    EXPECT_EQ(shot->team, 1);
  }
  EXPECT_EQ(Played("hit"), 3);
  EXPECT_FALSE(unit->attacking);
  EXPECT_GT(unit->curCD, 1.9f);  // restarted at the end
  EXPECT_LE(unit->curCD, 2.0f);
}

TEST_F(MonsterVolleyTest, ALinedUpVolleyFollowsForTheLockThenHoldsAndShootsWhereTheTargetIs) {
  Leader* leader = Lead({0, 0, 4});
  auto* unit = Unit<Monster58>(58);
  Run(1);
  unit->curCD = 0;
  Run(1);
  EXPECT_FLOAT_EQ(unit->curCD, 2 + 1.5f + 0.2f * 3);
  auto lines = Live<AutoDestroy>();
  ASSERT_EQ(lines.size(), 1u);
  engine::Ref<GameObject> line(lines[0]->gameObject());
  leader->gameObject()->transform().SetPosition({2, 0, 4});
  RunFor(0.4);  // within the lock: the line follows
  EXPECT_NEAR(Yaw(line->transform().forward()), glm::degrees(std::atan2(2.0f, 4.0f)), 0.5f);
  RunFor(0.2);
  leader->gameObject()->transform().SetPosition({-2, 0, 4});
  RunFor(0.7);  // past the lock: the line holds
  ASSERT_TRUE(line);
  EXPECT_NEAR(Yaw(line->transform().forward()), glm::degrees(std::atan2(2.0f, 4.0f)), 0.5f);
  EXPECT_TRUE(Live<BulletHit>().empty());
  RunFor(0.3);
  auto shots = Live<BulletHit>();
  ASSERT_FALSE(shots.empty());
  for (BulletHit* shot : shots) {
    const glm::vec3 to = glm::vec3(-2, 0, 4) - shot->spos;
    EXPECT_NEAR(Yaw(shot->gameObject()->transform().forward()), Yaw(to), 0.5f);
  }
}

TEST_F(MonsterVolleyTest, ARicochetVolleyShootsReboundingBulletsAfterItsLine) {
  Lead({0, 0, 6});
  auto* unit = Unit<Monster59>(59);
  Run(1);
  unit->curCD = 0;
  Run(1);
  RunFor(1.4);
  EXPECT_TRUE(Live<BulletRef>().empty());  // still casting
  auto shots = Collect<BulletRef>(20);
  ASSERT_EQ(shots.size(), 3u);
  for (BulletRef* shot : shots) {
    EXPECT_EQ(shot->team, 1);
    EXPECT_EQ(shot->damage(), 5);
  }
}

TEST_F(MonsterVolleyTest, ASpreadVolleyDriftsApartLeavesAtOnceWithoutIntervalAndOutlivesALostTarget) {
  Lead({0, 0, 7.5f});
  auto* unit = Unit<Monster60>(60);
  Run(1);
  unit->curCD = 0;
  Run(1);
  auto shots = Live<BulletHit>();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_FALSE(unit->attacking);
  EXPECT_FLOAT_EQ(unit->curCD, 2);
  RunFor(0.35);
  std::vector<float> xs;
  for (BulletHit* shot : shots) xs.push_back(shot->gameObject()->transform().position().x);
  std::sort(xs.begin(), xs.end());
  EXPECT_NEAR(xs[0], -1, 0.15f);
  EXPECT_NEAR(xs[1], 0, 1e-3f);
  EXPECT_NEAR(xs[2], 1, 0.15f);

  // With an interval, a target lost mid-volley leaves the rest aimed where it was last seen.
  auto* slow = Unit<Monster60>(61, {2, 0, 0});
  Run(1);
  slow->curCD = 0;
  Run(1);
  ASSERT_TRUE(slow->attacking);
  pvp->Leader->gameObject()->transform().SetPosition({0, 0, 40});  // out of sight
  std::vector<BulletHit*> later;
  for (BulletHit* shot : Collect<BulletHit>(22)) {  // three shots 7 frames apart, each followed by its wait
    if (std::find(shots.begin(), shots.end(), shot) == shots.end()) later.push_back(shot);
  }
  EXPECT_FALSE(slow->Target);
  EXPECT_FALSE(slow->attacking);
  ASSERT_EQ(later.size(), 3u);  // the first shot, then two more
  for (BulletHit* shot : later) {
    EXPECT_NEAR(Yaw(shot->gameObject()->transform().forward()), Yaw(glm::vec3(0, 0, 7.5f) - shot->spos), 1.0f);
  }
}

TEST_F(MonsterVolleyTest, EventShootersFireOnTheirEventsAndTheFleeingOneWaits) {
  Leader* leader = Lead({0, 0, 5});
  auto* homing = Unit<Monster19>(19, {2, 0, 0});
  homing->DrinkSound = "boom";
  homing->FireSound = "show";
  auto* flee = Unit<Monster20>(20, {-2, 0, 0});
  flee->BulletSound = "loop";
  Step(1);
  homing->curCD = 0;
  flee->curCD = 0;
  Step(1);
  EXPECT_FLOAT_EQ(homing->curCD, 2);
  EXPECT_FLOAT_EQ(flee->curCD, 2);
  EXPECT_EQ(Played("show"), 1);
  StepFor(0.15);
  EXPECT_EQ(Played("boom"), 1);
  auto turns = Live<BulletTurn>();
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0]->target.get(), leader->gameObject());
  EXPECT_FLOAT_EQ(turns[0]->rotateSpeed, 90);
  ASSERT_EQ(Live<BulletHit>().size(), 1u);
  EXPECT_EQ(Played("loop"), 1);
  EXPECT_GT(flee->escapeDur, 9.5f);
  flee->curCD = 0;  // ready again, but fleeing
  StepFor(0.5);
  EXPECT_EQ(State(*flee), "Idle");
  EXPECT_EQ(Played("loop"), 1);
}

// The fleeing shooter's looping shot sound lives with its pooled shot: it stops and goes when
// the shot is given back, and a reused shot carries one loop, not one more each time.
TEST_F(MonsterVolleyTest, ALoopOnAPooledShotEndsWhenTheShotGoesBack) {
  Lead({0, 0, 5});
  auto* flee = Unit<Monster20>(20, {-2, 0, 0});
  flee->BulletSound = "loop";
  Step(1);
  const auto looping = [] {
    int n = 0;
    for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
      for (auto* source : root->GetComponentsInChildren<engine::AudioSource>(true)) {
        n += source->gameObject()->name() == "loop" && source->loop && source->isPlaying() ? 1 : 0;
      }
    }
    return n;
  };
  engine::Ref<GameObject> first;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    flee->escapeDur = 0;
    flee->curCD = 0;
    StepFor(0.15);
    const auto shots = Live<BulletHit>();
    ASSERT_EQ(shots.size(), 1u);
    if (round == 1) first = shots[0]->gameObject();
    EXPECT_EQ(shots[0]->gameObject(), first.get());  // the pool's one shot, again
    EXPECT_EQ(looping(), 1);
    GameBehaviour::Destroy(shots[0]->gameObject());
    EXPECT_EQ(looping(), 0);
    Step(1);
    EXPECT_EQ(AudioMgr::Ins()->loopAudios.size(), 0u);
    StepFor(0.6);  // its firing clip ends
  }
}

TEST_F(MonsterVolleyTest, TheLobbingFrogSoundsItsOwnDeathAndLobsOnlyWhenAbleOnItsEvent) {
  Lead({0, 0, 4});
  auto* frog = Unit<Monster21>(21);
  frog->FireSound = "hit";
  Step(1);
  frog->tpos = {1, 0, 4};
  struct Case {
    const char* name;
    std::function<void()> spoil, mend;
    int bombs;
  };
  const std::vector<Case> cases = {
      {"no target", [&] { frog->Target = nullptr; }, [] {}, 0},
      {"stunned", [&] { frog->dizzyDur = 1; }, [&] { frog->dizzyDur = 0; }, 0},
      {"able", [] {}, [] {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Ref<GameObject> target = frog->Target;
    c.spoil();
    frog->Fire1();
    c.mend();
    frog->Target = target;
    Step(0);
    EXPECT_EQ(static_cast<int>(Live<BulletArcBomb>().size()), c.bombs);
  }
  EXPECT_EQ(Played(Monster21::kSpitClip), 1);
  EXPECT_EQ(Played("hit"), 1);
  EXPECT_EQ(Live<BulletArcBomb>()[0]->team, 1);
  frog->CurHP(0);
  StepFor(0.5);
  const auto before = Live<BulletArcBomb>().size();
  frog->Fire1();
  EXPECT_EQ(Live<BulletArcBomb>().size(), before);
  EXPECT_EQ(Played(Monster21::kDieClip), 1);
}

}  // namespace
}  // namespace XGame
