// The projectile base: contact filtering by side and layer (through real trigger contacts),
// the captain's dodge, the enemy hit rule with seeded draws, the out-of-map return, the
// sender's crit bonus and viewer, and the captain's feather shot.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/TestSupport.h"
#include "engine/physics/KinematicBody.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/projectiles/Bullet.h"
#include "shooter/battle/projectiles/BulletFY.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Role.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::GameObject;

// Each test calls Settings before it makes a projectile, then builds its scene and either runs
// frames for real contacts or calls Hit directly for one controlled contact. Damage shows in
// curHP, the objects already struck in the projectile's hits, and the outgoing messages in
// frame.sent. The callbacks counter is shared by the shots Shot makes within a test, so a test
// that checks several contacts must reset it or count on from the last value.
class ProjectileTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // Equipment row 201 gives miss (kind 2) 30 and 5, 6 (crit, crit damage) 0; 202 gives
    // crit damage 7.9.
    Table<Config::equipment_add_value>(
        "records { id: 2 add_value1: 30 }\nrecords { id: 5 add_value1: 0 }\nrecords { id: 6 add_value1: 7.9 }\n");
    // main_id names the bonus row: 201 points at row 2 and 202 at row 6. Neither item counts until
    // a test puts it on with Wear, so the other tests run without bonuses.
    Table<Config::equipment>(
        "records { id: 201 part_type: 1 main_id: 2 sub_id: 0 }\nrecords { id: 202 part_type: 2 main_id: 6 sub_id: 0 }\n");
  }

  // Both numbers are percentages: a crit damage of 150 turns 40 into 60. The rows are written
  // before the store starts, and a test calls Wear only after this.
  void Settings(int critRate, int critDamage) {
    Table<Config::settings>("records { id: 1 crit_rate: " + std::to_string(critRate) +
                            " crit_damage: " + std::to_string(critDamage) + " }\n");
    Table<Config::leaders>("records { id: 1 max_hp: [0, 100] team_interval: 1.5 }\n");
    StartBattleStore();
  }

  // A team-`team` projectile with a trigger and a body, and a callback counter.
  Bullet* Shot(int team, const glm::vec3& at = glm::vec3(0.0f)) {
    // The trigger collider and the kinematic body let running frames report overlaps to the
    // projectile. Without them only direct Hit calls would reach it.
    auto* go = GameObject::Create("Shot");
    go->transform().SetPosition(at);
    auto* c = go->AddComponent<engine::SphereCollider>();
    c->isTrigger = true;
    go->AddComponent<engine::KinematicBody>();
    auto* b = go->AddComponent<Bullet>();
    b->team = team;
    b->OnHit = [this] { ++callbacks; };
    return b;
  }
  testing::TestMonster* Monster(std::int64_t hp, std::int64_t maxHp, std::int32_t pid = 0) {
    auto* m = Thing<testing::TestMonster>("Monster", kEnemy);
    m->curHP = hp;
    m->MaxHP = maxHp;
    m->gameObject()->AddComponent<XEnemySync>()->pid = pid;
    return m;
  }
  // The collider pointer is dereferenced unchecked, so the component must sit on an object that
  // has a collider.
  static engine::Collider& Cld(engine::Component* c) { return *c->gameObject()->GetComponent<engine::Collider>(); }
  static void Frames(int n) { engine::test::RunFrames(n, 0.02); }

  int callbacks = 0;
};

TEST_F(ProjectileTest, ContactsAreFilteredBySideAndLayer) {
  Settings(0, 100);
  // Through real trigger contacts: a player's shot at the origin touches everything there.
  Bullet* own = Shot(0);
  auto* leader = Thing<Leader>("Leader", kLeader);
  Thing("ShieldFace", kShield);
  Thing("Rock", kObt);
  // The object on the chick layer also overlaps the shot, yet it adds no callback: of the five
  // objects at the origin only the rock and the monster count.
  Thing("Prop", kRole);
  auto* monster = Monster(100, 100);
  own->sender = leader->gameObject();
  own->m_damage = 100;
  Frames(2);
  // The sender and the shield pass; the rock and the monster each run the callback once.
  EXPECT_EQ(callbacks, 2);
  EXPECT_EQ(monster->curHP, 0);
  ASSERT_EQ(own->hits.size(), 1u);
  EXPECT_EQ(own->hits[0].get(), monster->gameObject());

  // A second contact with an object in `hits` does nothing, not even the callback.
  callbacks = 0;
  own->Hit(Cld(monster));
  EXPECT_EQ(callbacks, 0);
  // Team 0 passes the captain when it is not the sender too.
  own->sender = {};
  own->Hit(Cld(leader));
  EXPECT_EQ(callbacks, 0);

  // An enemy's shot passes enemies and runs the callback at a wall.
  Bullet* enemyShot = Shot(1, {50, 0, 0});
  auto* other = Monster(100, 100);
  enemyShot->Hit(Cld(other));
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(other->curHP, 100);
  enemyShot->Hit(Cld(Thing<engine::BoxCollider>("Wall", kWall)));
  EXPECT_EQ(callbacks, 1);
}

