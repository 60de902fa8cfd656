// The monster and boss bases: behaviour rows by difficulty and kind, stats by chapter with the
// difficulty scales, units left out of play, the agent, the per-frame timers, the sight line
// and the curse, the patrol point on a real navigation mesh, and the boss's skill cycle.

#include <gtest/gtest.h>

#include <memory>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/KinematicBody.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/DynamicDifficalData.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/model/XBuffModel.h"

namespace XGame {
namespace {

using engine::GameObject;

// Builds a small battle and lets units run in it frame by frame. SetUp registers config rows,
// starts the store and creates the PVPMgr; Make and MakeLeader then place units, and Frames
// advances the world. A unit reads its row and stats in its first frame, so a test sets fields,
// chapter and difficulty before that frame and checks results after it. GameData and
// DynamicDifficalData are shared by all tests in the process, which is why SetUp sets them and
// TearDown puts them back.
class MonsterTest : public testing::BattleTest {
 protected:
  // Rows come first, then StartBattleStore, then the chapter and the PVPMgr. Chapter 1 at level 1
  // selects the stat tables whose names end in 1 and the second entry of each list, so monster 1
  // starts from 200 hit points, not 100.
  void SetUp() override {
    BattleTest::SetUp();
    DynamicDifficalData::ResetForTesting();
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1 }\n");
    Table<Config::settings>("records { id: 1 touch_delta: 0.5 }\n");
    Table<Config::monsters>(
        "records { id: 1 move_speed: 3 max_cd: 2 view_range: 10 }\n"
        "records { id: 2 move_speed: 4 max_cd: 1 view_range: 10 }\n");
    Table<Config::mini_bosses>(
        "records { id: 1 name: \"mb\" move_speed: 2 max_cd: 3 view_range: 8 split_num: [4, 5] }\n"
        "records { id: 2 name: \"mb2\" view_range: 8 }\n");
    Table<Config::monsters_hard>("records { id: 1 name: \"hard\" move_speed: 6 max_cd: 1.5 view_range: 12 split_hp: [7] }\n");
    // Monster 2 has a single entry per list and therefore stats at level 0 only; at level 1 its
    // lookup runs past the list.
    Table<Config::monsters1>(
        "records { id: 1 max_hp: [100, 200] damage: [10, 20] touch_damage: [4, 8] }\n"
        "records { id: 2 max_hp: [300] damage: [30] touch_damage: [6] }\n");
    Table<Config::mini_bosses1>("records { id: 1 max_hp: [1000, 2000] damage: [50, 60] touch_damage: [9, 9] }\n");
    // At 0.125 s a frame the times of boss 1 are whole frame counts: skill 1 takes 8, its pause 2,
    // skill 2 takes 4 and its pause 4. Boss 2 leaves them all out, so they read as 0.
    Table<Config::bosses>(
        "records { id: 1 move_speed: 2 view_range: 10 max_cd1: 1 max_cd2: 2 skill_dur1: 1 skill_dur2: 0.5 "
        "skill_interval1: 0.25 skill_interval2: 0.5 }\n"
        "records { id: 2 view_range: 10 }\n");
    Table<Config::bosses_hard>("records { id: 1 name: \"hb\" move_speed: 5 view_range: 20 max_cd1: 4 split_num1: [1, 2] }\n");
    Table<Config::bosses1>(
        "records { id: 1 max_hp: [500, 900] damage1: [11, 21] damage2: [12, 22] touch_damage: [13, 23] }\n"
        "records { id: 2 max_hp: [1] damage1: [1] damage2: [1] touch_damage: [1] }\n");
    Table<Config::teji>("records { id: 2 add_value: [50] }\n");
    StartBattleStore();
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
    GameData::HardMode(false);
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
  }
  // The hard mode flag and the scales would otherwise carry over into the next test. The fixture's
  // own state goes before the base tears down what it set up.
  void TearDown() override {
    GameData::HardMode(false);
    DynamicDifficalData::ResetForTesting();
    GameBehaviour::Clear();
    BattleTest::TearDown();
  }

