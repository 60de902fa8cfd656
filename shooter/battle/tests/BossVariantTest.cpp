// The boss kinds on real projectiles, agents and scripted animations: the shared rules, the
// throws and blasts of the kinds that fire themselves, the starters of the attack routines,
// the pair links, the flight of the egg layer, the frame-synced walk of a viewer's copy, the
// dead mortar bosses and the template and row faults.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/KinematicBody.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/BossTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::GameObject;
using nlohmann::json;

constexpr double kDt = testing::kBossDt;
using testing::Shot;

class BossVariantTest : public testing::BossFixture {
 protected:
  std::map<std::string, std::string> Shots() const override {
    return {{"Bullets/Boss/1_1", Shot("BulletBoomerang")}, {"Bullets/Boss/1_2", Shot("BulletBomb")},
            {"Bullets/Boss/20_1", Shot("BulletTurn")},      {"Bullets/Boss/21_1", Shot("BulletRef")},
            {"Bullets/Boss/22_1", Shot("BulletRef")},       {"Bullets/Boss/9_1", R"({"name": "no projectile"})"},
            {"Bullets/Boss/3_1", Shot("BulletHit")},        {"Bullets/Boss/2_1", Shot("BulletBalloon")},        {"Bullets/Boss/8_1", Shot("BulletBoomerang")},
            {"Bullets/Boss/7_2", Ring()}};
  }
  // A thrown circle that lands and spins for circle_dur.
  static std::string Ring() {
    return json({{"name", "BulletCircle"},
                 {"components",
                  {{{"type", "XGame.BulletCircle"}},
                   {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                   {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                   {{"type", "KinematicBody"}}}}})
        .dump();
  }
  // One row per kind: ranges 4 and 3, cooldowns 1 and 2, skill 1 for 1 s, a pause of 0.1 s,
  // skill 2 for 1 s, a pause of 0.1 s; charges of 0.5 s aim and 0.2 s dash, rings of 3 and
  // 4. The egg layer's eggs come far apart (skill_dur2 / 5).
  std::string Rows() const override {
    std::string rows;
    for (int id : {1, 2, 3, 4, 7, 8, 9, 20, 21, 22}) {
      rows += "records { id: " + std::to_string(id) +
              " move_speed: 3 view_range: 30 attack_range1: 4 attack_range2: 3 max_cd1: 1 max_cd2: 2 "
              "skill_dur1: 1 skill_dur2: " + std::string(id == 8 ? "100" : "1") +
              " skill_interval1: 0.1 skill_interval2: 0.1 bullet_speed1: 5 "
              "bullet_dur1: 2 bullet_rotate_speed1: 90 bullet_jump_times1: 2 escape_dur: 1.5 escape_dis: 6 "
              "charge_delay1: 0.5 charge_speed1: 10 charge_dis1: 2 charge_delay2: 0.5 charge_speed2: 10 "
              "charge_dis2: 2 bullet_cnt1: 3 bullet_cnt2: 4 bullet_speed2: 5 circle_range2: 2 circle_dur: 1 }\n";
    }
    return rows + "records { id: 30 move_speed: 3 view_range: 30 max_cd1: 1 skill_dur1: 1 skill_dur2: 1 }\n";
  }
  // Entering "fire", "skill1" or "skill2" sends the receiver of that name.
  json BossGraph() const override {
    return testing::Graph({"fire", "skill1", "skill2", "run", "skill1end", "afraid", "hide", "show", "die"},
                          {{"fire", "Fire"}, {"skill1", "Skill1"}, {"skill2", "Skill2"}});
  }
  Boss* MakeKind(const std::string& kind, std::int32_t cfgId, const glm::vec3& at, json fields = json::object()) {
    const char* k = kind.c_str();
    if (kind == "Boss1") return Make<Boss1>(k, cfgId, at, fields);
    if (kind == "Boss2") return Make<Boss2>(k, cfgId, at, fields);
    if (kind == "Boss3_1") return Make<Boss3_1>(k, cfgId, at, fields);
    if (kind == "Boss3_2") return Make<Boss3_2>(k, cfgId, at, fields);
    if (kind == "Boss7") return Make<Boss7>(k, cfgId, at, fields);
    if (kind == "Boss8") return Make<Boss8>(k, cfgId, at, fields);
    if (kind == "Boss9") return Make<Boss9>(k, cfgId, at, fields);
    if (kind == "Boss20") return Make<Boss20>(k, cfgId, at, fields);
    if (kind == "Boss21") return Make<Boss21>(k, cfgId, at, fields);
    return Make<Boss22>(k, cfgId, at, fields);
  }
};

TEST_F(BossVariantTest, TheSharedRulesOnAWalkingBoss) {
  Floor();
  // A movement effect of two emitters that play as they come on.
  json doc = Doc("Boss1", 1, {0, 0, 0}, {{"MoveFx", {{"node", "Dust"}}}});
  const auto emitter = [](const char* name) { return json{{"name", name}, {"components", {{{"type", "ParticleEmitter"}}}}}; };
  doc["children"].push_back({{"name", "Dust"}, {"children", {emitter("a"), emitter("b")}}});
  auto* boss = engine::Instantiate(doc)->GetComponent<Boss1>();
  Captain({10, 0, 0});
  Frames(1);
  ASSERT_EQ(boss->movePss.size(), 2u);  // the instance's emitters, stopped
  for (const auto& ps : boss->movePss) {
    ASSERT_TRUE(ps);
    EXPECT_EQ(ps->gameObject()->parent()->parent(), boss->gameObject());
    EXPECT_FALSE(ps->isEmitting());
  }
  ASSERT_TRUE(boss->nma);
  EXPECT_FLOAT_EQ(boss->nma->angularSpeed, 360.0f);
  EXPECT_FLOAT_EQ(boss->nma->radius, 1.0f);
  EXPECT_FLOAT_EQ(boss->nma->acceleration, 100.0f);
  EXPECT_FLOAT_EQ(boss->nma->speed, 3.0f);

  // Skill 1, out of range: it turns by dt × 5 toward the captain and stands ("speed" 0).
  const glm::quat before = boss->transform().rotation();
  Frames(1);
  ASSERT_EQ(boss->nowSkill, 1);
  const glm::quat look = glm::quatLookAtLH(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0));
  const glm::quat want = glm::normalize(before * (1.0f - 0.165f) + look * 0.165f);
  EXPECT_NEAR(glm::dot(boss->transform().rotation(), want), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(boss->anim->GetFloat("speed"), 0.0f);
  EXPECT_EQ(boss->nma->destination(), boss->transform().position());

  // Slowed to half: move_speed × 50 / 100, in single precision.
  boss->Slow(50, 5);
  Frames(1);
  EXPECT_EQ(boss->nma->speed, 3.0f * 50.0f / 100.0f);

  // Skill 2 out of blast range: it walks to the captain ("speed" 1).
  boss->nowSkill = 2;
  boss->nowSkillDur = 5;
  Frames(2);
  EXPECT_FLOAT_EQ(boss->anim->GetFloat("speed"), 1.0f);
  EXPECT_GT(boss->transform().position().x, 0.0f);

  // Dead: it holds where it is and nothing else runs.
  boss->Died = true;
  const float cd = boss->curCD1;
  Frames(3);
  EXPECT_EQ(boss->nma->destination(), boss->transform().position());
  EXPECT_FLOAT_EQ(boss->curCD1, cd);
}

TEST_F(BossVariantTest, Boss1ThrowsOneBoomerangAtATimeAndBlastsAheadOfItself) {
  auto* boss = Make<Boss1>("Boss1", 1, {0, 0, 0});
  Captain({0, 0, 2.5f});
  Frames(2);  // the start, then skill 1 with the cooldown of 1 s running
  ASSERT_EQ(boss->nowSkill, 1);
  boss->curCD1 = 0;
  Frames(2);  // "fire", and the animation's event throws
  EXPECT_NEAR(boss->curCD1, 1.0f - kDt, 1e-5);
  auto shots = Live<BulletBoomerang>();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(boss->attacking);
  EXPECT_EQ(shots[0]->sender.get(), boss->gameObject());
  EXPECT_EQ(shots[0]->team, 1);
  EXPECT_EQ(shots[0]->damage(), 11);
  EXPECT_FLOAT_EQ(shots[0]->dur, 2.0f);
  auto flashes = Live<AutoDestroy>();
  ASSERT_EQ(flashes.size(), 1u);
  EXPECT_FLOAT_EQ(flashes[0]->Duration, 1.0f);
  // The cooldown runs out while the boomerang flies: no second throw before it is back
  // (bullet_dur1, 2 s).
  boss->nowSkillDur = 10;
  int frames = 0;
  while (boss->attacking && frames < 100) {
    Frames(1);
    ++frames;
    ASSERT_LE(Live<BulletBoomerang>().size(), 1u);
  }
  EXPECT_NEAR(frames * kDt, 2.0, 3 * kDt);
  Frames(1);
  EXPECT_TRUE(boss->attacking);  // the next one is out at once
  EXPECT_EQ(Live<BulletBoomerang>().size(), 1u);

  // Skill 2 in range with the cooldown run out: the blast one unit ahead of the fire point,
  // once the animation comes to the throw.
  boss->nowSkill = 2;
  boss->curCD2 = 0;
  Frames(20);
  auto bombs = Live<BulletBomb>();
  ASSERT_EQ(bombs.size(), 1u);
  const glm::vec3 fp = boss->FirePoint->transform().position();
  const glm::vec3 ahead = fp + boss->transform().forward();
  const glm::vec3 at = bombs[0]->transform().position();
  EXPECT_NEAR(at.x, fp.x, 1e-4f);
  EXPECT_NEAR(at.z, fp.z, 1e-4f);
  const glm::vec3 facing = bombs[0]->transform().forward();
  EXPECT_NEAR(glm::dot(facing, glm::normalize(glm::vec3(ahead.x - fp.x, 0, ahead.z - fp.z))), 1.0f, 1e-4f);
  EXPECT_EQ(bombs[0]->damage(), 22);
  EXPECT_GT(boss->curCD2, 1.3f);  // set once, at the trigger
}

// Which window, range, cooldown and attack flag start which routine.
TEST_F(BossVariantTest, StartersOfTheAttackRoutines) {
  struct Case {
    const char* kind;
    int skill;
    float distance;  // to the captain, along z
    bool cooled;     // the skill's cooldown is 0
    bool attacking;
    const char* routine;  // started, or "" for none
  };
  const Case cases[] = {
      {"Boss2", 2, 20, false, false, "Boss2.ISkill2"},  // no range and no cooldown
      {"Boss2", 2, 2, true, true, ""},
      {"Boss2", 1, 2, true, false, "Boss2.ISkill1"},  // through the "skill1" animation
      {"Boss2", 1, 6, true, false, ""},
      {"Boss2", 1, 2, false, false, ""},
      {"Boss3_1", 1, 2, true, false, "Boss3_1.IFire"},
      {"Boss3_1", 2, 2, true, false, ""},  // its partner lives
      {"Boss3_2", 2, 2, false, false, "Boss3_2.IAttack"},
      {"Boss3_2", 1, 2, true, false, ""},
      {"Boss3_2", 2, 6, true, false, ""},
      {"Boss7", 1, 2, true, false, "Boss7.ISkill1"},
      {"Boss7", 1, 2, false, false, ""},
      {"Boss7", 2, 20, false, false, "Boss7.ISkill2"},  // no range and no cooldown
      {"Boss8", 1, 2, true, false, "Boss8.ISkill1"},
      {"Boss8", 1, 6, true, false, ""},
      {"Boss8", 2, 20, false, false, "Boss8.ISkill2"},
      {"Boss9", 1, 2, false, false, "Boss9.ICharge"},  // no cooldown
      {"Boss9", 1, 2, true, true, ""},
      {"Boss9", 2, 2, true, false, "Boss9.IFire"},
      {"Boss9", 2, 2, false, false, ""},
      {"Boss9", 2, 3.5f, true, false, ""},
      {"Boss20", 2, 2, true, false, "Boss20.IFire2"},
      {"Boss20", 2, 3.5f, true, false, ""},
      {"Boss21", 2, 2, true, false, "Boss21.IFire2"},
      {"Boss21", 2, 2, true, true, "Boss21.IFire2"},  // its starter does not test the flag
      {"Boss22", 1, 2, true, false, "Boss22.IFire1"},
      {"Boss22", 1, 2, true, true, ""},
      {"Boss22", 2, 2, false, false, ""},
  };
  const std::map<std::string, int> ids = {{"Boss2", 2},  {"Boss3_1", 3}, {"Boss3_2", 4},  {"Boss7", 7},
                                          {"Boss8", 8},  {"Boss9", 9},   {"Boss20", 20}, {"Boss21", 21},
                                          {"Boss22", 22}};
  Leader* captain = Captain({0, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " skill " + std::to_string(c.skill) + " at " + std::to_string(c.distance));
    starts.clear();
    captain->transform().SetPosition({0, 0, 100});  // out of view for the start
    GameObject* partner = GameObject::Create("partner");
    const std::string kind = c.kind;
    Boss* boss = MakeKind(kind, ids.at(kind), {0, 0, 0});
    if (auto* b = dynamic_cast<Boss3_1*>(boss)) b->Dog = partner;
    if (auto* b = dynamic_cast<Boss3_2*>(boss)) b->Holder = partner;
    Frames(1);  // the start
    captain->transform().SetPosition({0, 0, c.distance});
    boss->nowSkill = c.skill;
    boss->nowSkillDur = 5;
    boss->curCD1 = boss->curCD2 = c.cooled ? 0.0f : 1.0f;
    boss->attacking = c.attacking;
    Frames(3);
    std::vector<std::string> attacks;
    for (const auto& name : starts) {
      if (name.find("IStatSound") == std::string::npos) attacks.push_back(name);
    }
    if (*c.routine) {
      EXPECT_EQ(attacks, std::vector<std::string>{c.routine});
    } else {
      EXPECT_TRUE(attacks.empty()) << attacks.front();
    }
    engine::World::Destroy(boss->gameObject());
    engine::World::Destroy(partner);
    Frames(1);
  }
}

TEST_F(BossVariantTest, ChargesAndThrowsWithoutCooldownAgainOnceTheLastHasEnded) {
  Captain({0, 0, 2});
  auto* boss2 = Make<Boss2>("Boss2", 2, {0, 0, 0});
  auto* boss7 = Make<Boss7>("Boss7", 7, {5, 0, 0});
  auto* boss9 = Make<Boss9>("Boss9", 9, {-2, 0, 0});
  Frames(1);
  for (Boss* b : std::initializer_list<Boss*>{boss2, boss7}) {
    b->nowSkill = 2;
    b->nowSkillDur = 5;
  }
  boss9->nowSkill = 1;
  boss9->nowSkillDur = 5;
  Frames(3);
  EXPECT_EQ(Count("Boss2.ISkill2"), 1u);
  EXPECT_EQ(Count("Boss7.ISkill2"), 1u);
  EXPECT_EQ(Count("Boss9.ICharge"), 1u);
  EXPECT_TRUE(log.Contains("技能2攻击"));
  // Each routine clears the flag when it ends: the next attack follows at once (the charge of
  // Boss2 takes 0.7 s, Boss9's 1.7 s).
  Frames(60);
  EXPECT_GE(Count("Boss2.ISkill2"), 2u);
  EXPECT_GE(Count("Boss9.ICharge"), 2u);
  boss2->nowSkill = 1;
  boss2->curCD1 = 100;
  Frames(30);  // the charge under way ends first
  boss2->curCD1 = 0;
  Frames(3);
  EXPECT_TRUE(log.Contains("技能1攻击"));
  EXPECT_EQ(Count("Boss2.ISkill1"), 1u);
}

TEST_F(BossVariantTest, ThePairLinksAndThePost) {
  Captain({0, 0, 2});
  auto* fan = Make<Boss3_1>("Boss3_1", 3, {-1, 0, 0});
  auto* charger = Make<Boss3_2>("Boss3_2", 4, {1, 0, 0});
  fan->Dog = charger->gameObject();
  charger->Holder = fan->gameObject();
  Frames(1);
  ASSERT_TRUE(charger->nma);
  EXPECT_TRUE(charger->nma->stopped);
  EXPECT_FLOAT_EQ(charger->nma->speed, engine::NavAgent().speed);  // the agent's default
  EXPECT_EQ(charger->origin, glm::vec3(1, 0, 0));
  // Skill 1 of the charger: pushed 0.5 off its post it stays; farther, it walks back once.
  charger->nowSkill = fan->nowSkill = 1;
  charger->nowSkillDur = fan->nowSkillDur = 5;
  fan->curCD1 = 1;
  charger->transform().SetPosition({1.5f, 0, 0});
  Frames(2);
  EXPECT_EQ(Count("Boss3_2.IBack"), 0u);
  charger->transform().SetPosition({1.51f, 0, 0});
  Frames(3);
  EXPECT_EQ(Count("Boss3_2.IBack"), 1u);  // the handle stays until the walk ends
  EXPECT_EQ(Count("Boss3_2.IAttack"), 0u);

  // Skill 2 of the fan bears no fan while the charger lives; once it is gone it fires in
  // every phase.
  fan->nowSkill = 2;
  fan->curCD1 = 0;
  Frames(3);
  EXPECT_EQ(Count("Boss3_1.IFire"), 0u);
  engine::World::Destroy(charger->gameObject());
  Frames(3);
  EXPECT_EQ(Count("Boss3_1.IFire"), 1u);

  // The other way round: with the fan gone the charger charges in skill 1.
  auto* fan2 = Make<Boss3_1>("Boss3_1", 3, {-3, 0, 0});
  auto* charger2 = Make<Boss3_2>("Boss3_2", 4, {1, 0, 0});
  fan2->Dog = charger2->gameObject();
  charger2->Holder = fan2->gameObject();
  Frames(1);
  charger2->nowSkill = 1;
  charger2->nowSkillDur = 5;
  engine::World::Destroy(fan2->gameObject());
  Frames(3);
  EXPECT_EQ(Count("Boss3_2.IAttack"), 1u);
}

TEST_F(BossVariantTest, ViewersWalkTheFrameSyncedBossesToTheirFramePosition) {
  Floor();
  Viewer();
  ASSERT_FALSE(XUserModel::IsAnchorClient());
  // The viewer's frame model with the latest relayed frame.
  XPlayerFrameModel viewer;
  viewer.Init();
  std::map<std::int64_t, glm::vec3> frame;
  auto relay = [&viewer, &frame] {
    NotifyFrameSync notice;
    for (const auto& [id, at] : frame) {
      XFrameModel::EnemyData enemy;
      enemy.id = static_cast<std::int32_t>(id);
      enemy.SetPosition(at);
      notice.f.s.s.i.push_back(enemy);
    }
    viewer.OnResp(notice);
  };
  Captain({0, 0, 20});
  auto* boss7 = Make<Boss7>("Boss7", 7, {0, 0, 0});
  auto* boss9 = Make<Boss9>("Boss9", 9, {4, 0, 0});
  auto* boss1 = Make<Boss1>("Boss1", 1, {-4, 0, 0});
  Frames(1);
  boss7->Sync()->id = 70;
  boss9->Sync()->id = 90;
  frame[70] = {0, 0, -5};
  frame[90] = {4, 0, -5};
  relay();
  for (Boss* b : std::initializer_list<Boss*>{boss7, boss9, boss1}) {
    b->nowSkill = 1;
    b->nowSkillDur = 5;
  }
  boss1->nowSkill = 2;
  Frames(2);
  // The frame's position, not the captain's; Boss1 walks to its own target on every client.
  EXPECT_EQ(boss7->nma->destination(), glm::vec3(0, 0, -5));
  EXPECT_EQ(boss9->nma->destination(), glm::vec3(4, 0, -5));
  EXPECT_FLOAT_EQ(boss7->anim->GetFloat("speed"), 1.0f);
  EXPECT_NEAR(boss1->nma->destination().z, 20.0f, 1e-3f);
  // Not in the frame: the destination stays.
  frame.erase(70);
  relay();
  boss7->nowSkill = 2;
  Frames(1);
  EXPECT_NEAR(boss7->nma->destination().z, boss7->transform().position().z, 1e-3f);  // skill 2 stands, plainly
  boss7->nowSkill = 1;
  const glm::vec3 kept = boss7->nma->destination();
  Frames(1);
  EXPECT_EQ(boss7->nma->destination(), kept);
}

TEST_F(BossVariantTest, TheEggLayerFleesWhenHit) {
  Floor();
  Leader* captain = Captain({0, 0, 3});
  auto* boss = Make<Boss8>("Boss8", 8, {0, 0, 0});
  Frames(1);
  boss->nowSkill = 2;
  boss->nowSkillDur = 5;
  Frames(1);
  EXPECT_EQ(Count("Boss8.ISkill2"), 1u);
  EXPECT_EQ(boss->tpos, captain->transform().position());  // not hit: it walks at the captain
  boss->CurHP(boss->curHP - 10);
  Frames(1);
  EXPECT_NEAR(boss->escapeDur, 1.5f - kDt, 1e-5);
  const glm::vec3 goal = boss->tpos;
  const glm::vec3 off = goal - captain->transform().position();
  EXPECT_GT(glm::dot(off, off), 36.0f);
  EXPECT_EQ(boss->nma->destination(), goal);
  Frames(5);
  EXPECT_EQ(boss->tpos, goal);  // a new goal only while the goal lies near the captain
  boss->CurHP(boss->curHP - 10);
  Frames(1);
  EXPECT_NEAR(boss->escapeDur, 1.5f - kDt, 1e-5);  // renewed by any change of hit points
  // Run out: back after the captain.
  Frames(50);
  EXPECT_LE(boss->escapeDur, 0.0f);
  EXPECT_EQ(boss->tpos, captain->transform().position());
  // Afraid: it stands.
  boss->afraid = true;
  Frames(1);
  EXPECT_EQ(boss->nma->destination(), boss->transform().position());
  EXPECT_FLOAT_EQ(boss->anim->GetFloat("speed"), 0.0f);
  EXPECT_EQ(Count("Boss8.ISkill2"), 1u);  // the handle stays until the routine ends
}

TEST_F(BossVariantTest, TheEggLayersNewGoalIsTheFirstDrawFarFromTheCaptain) {
  Floor();
  Captain({0, 0, 0});
  auto* boss = Make<Boss8>("Boss8", 8, {0, 0, 0});
  Frames(1);
  boss->nowSkill = 2;
  boss->nowSkillDur = 5;
  boss->tpos = {0, 0, 0};
  boss->escapeDur = 1;
  // With the captain where the boss stands, the draws (one per goal on the open floor) go on
  // until one lies farther than escape_dis (6) from him.
  // A seed whose first two draws lie near.
  std::int32_t seed = 0;
  std::vector<glm::vec3> draws;
  std::size_t k = 0;
  while (k < 2) {
    Random::Seed(++seed);
    draws.clear();
    for (k = 0;; ++k) {
      draws.push_back(Random::insideUnitSphere());
      if (draws[k].x * draws[k].x + draws[k].z * draws[k].z > 1.0f) break;
    }
  }
  const glm::vec3 next = Random::insideUnitSphere();
  Random::Seed(seed);
  Frames(1);
  EXPECT_NEAR(boss->tpos.x, draws[k].x * 6.0f, 1e-4f);
  EXPECT_NEAR(boss->tpos.z, draws[k].z * 6.0f, 1e-4f);
  EXPECT_EQ(Random::insideUnitSphere(), next);
}

TEST_F(BossVariantTest, TheSplittersLoopsAndIdleEffect) {
  Captain({0, 0, 20});
  auto* boss = Make<Boss9>("Boss9", 9, {0, 0, 0}, {{"IdleFx", {{"node", "Fx"}}}, {"DieFx", {{"node", "Fx"}}}});
  Frames(1);
  boss->nowSkill = 2;
  boss->nowSkillDur = 5;
  // The step sets 0.1 s and the loop takes the frame's time off.
  Frames(1);
  EXPECT_NEAR(boss->fsd2, 0.1f - kDt, 1e-5);
  boss->fsd2 = 0;
  Frames(3);
  EXPECT_NEAR(boss->fsd2, 0.1f - kDt, 1e-5);  // renewed in every frame of the skill
  EXPECT_EQ(Count("Boss9.IStatSound2"), 1u);  // once while its handle is set
  ASSERT_TRUE(boss->ifx);
  EXPECT_EQ(boss->ifx->transform().parent(), &boss->transform());
  EXPECT_EQ(boss->ifx->transform().localPosition(), glm::vec3(0.0f));
  engine::Ref<GameObject> idle = boss->ifx;
  boss->nowSkill = 1;
  Frames(2);
  EXPECT_FALSE(boss->ifx);
  EXPECT_FALSE(idle);
  EXPECT_NEAR(boss->fsd1, 0.1f - kDt, 1e-5);
  EXPECT_EQ(Count("Boss9.IStatSound1"), 2u);  // the first window 1 had its own, ended 0.1 s after it
  boss->nowSkill = 2;
  Frames(1);
  ASSERT_TRUE(boss->ifx);
  boss->Died = true;
  Frames(2);
  EXPECT_FALSE(boss->ifx);  // a death drops it too
  EXPECT_TRUE(boss->lastDie);
  EXPECT_EQ(Live<FxFollow>().size(), 1u);  // the death effect, once
  EXPECT_FLOAT_EQ(Live<FxFollow>()[0]->Delay, 1.0f);
}

TEST_F(BossVariantTest, TheHomingAndReboundingShotsSetNoAttackFlag) {
  Captain({0, 0, 2});
  auto* boss20 = Make<Boss20>("Boss20", 20, {0, 0, 0});
  auto* boss21 = Make<Boss21>("Boss21", 21, {3, 0, 0});
  Frames(1);
  for (Boss* b : std::initializer_list<Boss*>{boss20, boss21}) {
    b->nowSkill = 1;
    b->nowSkillDur = 5;
    b->curCD1 = 0;
  }
  Frames(1);
  auto turns = Live<BulletTurn>();
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_FLOAT_EQ(turns[0]->FollowDur, 2.0f);
  EXPECT_FLOAT_EQ(turns[0]->rotateSpeed, 90.0f);
  EXPECT_EQ(turns[0]->target.get(), pvp->Leader->gameObject());
  auto refs = Live<BulletRef>();
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0]->jumpTimes, 2);
  EXPECT_EQ(refs[0]->team, 1);
  EXPECT_FALSE(boss20->attacking);
  EXPECT_FALSE(boss21->attacking);
  EXPECT_FLOAT_EQ(boss21->curCD1, boss21->MaxCD1());
  EXPECT_EQ(State(boss20), "skill1");
  std::vector<float> lives;
  for (auto* fx : Live<AutoDestroy>()) lives.push_back(fx->Duration);
  EXPECT_EQ(lives, (std::vector<float>{2.0f, 2.0f}));  // the flashes live bullet_dur1
  boss20->nowSkill = 2;
  boss20->curCD2 = 0;
  Frames(1);
  EXPECT_EQ(Count("Boss20.IFire2"), 1u);
  EXPECT_FALSE(boss20->attacking);
}