// The same layer is treated differently by side: a player's shot passes a shield, while an enemy's
// shot runs its callback there. The shield is not entered in hits, since that list holds only
// struck targets.
TEST_F(ProjectileTest, AnEnemyShotAtAShieldPlacesTheEffectAndRunsItsCallback) {
  Settings(0, 100);
  auto* resources = GameObject::Create("Resources")->AddComponent<BattleResources>();
  (void)resources;
  auto* shield = GameObject::Create("Face");
  shield->layer = kShield;
  shield->transform().SetPosition({3, 1, 0});
  auto* c = shield->AddComponent<engine::BoxCollider>();
  Bullet* shot = Shot(1);
  shot->Hit(*c);
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(shot->hits.empty());
}

TEST_F(ProjectileTest, TheCaptainDodgesWhenTheMissBonusBeatsTheDraw) {
  Settings(0, 100);
  Wear(1, 201, 1);  // miss 30
  auto* leader = Thing<Leader>("Leader", kLeader);
  leader->Init(1);
  leader->curHP = 100;
  Bullet* shot = Shot(1);
  shot->m_damage = 10;
  shot->pid = 0;
  int seedDodge = 0, seedHit = 0;
  while (DrawAfter(seedDodge) >= 30) ++seedDodge;
  while (DrawAfter(seedHit) < 30) ++seedHit;

  // The search for seedHit has moved the generator on, so the dodging seed is set again right
  // before the contact. With a miss bonus of 30, a draw of 0 to 29 dodges and 30 or more is hit.
  DrawAfter(seedDodge);
  shot->Hit(Cld(leader));
  EXPECT_EQ(leader->curHP, 100);
  EXPECT_TRUE(shot->hits.empty());  // a later contact rolls again
  EXPECT_EQ(callbacks, 1);

  DrawAfter(seedHit);
  shot->Hit(Cld(leader));
  EXPECT_EQ(leader->curHP, 90);
  ASSERT_EQ(shot->hits.size(), 1u);
  EXPECT_EQ(callbacks, 2);
}