  // CfgID and IsMiniBoss are set after AddComponent, which is early enough because the unit looks
  // them up in its first frame. The miniBoss argument has an effect only for a plain Monster; for
  // another T it is ignored.
  template <class T = Monster>
  T* Make(std::int32_t cfgId, const glm::vec3& at = glm::vec3(0.0f), bool miniBoss = false) {
    auto* go = GameObject::Create("Unit");
    go->layer = kEnemy;
    go->transform().SetPosition(at);
    go->AddComponent<engine::KinematicBody>();
    auto* unit = go->AddComponent<T>();
    unit->CfgID = cfgId;
    if constexpr (std::is_same_v<T, Monster>) unit->IsMiniBoss = miniBoss;
    return unit;
  }
  // Mover is added before Leader, and Init(1) takes the leader row with id 1. Enemies find their
  // captain through pvp->Leader, so without that assignment they would never get a target.
  Leader* MakeLeader(const glm::vec3& at) {
    auto* go = GameObject::Create("Leader");
    go->layer = kLeader;
    go->transform().SetPosition(at);
    go->AddComponent<Mover>();
    auto* leader = go->AddComponent<Leader>();
    leader->Init(1);
    pvp->Leader = leader;
    return leader;
  }
  // The step 0.125 is exact in binary, so sums of frames carry no rounding: eight frames are
  // exactly 1 s, and timers can be compared at the very frame they end.
  static void Frames(int n, double dt = 0.125) { engine::test::RunFrames(n, dt); }

  std::string LogText() const {
    std::string text;
    for (const auto& l : log.lines) text += l.text + "\n";
    return text;
  }