TEST_F(BossVariantTest, DeadMortarBossesRunTheirStepUntilRemoved) {
  Captain({0, 0, 2});
  auto* boss21 = Make<Boss21>("Boss21", 21, {0, 0, 0});
  auto* boss22 = Make<Boss22>("Boss22", 22, {1, 0, 0});
  engine::Ref<GameObject> g21(boss21->gameObject()), g22(boss22->gameObject());
  Frames(1);
  boss21->CurHP(0);
  boss22->CurHP(0);
  ASSERT_TRUE(boss21->Died);
  for (Boss* b : std::initializer_list<Boss*>{boss21, boss22}) {
    b->nowSkill = 1;
    b->nowSkillDur = 5;
    b->curCD1 = 0;
  }
  Frames(1);
  EXPECT_TRUE(Live<BulletRef>().empty());  // Fire1 fires nothing once dead
  EXPECT_FLOAT_EQ(boss21->curCD1, boss21->MaxCD1());
  EXPECT_EQ(Count("Boss22.IFire1"), 1u);
  boss21->nowSkill = 2;
  boss21->curCD2 = 0;
  Frames(1);
  EXPECT_EQ(Count("Boss21.IFire2"), 1u);
  Frames(static_cast<int>(2.0 / kDt) + 2);
  EXPECT_FALSE(g21);
  EXPECT_FALSE(g22);
}