// Each row is one direct hit on a monster with 2010 maximum health. A percent shot takes its share
// of that maximum, cut to a whole number: 15 % of 2010 is 301.5, so 301 goes. A crit needs a draw
// below the summed chance: 10 + 20 + 30 gives 60, so 59 crits and 60 does not. Worn crit damage is
// added flat after the multiplication: 40 * 150 / 100 + 7 = 67.
TEST_F(ProjectileTest, EnemyHitRuleWithFixedDraws) {
  struct Case {
    const char* name;
    int critRate, critDamage, acp;
    int critStatus, critDamageStatus;  // -1: absent
    bool wearCritDamage;               // + 7.9 crit damage (7 taken)
    bool percent;
    std::int64_t damage, hp;
    std::vector<std::int32_t> stats;
    int draw;  // the draw the case wants (found by seed); -1: any
    std::int64_t hpAfter;
    // What is shown and what is sent can differ. A monster with 25 health hit for 40 shows 25 but
    // reports 40, and one with status 1 loses and shows 1 while 40 is reported. The crit rows
    // expect no message, and a death message goes out before the damage message.
    std::vector<std::string> shown;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {"percent", 0, 100, 0, -1, -1, false, true, 15, 1000, {}, -1, 1000 - 301, {"damage 301"}, {"p5:9,0,301,0", "|"}},
      {"percent of 100", 0, 100, 0, -1, -1, false, true, 100, 2010, {}, -1, 0, {"damage 2010"}, {"p2:1,1,0", "p5:9,1,0,0", "|", "p5:9,0,2010,0", "|"}},
      {"no chance never crits", 0, 150, 0, -1, -1, false, false, 40, 1000, {}, 0, 960, {"damage 40"}, {"p5:9,0,40,0", "|"}},
      {"chance 100 always crits", 100, 150, 0, -1, -1, false, false, 40, 1000, {}, 99, 940, {"crit 60"}, {}},
      {"acp and status add up", 10, 150, 20, 30, 50, false, false, 40, 1000, {}, 59, 920, {"crit 80"}, {}},
      {"chance equal to the draw", 10, 150, 20, 30, -1, false, false, 40, 1000, {}, 60, 960, {"damage 40"}, {"p5:9,0,40,0", "|"}},
      {"crit damage bonus truncated", 100, 150, 0, -1, -1, true, false, 40, 1000, {}, -1, 933, {"crit 67"}, {}},
      {"status 1 takes one", 0, 100, 0, -1, -1, false, false, 40, 1000, {1}, -1, 999, {"damage 1"}, {"p5:9,0,40,0", "|"}},
      {"already dead", 0, 100, 0, -1, -1, false, false, 40, 0, {}, -1, 0, {}, {"p2:1,1,0", "p5:9,1,0,0", "|", "p5:9,0,40,0", "|"}},
      {"shown is what was removed", 0, 100, 0, -1, -1, false, false, 40, 25, {}, -1, 0, {"damage 25"}, {"p2:1,1,0", "p5:9,1,0,0", "|", "p5:9,0,40,0", "|"}},
  };
  auto* buffs = GameObject::Create("BuffMgr")->AddComponent<BuffMgr>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Config and player data outlive a single pass of the loop, so both are reset before the rates
    // of this row are written. Otherwise an item worn in one row would raise the damage of the
    // next.
    CfgMgr::ResetForTesting();
    ModelHelper::ResetForTesting();
    Settings(c.critRate, c.critDamage);
    if (c.wearCritDamage) Wear(2, 202, 2);
    // The status manager is created once for the whole table, so the statuses of the row before
    // must go. An absent status (-1) is then truly missing, not present with the value 0.
    buffs->statuses.clear();
    if (c.critStatus >= 0) buffs->statuses[EStatusType::暴击率]._Values = {c.critStatus};
    if (c.critDamageStatus >= 0) buffs->statuses[EStatusType::暴击伤害]._Values = {c.critDamageStatus};
    frame.sent.clear();
    auto* monster = Monster(c.hp, 2010, 9);
    monster->stats = c.stats;
    Bullet* shot = Shot(0, {0, 0, 0});
    shot->damagePer = c.percent;
    shot->m_damage = c.damage;
    shot->acp = c.acp;
    int seed = 0;
    if (c.draw >= 0) {
      while (DrawAfter(seed) != c.draw) ++seed;
    }
    // The search has used up draws, so the seed is set again and the hit meets the wanted one.
    // Rows that accept any draw run with seed 0 and stay repeatable.
    Random::Seed(seed);
    shot->Hit(Cld(monster));
    EXPECT_EQ(monster->curHP, c.hpAfter);
    EXPECT_EQ(monster->shown, c.shown);
    EXPECT_EQ(frame.sent, c.sent);
    EXPECT_EQ(shot->hits.size(), 1u);
  }
}

// The effects travel in a map: key 1 is the stun time, key 2 the slowing percent and key 3 the
// slowing time. slowPer is the speed that remains, so 100 means not slowed and a slowing of 40
// leaves 60.
TEST_F(ProjectileTest, StunReachesMonstersOnlyAndSlowNeedsBothKeys) {
  Settings(0, 100);
  Bullet* shot = Shot(0);
  shot->m_damage = 1;
  shot->AddDizzyBuff(2.5f);
  shot->AddDizzyBuff(9.0f);  // a second value for a key is refused
  auto* monster = Monster(100, 100);
  shot->Hit(Cld(monster));
  EXPECT_FLOAT_EQ(monster->dizzyDur, 2.5f);
  EXPECT_FLOAT_EQ(monster->slowPer, 100.0f);

  auto* boss = Thing<testing::TestBoss>("Boss", kEnemy);
  boss->curHP = 100;
  boss->type = XPlayerFrame4Cmd::EType::Boss;
  shot->buffs.erase(1);
  shot->buffs[2] = 40;
  shot->Hit(Cld(boss));
  EXPECT_FLOAT_EQ(boss->slowPer, 100.0f);  // key 3 missing
  // The boss is already in hits, so without this the second contact would be ignored and the
  // slowing never applied.
  shot->hits.clear();
  shot->AddSlowBuff(40, 3);
  shot->AddDizzyBuff(1);
  shot->Hit(Cld(boss));
  EXPECT_FLOAT_EQ(boss->slowPer, 60.0f);
  EXPECT_FLOAT_EQ(boss->slowDur, 3.0f);
  EXPECT_EQ(frame.sent.back(), "|");
  EXPECT_EQ(frame.sent[frame.sent.size() - 2], "p5:0,0,1,2");

  // Enabling again empties the hits and the hit effects.
  shot->gameObject()->SetActive(false);
  shot->gameObject()->SetActive(true);
  EXPECT_TRUE(shot->hits.empty());
  EXPECT_TRUE(shot->buffs.empty());
}