  PVPMgr* pvp = nullptr;
  engine::test::LogCapture log;
};

// On normal difficulty units of one CfgID share a row object. Mini bosses and hard units get their
// values from other tables, and then the row's id reads 0 while the name and the lists are carried
// over.
TEST_F(MonsterTest, RowsByDifficultyAndKind) {
  Monster* a = Make(1);
  Monster* b = Make(1);
  Monster* mb = Make(1, glm::vec3(0.0f), true);
  Frames(1);
  ASSERT_TRUE(a->CfgRd());
  EXPECT_EQ(a->CfgRd().get(), b->CfgRd().get());  // shared
  EXPECT_EQ(a->CfgRd()->id(), 1);
  EXPECT_FLOAT_EQ(a->MaxCD(), 2.0f);
  EXPECT_FLOAT_EQ(a->curCD, 2.0f - 0.125f);  // the first frame's step already ran
  EXPECT_FLOAT_EQ(a->moveSpeed, 3.0f);
  ASSERT_TRUE(mb->CfgRd());
  EXPECT_EQ(mb->CfgRd()->id(), 0);
  EXPECT_EQ(mb->CfgRd()->name(), "mb");
  EXPECT_EQ(std::vector<int>(mb->CfgRd()->split_num().begin(), mb->CfgRd()->split_num().end()), (std::vector<int>{4, 5}));

  // The three units above already hold their rows; only units whose first frame comes after the
  // switch read the hard tables.
  GameData::HardMode(true);
  Monster* h1 = Make(1);
  Monster* h2 = Make(1);
  auto* boss = Make<Boss>(1);
  Frames(1);
  ASSERT_TRUE(h1->CfgRd() && h2->CfgRd());
  // Each hard unit holds a row object of its own, even with the same CfgID.
  EXPECT_NE(h1->CfgRd().get(), h2->CfgRd().get());
  EXPECT_EQ(h1->CfgRd()->id(), 0);
  EXPECT_EQ(h1->CfgRd()->name(), "hard");
  EXPECT_FLOAT_EQ(h1->moveSpeed, 6.0f);
  ASSERT_EQ(h1->CfgRd()->split_hp_size(), 1);
  EXPECT_EQ(h1->CfgRd()->split_hp(0), 7);
  ASSERT_TRUE(boss->CfgRd());
  EXPECT_EQ(boss->CfgRd()->id(), 0);
  EXPECT_EQ(boss->CfgRd()->name(), "hb");
  EXPECT_FLOAT_EQ(boss->MaxCD1(), 4.0f);
  EXPECT_EQ(boss->CfgRd()->split_num1_size(), 2);
}

// Stats are the list entry times the scale over 100 in whole numbers, truncated. Rounding would
// show in the boss: 21 × 75 / 100 is 15.75 and must give 15, and 22 × 75 / 100 is 16.5 and must
// give 16.
TEST_F(MonsterTest, StatsScaleByTheDifficultyAndKeepHitPointsInRange) {
  DynamicDifficalData::HPParam(150);
  DynamicDifficalData::DamageParam(75);
  Monster* m = Make(1);
  // Hit points set before the first frame survive only from 1 to MaxHP. Unset, too high (1000
  // against 300) or negative values are replaced by full health.
  m->curHP = 150;  // within 1..MaxHP: kept
  Monster* fresh = Make(1);
  Monster* over = Make(1);
  over->curHP = 1000;
  Monster* mb = Make(1, glm::vec3(0.0f), true);
  auto* boss = Make<Boss>(1);
  boss->curHP = -5;
  Frames(1);
  EXPECT_EQ(m->MaxHP, 300);  // 200 × 150 / 100
  EXPECT_EQ(m->curHP, 150);
  EXPECT_EQ(m->damage, 15);       // 20 × 75 / 100
  EXPECT_EQ(m->touchDamage, 6);   // 8 × 75 / 100
  EXPECT_EQ(fresh->curHP, 300);
  EXPECT_EQ(over->curHP, 300);
  EXPECT_EQ(mb->MaxHP, 3000);
  EXPECT_EQ(mb->damage, 45);
  EXPECT_EQ(mb->touchDamage, 6);  // 9 × 75 / 100 = 6.75, truncated
  EXPECT_EQ(boss->MaxHP, 1350);
  EXPECT_EQ(boss->curHP, 1350);
  EXPECT_EQ(boss->damage1, 15);
  EXPECT_EQ(boss->damage2, 16);
  EXPECT_EQ(boss->touchDamage, 17);
}

// Stats are found by position, not by id: CfgID 5 takes the fifth record although its id is 77,
// and the four before it are decoys. Level 2 takes the third list entry.
TEST_F(MonsterTest, TheFifthRecordOfAChapterTableAtLevelTwo) {
  // SetUp has already started the store with its own tables, so the config is reset before new
  // ones are registered and the store is started again.
  CfgMgr::ResetForTesting();
  Table<Config::monsters>("records { id: 5 view_range: 1 }\n");
  Table<Config::monsters20003>(
      "records { id: 9 max_hp: [1] damage: [1] touch_damage: [1] }\n"
      "records { id: 9 max_hp: [1] damage: [1] touch_damage: [1] }\n"
      "records { id: 9 max_hp: [1] damage: [1] touch_damage: [1] }\n"
      "records { id: 9 max_hp: [1] damage: [1] touch_damage: [1] }\n"
      "records { id: 77 max_hp: [1, 2, 3000000000001] damage: [0, 0, 41] touch_damage: [0, 0, -3] }\n");
  StartBattleStore();
  GameData::Chapter() = 20003;
  GameData::ChapterLv() = 2;
  DynamicDifficalData::HPParam(150);
  Monster* m = Make(5);
  Frames(1);
  EXPECT_EQ(m->MaxHP, 4500000000001);  // 3000000000001 × 150 / 100, 64-bit and truncated
  EXPECT_EQ(m->damage, 41);
  // A negative table value passes through unchanged; with no damage scale set here, 41 and -3 come
  // out as they stand.
  EXPECT_EQ(m->touchDamage, -3);
}

// A unit whose row or stats cannot be found is logged and removed. That must not look like a kill:
// no OnEnemyDie, nothing left in Enemys, and WaitDie stays 0.
TEST_F(MonsterTest, UnitsWithoutRowOrStatsLeaveThePlayWithoutKills) {
  int deaths = 0;
  auto c = PVPMgr::OnEnemyDie.Connect([&](Enemy*, const glm::vec3&) { ++deaths; });
  struct Case {
    const char* what;
    std::int32_t chapter, level, cfgId;
    bool miniBoss;
    const char* line;
  };
  const Case cases[] = {
      {"no behaviour row", 1, 1, 9, false, "Config.monsters = null by 9"},
      {"no stat table", 2, 0, 1, false, "monsters2"},
      {"a CfgID past the records", 1, 0, 2, true, "mini_bosses"},
      {"a level past the list", 1, 1, 2, false, "monsters1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.lines.clear();
    GameData::Chapter() = c.chapter;
    GameData::ChapterLv() = c.level;
    // Two units fail in the same way so that the count below proves the message comes once, not
    // once per unit.
    Monster* u1 = Make(c.cfgId, glm::vec3(0.0f), c.miniBoss);
    Monster* u2 = Make(c.cfgId, glm::vec3(0.0f), c.miniBoss);
    // The Refs are taken while the objects live and turn false once they are destroyed, so they
    // can still be asked after the raw pointers are stale.
    engine::Ref<GameObject> g1(u1->gameObject()), g2(u2->gameObject());
    Frames(1);
    EXPECT_TRUE(log.Contains(c.line)) << LogText();
    EXPECT_EQ(log.CountContaining("left out of play"), 1u) << LogText();
    Frames(1);
    EXPECT_FALSE(g1);
    EXPECT_FALSE(g2);
    EXPECT_TRUE(pvp->Enemys.empty());
  }
  GameData::Chapter() = 1;
  GameData::ChapterLv() = 0;
  auto* boss = Make<Boss>(2);
  // The chapter changes after the boss was made but before its first frame, and the log names
  // bosses5: the stat table is picked in the first frame, not at creation.
  GameData::Chapter() = 5;
  Frames(1);
  EXPECT_TRUE(log.Contains("bosses5")) << LogText();
  EXPECT_EQ(pvp->WaitDie, 0);
  EXPECT_EQ(deaths, 0);
  (void)boss;
}

TEST_F(MonsterTest, TheAgentFollowsTheKindAndScale) {
  // Level 0 is needed because monster 2 has only one stat entry; at level 1 it would be removed
  // and have no agent to look at.
  GameData::ChapterLv() = 0;
  Monster* m = Make(2);
  m->gameObject()->transform().SetLocalScale(glm::vec3(2.0f));
  Monster* mb = Make(1, glm::vec3(0.0f), true);
  Frames(1);
  ASSERT_TRUE(m->nma);
  EXPECT_FLOAT_EQ(m->nma->angularSpeed, 360.0f);
  EXPECT_FLOAT_EQ(m->nma->acceleration, 100.0f);
  EXPECT_FLOAT_EQ(m->nma->radius, 0.5f);
  EXPECT_FLOAT_EQ(m->moveSpeed, 4.0f);
  EXPECT_FLOAT_EQ(m->nma->speed, 0.0f);  // the movement routine: it stands
  ASSERT_TRUE(mb->nma);
  EXPECT_FLOAT_EQ(mb->nma->radius, 2.0f);
}

// A stun freezes the cooldown and leaves the attacking flag alone until the unit wakes. Waking
// clears the flag and adds 0.2 s, and the normal countdown runs in the same frame: 0.5 + 0.2 -
// 0.125 = 0.575. Mini bosses and units with noDizzy ignore stuns.
TEST_F(MonsterTest, DizzyEscapeAndCooldown) {
  Monster* m = Make(1);
  Monster* mb = Make(1, glm::vec3(0.0f), true);
  Monster* immune = Make(1);
  immune->noDizzy = true;
  Frames(1);
  m->curCD = 0.5f;
  m->attacking = true;
  m->Dizzy(0.5f);
  m->Dizzy(0.375f);  // replaces, does not add
  mb->Dizzy(1.0f);
  immune->Dizzy(1.0f);
  EXPECT_FLOAT_EQ(mb->dizzyDur, 0.0f);
  EXPECT_FLOAT_EQ(immune->dizzyDur, 0.0f);
  Frames(2);  // 0.375 → 0.125: still dizzy, no cooldown
  EXPECT_FLOAT_EQ(m->curCD, 0.5f);
  EXPECT_TRUE(m->attacking);
  Frames(1);  // wakes: +0.2 and −0.125 in one frame
  EXPECT_FALSE(m->attacking);
  EXPECT_NEAR(m->curCD, 0.575f, 1e-5);
  m->Escape();
  Frames(1);
  EXPECT_FLOAT_EQ(m->escapeDur, 9.875f);
  // No frame runs after this, so the unchanged timers show that Escape and Dizzy themselves turn a
  // dead unit away.
  m->Died = true;
  m->Escape();
  m->Dizzy(1.0f);
  EXPECT_FLOAT_EQ(m->escapeDur, 9.875f);
  EXPECT_LE(m->dizzyDur, 0.0f);
}

TEST_F(MonsterTest, TheSightLineTakesAndDropsTheCaptain) {
  Monster* m = Make(1, glm::vec3(0.0f, 0.0f, 0.0f));
  // ActStop holds the layers that block sight. Only Wall is in it, so the same box stops blocking
  // once it moves to kObt.
  m->ActStop = LayerMask::GetMask({"Wall"});
  Frames(1);
  EXPECT_FALSE(m->Target);  // no captain yet
  MakeLeader(glm::vec3(5.0f, 0.0f, 0.0f));
  Frames(1);
  EXPECT_TRUE(m->Target);
  EXPECT_TRUE(m->fdp);
  GameObject* wall = GameObject::Create("wall");
  wall->layer = kWall;
  wall->transform().SetPosition(glm::vec3(2.5f, 1.0f, 0.0f));
  wall->AddComponent<engine::BoxCollider>();
  Frames(2);
  EXPECT_FALSE(m->Target);
  // A blocked line clears Target but not fdp, so the two must not be treated as the same thing.
  EXPECT_TRUE(m->fdp);
  wall->layer = kObt;  // another layer does not block
  Frames(2);
  EXPECT_TRUE(m->Target);
  // The distance of 11 is past the view_range of 10, which drops the target with no wall in
  // between.
  pvp->Leader->gameObject()->transform().SetPosition(glm::vec3(11.0f, 0.0f, 0.0f));
  Frames(1);
  EXPECT_FALSE(m->Target);
}

// The curse changes the hit points without going through the damage path: no flicker, no
// OnBeDamage and no message starting with "p2". Of 101 points 50 are taken, so the odd point
// stays.
TEST_F(MonsterTest, TheCurseHalvesOnceWithoutAFlash) {
  XBuffModel buffs;
  buffs.Init();
  Monster* m = Make(1, glm::vec3(0.0f), false);
  m->curHP = 101;
  MakeLeader(glm::vec3(50.0f, 0.0f, 0.0f));
  int damaged = 0;
  auto c = m->OnBeDamage.Connect([&] { ++damaged; });
  Frames(1);
  EXPECT_EQ(m->curHP, 101);
  buffs.isTriggerSwear = true;
  Frames(1);
  EXPECT_EQ(m->curHP, 51);
  EXPECT_EQ(m->flickerCnt, 0);
  EXPECT_EQ(damaged, 0);
  for (const auto& sent : frame.sent) EXPECT_NE(sent.rfind("p2", 0), 0u) << sent;
  // The trigger is still set in this frame, so the unchanged 51 shows that the unit itself
  // remembers it was cursed.
  Frames(1);
  EXPECT_EQ(m->curHP, 51);  // once
}

TEST_F(MonsterTest, PatrolPointsOnTheNavigationMesh) {
  Monster* m = Make(1, glm::vec3(-5.0f, 0.0f, 0.0f));
  Frames(1);
  m->PatrolRadius = 8.0f;
  EXPECT_EQ(m->getNavPoint(glm::vec3(0.0f)), glm::vec3(0.0f));  // no mesh
  // The floor's top is at height 0. The block from z -5 to 5 cuts it in two except for the strips
  // beyond its ends, so a path from x -5 to x 6 has to go round.
  const std::vector<engine::NavGeometry> floor = {
      engine::BoxGeometry({-10, -1, -10}, {10, 0, 10}),
      engine::BoxGeometry({-1, 0, -5}, {1, 2, 5}, engine::NavArea::NotWalkable)};
  auto mesh = engine::NavMesh::Build({}, floor);
  ASSERT_TRUE(mesh);
  engine::NavMesh::Install(engine::World::ActiveScene(), mesh);
  Frames(1);
  m->PatrolRadius = 2.0f;
  // A point is expected at least 3 from the centre. A radius of 2 leaves no room for one, and the
  // answer is the zero vector, just as without a mesh.
  EXPECT_EQ(m->getNavPoint(glm::vec3(3.0f, 0.0f, 0.0f)), glm::vec3(0.0f));
  m->PatrolRadius = 3.5f;
  const glm::vec3 centre(6.0f, 0.0f, 0.0f);
  const glm::vec3 p = m->getNavPoint(centre);
  const glm::vec3 off = p - centre;
  EXPECT_GE(off.x * off.x + off.z * off.z, 9.0f);
  EXPECT_GT(p.x, 1.0f);  // beyond the wall from the unit
  engine::NavPath path;
  ASSERT_TRUE(m->nma->ComputePath(p, path));
  EXPECT_EQ(path.status(), engine::PathStatus::Complete);
  bool around = false;
  // The block ends at z ±5; a corner at 4.9 or more, on either side, proves the path goes round
  // it.
  for (const auto& corner : path.corners()) around = around || std::abs(corner.z) >= 4.9f;
  EXPECT_TRUE(around);
}

TEST_F(MonsterTest, TheBossAlternatesItsSkills) {
  auto* boss = Make<Boss>(1);
  MakeLeader(glm::vec3(50.0f, 0.0f, 0.0f));  // out of view
  Frames(1);
  EXPECT_EQ(boss->nowSkill, 0);
  EXPECT_FLOAT_EQ(boss->curCD1, 0.875f);  // the cooldowns run regardless
  pvp->Leader->gameObject()->transform().SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
  std::vector<int> phases;
  // The flag is changed after a frame and so acts from the next one. It holds skill 1 past its 8
  // frames through the twelfth, and the pause begins in the thirteenth.
  for (int i = 0; i < 23; ++i) {
    Frames(1);
    if (i == 6) boss->attacking = true;  // skill 1 outlasts its time
    if (i == 11) boss->attacking = false;
    phases.push_back(boss->nowSkill);
  }
  // 1 for 1 s (8 frames) and on until the attack ends, a pause of 0.25 s, 2 for 0.5 s, a
  // pause of 0.5 s, then 1 again.
  std::string seen;
  for (int p : phases) seen += std::to_string(p);
  EXPECT_EQ(seen, "111111111111" "00" "2222" "0000" "1");
}

TEST_F(MonsterTest, ABossWithZeroDurationsTakesOneFramePerSkill) {
  // Boss 2 has one stat entry per list, so it needs level 0.
  GameData::ChapterLv() = 0;
  auto* boss = Make<Boss>(2);
  MakeLeader(glm::vec3(5.0f, 0.0f, 0.0f));
  std::string seen;
  for (int i = 0; i < 6; ++i) {
    Frames(1);
    seen += std::to_string(boss->nowSkill);
  }
  EXPECT_EQ(seen, "102010");
  // Without a target the clocks go on and only the phase waits.
  auto* other = Make<Boss>(1);
  Frames(1);
  // Puts the boss into a pause by hand. After three frames 0.5 - 0.375 = 0.125 is left; three more
  // run the pause out, yet with the captain out of view no skill begins.
  other->nowSkill = 0;
  other->nowSkillInterval = 0.5f;
  pvp->Leader->gameObject()->transform().SetPosition(glm::vec3(50.0f, 0.0f, 0.0f));
  Frames(3);
  EXPECT_FLOAT_EQ(other->nowSkillInterval, 0.125f);
  Frames(3);
  EXPECT_EQ(other->nowSkill, 0);
}

}  // namespace
}  // namespace XGame