TEST_F(BossVariantTest, TemplateAndRowFaultsStopTheSkillWithOneLine) {
  Captain({0, 0, 2});
  // No fire point: the receiver clears the flag and fires nothing, one line for both bosses.
  auto* a = Make<Boss7>("Boss7", 7, {0, 0, 0}, {{"FirePoint1", nullptr}});
  auto* b = Make<Boss7>("Boss7", 7, {1, 0, 0}, {{"FirePoint1", nullptr}});
  // A row without the range column: the starter does nothing.
  auto* c = Make<Boss1>("Boss1", 30, {2, 0, 0});
  // A pair boss whose template names no partner keeps to its own skill.
  auto* d = Make<Boss3_1>("Boss3_1", 3, {-2, 0, 0});
  // A projectile template without its projectile: nothing flies and the flag stays clear.
  auto* e = Make<Boss1>("Boss1", 9, {-1, 0, 0});
  Frames(1);
  for (Boss* x : std::initializer_list<Boss*>{a, b, c, d, e}) {
    x->nowSkill = 1;
    x->nowSkillDur = 5;
    x->curCD1 = 0;
  }
  d->nowSkill = 2;
  Frames(1);
  EXPECT_FALSE(a->attacking);  // cleared by the receiver in the frame of the trigger
  Frames(20);
  EXPECT_EQ(log.CountContaining("no FirePoint1"), 1u);
  EXPECT_EQ(Count("Boss7.ISkill1"), 0u);
  EXPECT_EQ(log.CountContaining("bosses 30 has no attack_range1"), 1u);
  EXPECT_NE(State(c), "fire");
  EXPECT_EQ(log.CountContaining("names no Dog"), 1u);
  EXPECT_EQ(Count("Boss3_1.IFire"), 0u);
  EXPECT_EQ(log.CountContaining("9_1 has not the projectile"), 1u);
  EXPECT_FALSE(e->attacking);
  EXPECT_TRUE(Live<BulletBoomerang>().empty());
}

}  // namespace
}  // namespace XGame