TEST_F(ProjectileTest, FarFromTheCaptainAProjectileIsReturnedAtTheNextCheck) {
  Settings(0, 100);
  Bullet* none = Shot(0, {500, 0, 0});
  Frames(2);
  EXPECT_TRUE(none->gameObject()->activeSelf());  // no scene controller: nothing is checked

  auto* mgr = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
  // The limit is 100 units on each axis, measured from here, and exactly 100 still counts as
  // inside. The edge shot is 100 away on both x and z and stays, though the straight distance is
  // about 141. The other two are 100.5 away on one axis and go.
  mgr->LeaderPos = {10, 0, -10};
  Bullet* edge = Shot(0, {110, 0, -110});
  Bullet* beyondX = Shot(0, {-90.5f, 0, -10});
  Bullet* beyondZ = Shot(0, {10, 0, 90.5f});
  // The references are taken before the frame because the objects may be gone after it. An empty
  // reference and one pending destruction both count as returned.
  const engine::Ref<GameObject> gone[] = {beyondX->gameObject(), beyondZ->gameObject(), none->gameObject()};
  Frames(1);
  EXPECT_FALSE(edge->IsDestroyPending());
  for (const auto& ref : gone) EXPECT_TRUE(!ref || ref->IsDestroyPending());
  Frames(1);
  EXPECT_TRUE(edge->gameObject()->activeSelf());
}

// One projectile is launched again and again, as a reused one would be, so each Init must replace
// what the last launch left. A chick as sender gives the first entry of its add_crit list, 12, and
// a sent monster gives its viewer's pid.
TEST_F(ProjectileTest, TheSenderGivesTheCritBonusOrTheViewerAtEveryLaunch) {
  Table<Config::roles>("records { id: 6 add_crit: [12, 20] }\n");
  Settings(0, 100);
  auto* chick = GameObject::Create("Chick");
  chick->AddComponent<Role>()->CfgID = 6;
  auto* viewerMonster = GameObject::Create("Sent");
  viewerMonster->AddComponent<XEnemySync>()->pid = 77;
  auto* other = GameObject::Create("Sent2");
  other->AddComponent<XEnemySync>()->pid = 78;

  auto* go = GameObject::Create("Feather");
  auto* shot = go->AddComponent<BulletFY>();
  shot->Init(chick, {0, 5, 0}, {0, 0, 10}, 10, 20, 0);
  EXPECT_EQ(shot->acp, 12);
  shot->Init(viewerMonster, {0, 5, 0}, {0, 0, 10}, 10, 20, 1);
  EXPECT_EQ(shot->pid, 77);
  Frames(1);
  shot->Init(other, {0, 5, 0}, {0, 0, 10}, 10, 20, 1);
  EXPECT_EQ(shot->pid, 78);  // a reused projectile credits the new viewer
  shot->Init(nullptr, {0, 5, 0}, {0, 0, 10}, 10, 20, 1);  // no sender: no viewer to credit, no crash
  EXPECT_EQ(shot->pid, 0);
  // A viewer's pid is put in first, so the 0 after the chick's launch proves that it was cleared
  // and not merely never set.
  shot->Init(other, {0, 5, 0}, {0, 0, 10}, 10, 20, 1);
  shot->Init(chick, {0, 5, 0}, {0, 0, 10}, 10, 20, 0);  // a chick's shot credits no viewer either
  EXPECT_EQ(shot->pid, 0);
}

TEST_F(ProjectileTest, AFeatherShotHoversThenFliesLevelAndTakesAPercent) {
  Settings(0, 100);
  auto* go = GameObject::Create("Feather");
  auto* shot = go->AddComponent<BulletFY>();
  // The launch height of 5 is replaced by 1, and the target's height of 3 does not tilt the
  // flight. The fourth argument is the damage, here 10 percent, and the fifth the speed, 20 units
  // a second.
  shot->Init(nullptr, {0, 5, 0}, {0, 3, 10}, 10, 20, 0);
  EXPECT_TRUE(shot->damagePer);
  EXPECT_EQ(go->transform().position(), glm::vec3(0, 1, 0));
  engine::test::RunFrames(9, 0.02);  // hovering for 0.2 s
  EXPECT_EQ(go->transform().position().z, 0.0f);
  // Twenty frames make 0.4 s, of which 0.2 s is hovering. The remaining 0.2 s at speed 20 gives 4
  // units, and the bounds leave room for one frame more.
  engine::test::RunFrames(11, 0.02);  // then 0.4 a frame
  EXPECT_GE(go->transform().position().z, 3.9f);
  EXPECT_LE(go->transform().position().z, 4.5f);
  EXPECT_FLOAT_EQ(go->transform().position().y, 1.0f);

  auto* monster = Monster(1000, 1000, 0);
  shot->Hit(Cld(monster));
  EXPECT_EQ(monster->curHP, 900);
}

}  // namespace
}  // namespace XGame
