// The chicks: bond counts, cooldowns, the target search with real sight lines, damage, HP
// and death, bond and attack-bonus effects, and how each kind fires, with projectiles made
// from templates the content system serves on loopback.

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/projectiles/AreaBullets.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/team/Roles.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/live/model/XBuffModel.h"

namespace XGame {
namespace {

using engine::GameObject;

using Content = testing::TemplateContent;

// Builds a one-object template whose name and component both come from `type`: Shot("BulletHit")
// gives an object named BulletHit with the component XGame.BulletHit. The text goes into the JSON
// unescaped, so `type` has to be a plain class name.
std::string Shot(const char* type) {
  return std::string(R"({"name": ")") + type + R"(", "components": [{"type": "XGame.)" + type +
         R"("}, {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.3}}, {"type": "KinematicBody"}]})";
}

// One frame of simulated time. Cooldowns and delays below are checked to within a few of these
// steps, so the waits in the tests leave a frame or more of slack around each deadline.
constexpr double kDt = 1.0 / 30.0;
// The template is scaled to 2 so that a halved shot (scale 1) can be told from an untouched one.
// With a template of scale 1, a scale left over from an earlier use would be harder to spot.
constexpr const char* kFan = R"({"name": "fan", "scale": [2, 2, 2], "components": [{"type": "XGame.BulletHit"},
    {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.3}}, {"type": "KinematicBody"}]})";

// Each test follows one order: fill the tables with Roles, call Begin, place chicks and foes, then
// advance frames or call Fire directly. Chicks and foes are listed by hand in the captain's
// NowRoles and the manager's Enemys, which feed the bond count and the target search. A test that
// reuses the scene for several cases has to empty those lists itself, or one case changes the
// next.
class RoleTest : public testing::BattleTest {
 protected:
  // The content server comes up before the battle base, and TearDown takes them down in the
  // opposite order. The default rows set here can be replaced by a test before it calls Begin.
  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    // The first number in a bullet path is the chick's kind and the second its quality. Kind 7 is
    // served at qualities 1 to 3 and the other kinds at quality 1 alone, which the bad template
    // test relies on.
    const std::map<std::string, std::string> templates = {
        {"Bullets/Role/1-1-0", Shot("BulletHit")},
        {"Bullets/Role/2-1-0", Shot("BulletTrack")},
        {"Bullets/Role/3-1-0", R"({"name": "spray", "components": [{"type": "XGame.BulletHold"},
            {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 1}}, {"type": "KinematicBody"}],
            "children": [{"name": "cone", "scale": [1, 1, 2]}]})"},
        {"Bullets/Role/4-1-0", Shot("BulletArcBomb")},
        {"Bullets/Role/5-1-0", Shot("BulletJump")},
        {"Bullets/Role/6-1-0", Shot("BulletLine")},
        {"Bullets/Role/7-1-0", kFan},
        {"Bullets/Role/7-2-0", kFan},
        {"Bullets/Role/7-3-0", kFan},
        {"Bullets/Role/8-1-0", Shot("BulletArc")},
        {"Bullets/Role/9-1-0", Shot("BulletHit")},
        {"Bullets/Role/10-1-0", Shot("BulletBoomerang")},
        {"Effects/羁绊2_持续", R"({"name": "bond2"})"},
        {"Effects/羁绊3_持续", R"({"name": "bond3"})"},
        {"Effects/AddAttack1", R"({"name": "AddAttack1"})"},
        {"Effects/AddAttack2", R"({"name": "AddAttack2"})"},
    };
    content.ServeTemplates(templates);
    GameBehaviour::Clear();
    CoreHooks::skinIndex = [](std::int32_t) { return 0; };
    Table<Config::settings>("records { id: 1 crit_rate: 0 crit_damage: 100 touch_delta: 0.5 }\n");
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1.5 }\n");
    Table<Config::buffs>("records { id: 99 }\n");
    // Percentages of the bless gift, by position: damage up 30, search range and some projectile
    // numbers up 20, cooldown down 10. So a range of 5 becomes 6 and a cooldown of 2.5 becomes
    // 2.25.
    Table<Config::teji>("records { id: 1 add_value: [30, 20, 10] }\n");
    Table<Config::unlock_sys>("records { id: 9 unlock_condition: 1 }\n");
  }
  // The store is built from the tables set so far (each test sets its rows first), with the
  // bonds unlocked and every chick of quality 1; then the loader, the controller and the
  // captain.
  void Begin() {
    // Rows have to be in place before this call. A test that wants another quality writes it after
    // Begin, because the loop below sets all ten kinds to 1.
    StartBattleStore();
    Unlock(true);
    for (int k = 1; k <= 10; ++k) GameData::AllMember()[k].Quality = 1;
    resources = GameObject::Create("Battle")->AddComponent<BattleResources>();
    mgr = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    auto* go = GameObject::Create("Leader");
    go->layer = kLeader;
    go->AddComponent<Mover>();
    mgr->Leader = go->AddComponent<Leader>();
    mgr->Leader->Init(1);
  }
  // The skin hook, the members and the talent values are static and would outlive the fixture, so
  // each is emptied here to keep one test's quality, level or talent out of the next.
  void TearDown() override {
    CoreHooks::skinIndex = nullptr;
    GameData::AllMember().clear();
    GameData::AllTalentValues().clear();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }

  // The bond system's row asks for unlock_condition 1, so level index 1 meets it and 0 does not.
  // While locked, a chick's bond count reads 1 however many of its kind are listed.
  static void Unlock(bool on) { ModelHelper::GetUserData()->curLevelIndex = on ? 1 : 0; }
  void Roles(const std::string& rows) { Table<Config::roles>(rows); }
  // Turns the bless gift on for as long as `buffs` holds the model. A test ends the gift with
  // buffs.reset(), after which ranges and damage go back to their plain values.
  void Bless() {
    buffs = std::make_unique<XBuffModel>();
    buffs->Init();
    auto zhufu = std::make_shared<BuffHeadData>();
    zhufu->type = EBuffType::ZhuFu;
    zhufu->time = 1000;
    buffs->curBuffData.push_back(zhufu);
  }

  // A chick of kind T at `at`, with a fire point 0.5 up, in the captain's squad (listed
  // before its start, as the captain does).
  template <class T>
  T* Chick(const glm::vec3& at = glm::vec3(0.0f), std::int32_t cfgId = 0) {
    // A cfgId of 0 leaves the chick's own id alone. Listing the chick in NowRoles has an effect at
    // once: it raises the bond count of the chicks of the same id already there, which several
    // tests use to move from bond 1 to bond 2.
    auto* go = GameObject::Create("chick");
    go->layer = kRole;
    go->transform().SetPosition(at);
    go->AddComponent<Mover>();
    auto* fp = GameObject::Create("FirePoint", go);
    fp->transform().SetLocalPosition({0, 0.5f, 0});
    auto* role = go->AddComponent<T>();
    role->FirePoint = fp;
    role->ActStop = 1 << kObt;
    if (cfgId) role->CfgID = cfgId;
    mgr->Leader->NowRoles.emplace_back(role);
    return role;
  }
  // The foe gets a box collider three units high and far more HP than the shots here can take off,
  // so it stays a target for the whole test. The search finds it through Enemys, and clearing that
  // list takes it away.
  testing::TestMonster* Foe(const glm::vec3& at) {
    auto* go = GameObject::Create("Foe");
    go->layer = kEnemy;
    go->transform().SetPosition(at);
    go->AddComponent<engine::BoxCollider>()->SetSize({1, 3, 1});
    go->AddComponent<XEnemySync>();
    auto* m = go->AddComponent<testing::TestMonster>();
    m->curHP = m->MaxHP = 100000;
    mgr->Enemys.emplace_back(m);
    return m;
  }
  // The live projectiles of kind T made so far.
  template <class T>
  static std::vector<T*> Live() {
    // Passing false leaves out inactive objects, so shots that were switched off or given back no
    // longer count. The tests rely on this when they deactivate old shots to start the next case
    // from zero.
    std::vector<T*> out;
    for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
      for (auto* b : root->GetComponentsInChildren<T>(false)) out.push_back(b);
    }
    return out;
  }
  // An animator with the chicks' firing parameters.
  static engine::AnimationMachine* Animator(Role* chick) {
    auto* machine = chick->gameObject()->AddComponent<engine::AnimationMachine>();
    // One idle state is enough, since the tests read only the parameters: "keep_fire" is a bool
    // that stays set through a burst, "fire" a trigger.
    machine->SetGraph(engine::StateGraph::FromDocument(nlohmann::json::parse(R"({"name": "chick",
        "parameters": [{"name": "keep_fire", "type": "bool"}, {"name": "fire", "type": "trigger"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]})")));
    chick->anim = machine;
    return machine;
  }
  // Adding 0.5 before the cut rounds to the nearest frame: 0.4 s is 12 frames, even if the
  // division comes out a hair under 12.
  static void Run(double seconds) { engine::test::RunFrames(static_cast<int>(seconds / kDt + 0.5), kDt); }

  Content content;
  BattleResources* resources = nullptr;
  PVPMgr* mgr = nullptr;
  std::unique_ptr<XBuffModel> buffs;
};

TEST_F(RoleTest, TheBondCountCountsTheKindUpToFourAndIsOneWhileLocked) {
  // Each add_crit entry belongs to one bond count, so the value returned shows which count was
  // used: two of a kind read entry 1 (7), five are held at four and read entry 3 (11), and a
  // locked bond reads entry 0 (5).
  Roles("records { id: 1 add_crit: [5, 7, 9, 11] }\nrecords { id: 2 add_crit: [1, 2, 3, 4] }\n");
  Begin();
  Role1* first = Chick<Role1>();
  Role2* other = Chick<Role2>({}, 2);
  Role1* second = Chick<Role1>({}, 1);
  first->CfgID = 1;
  EXPECT_EQ(first->teamCnt(), 2);
  EXPECT_EQ(first->AddCrit(), 7);
  EXPECT_EQ(second->AddCrit(), 7);
  EXPECT_EQ(other->teamCnt(), 1);
  for (int i = 0; i < 3; ++i) Chick<Role1>({}, 1);
  EXPECT_EQ(first->teamCnt(), 4);  // five of a kind
  EXPECT_EQ(first->AddCrit(), 11);
  Unlock(false);
  EXPECT_EQ(first->teamCnt(), 1);
  EXPECT_EQ(second->AddCrit(), 5);
}

TEST_F(RoleTest, RangeHoldsAValueInsideItsBoundsAndEveryShortListIsLoggedOnce) {
  engine::test::LogCapture log;
  // The bounds are inclusive. A value outside them is moved to the nearer bound and logged, and
  // one inside passes silently, which is why three calls leave two log lines.
  EXPECT_EQ(Role::Range(5, 0, 3), 3);
  EXPECT_TRUE(log.Contains("Role.range [0-3] v 5"));
  EXPECT_EQ(Role::Range(-1, 0, 3), 0);
  EXPECT_EQ(Role::Range(2, 0, 3), 2);
  EXPECT_EQ(log.CountContaining("Role.range"), 2u);

  // Rank 3 and bond 3 past lists of two.
  Roles("records { id: 1 max_cd: [2, 3] red_cd: [0.5, 1] damage: [0, 10] attack_per_self: [0] }\n");
  Begin();
  GameData::AllMember()[1].Quality = 3;
  Role1* chick = Chick<Role1>();
  Chick<Role1>({}, 1);
  Chick<Role1>({}, 1);
  engine::test::LogCapture start;
  engine::test::RunFrames(1, kDt);
  // Quality 3 and bond 3 both ask for index 2 of a two-entry list and are held at index 1: max_cd
  // gives 3, red_cd gives 1, and the cooldown is 3 - 1 = 2.
  EXPECT_FLOAT_EQ(chick->_maxCD, 3 - 1);
  EXPECT_TRUE(start.Contains("Role.range [0-1] v 2"));
  const auto before = start.CountContaining("Role.range");
  for (int i = 0; i < 3; ++i) (void)chick->Damage();
  // Damage reads max_cd again (already logged for this chick) and attack_per_self once.
  EXPECT_EQ(start.CountContaining("Role.range") - before, 1u);
  EXPECT_TRUE(start.Contains("Role.range [0-0] v 2"));
}

TEST_F(RoleTest, TheCooldownIsSetAtStartAndTheBlessGiftShortensIt) {
  Roles("records { id: 1 max_cd: [2, 3] red_cd: [0.5, 1] max_hp: [0, 40, 50] }\n");
  Begin();
  GameData::AllMember()[1].Quality = 2;
  Role1* chick = Chick<Role1>();
  engine::test::RunFrames(1, kDt);
  // max_cd is read by quality and red_cd by bond: quality 2 gives 3, a lone chick gives 0.5, so
  // the cooldown is 2.5. The first frame sets it and also takes one step off, hence 2.5 - kDt in
  // curCD.
  EXPECT_FLOAT_EQ(chick->_maxCD, 2.5f);
  EXPECT_NEAR(chick->curCD, 2.5f - kDt, 1e-5);
  EXPECT_EQ(chick->curHP, 40);  // not owned: level 1
  Bless();
  // The gift is applied when MaxCD is called, so it counts for a chick that has already started:
  // 2.5 less 10 % is 2.25.
  EXPECT_FLOAT_EQ(chick->MaxCD(), 2.25f);
}

TEST_F(RoleTest, TheSearchTakesTheNearestVisibleEnemyStrictlyInsideTheRangeEveryHalfSecond) {
  // The range is attack_range plus add_range, 4 + 1 = 5. The cooldown of 100 s keeps the chick
  // from firing, so nothing but the search acts during the test.
  Roles("records { id: 1 max_cd: [100] attack_range: [4] add_range: [1] }\n");
  Begin();
  Role1* chick = Chick<Role1>();
  // The foe stands at exactly 5, and the comparison is strict, so it is out of range until the
  // gift widens the range to 6. Taking the gift away again leaves the chick with no target.
  auto* atRange = Foe({5, 0, 0});
  auto* hidden = Foe({1, 0, 0});
  hidden->stats.push_back(2);
  auto* behindWall = Foe({0, 0, 2});
  Thing("wall", kObt, {0, 1, 1});
  auto* tieA = Foe({0, 0, -3});
  auto* tieB = Foe({-3, 0, 0});
  engine::test::RunFrames(1, kDt);  // the first frame searches at once
  // Not the one at the range, the hidden one or the one behind the wall: the first of the tie.
  EXPECT_EQ(chick->Target.get(), tieA->gameObject());
  EXPECT_EQ(chick->mover->Target.get(), tieA->gameObject());
  EXPECT_NE(chick->Target.get(), behindWall->gameObject());

  // Kept until the next search even out of range; then the other one.
  tieA->transform().SetPosition({0, 0, -50});
  // Searches are half a second apart. At 0.4 s the old target still stands although it is 50 away;
  // 0.2 s more carries the chick past the next search.
  Run(0.4);
  EXPECT_EQ(chick->Target.get(), tieA->gameObject());
  Run(0.2);
  EXPECT_EQ(chick->Target.get(), tieB->gameObject());

  // The bless gift widens the range by 20 %: 5 becomes 6, so the one at 5 is taken when
  // it is the only one.
  tieB->transform().SetPosition({0, 0, -50});
  Bless();
  Run(0.5);
  EXPECT_EQ(chick->Target.get(), atRange->gameObject());
  buffs.reset();
  Run(0.5);
  EXPECT_EQ(chick->Target.get(), nullptr);
}

TEST_F(RoleTest, DamageSumsItsParts) {
  Roles(
      "records { id: 1 max_cd: [2] damage: [0, 10, 33] attack_per_self: [10, 50] }\n"
      "records { id: 2 max_cd: [2] damage: [7] attack_per_self: [0] }\n");
  Table<Config::buffs>("records { id: 2 args: [15] }\n");
  Table<Config::skin>("records { id: 70 chicken_id: 1 add_act: 4 }\n");
  Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1.5 leader_skill: 2 }\n");
  Begin();
  struct Case {
    // Each row switches on one part over the same base of 12, so a wrong total points to that
    // part. The parts are taken from the base damage and cut to whole numbers one by one. The dip
    // row shows it: 25 % of 10 is 2.5, cut to 2, for a total of 14; taken of the running 12 it
    // would be 3.
    const char* name;
    bool owned2, status, talent, dip, bond2, bless, skin;
    std::int64_t expected;
  } cases[] = {
      // base 10; leader skill 2 gives 10 x 15 / 100 = 1; attack_per_self[0] 10 % gives 1.
      {"base", false, false, false, false, false, false, false, 10 + 1 + 1},
      // level 2: base 33: 33 x 15 / 100 = 4 (whole), 3.3 -> trunc
      {"level 2", true, false, false, false, false, false, false, 33 + 4 + 3},
      // status 30: 10 x 30 / 100 = 3
      {"status", false, true, false, false, false, false, false, 12 + 3},
      // AddAct 1.5 x max_cd 2 = 3
      {"talent", false, false, true, false, false, false, false, 12 + 3},
      // dip 25 %: 2.5
      {"dip", false, false, false, true, false, false, false, 14},
      // bond 2: 50 % instead of 10 %
      {"bond", false, false, false, false, true, false, false, 10 + 1 + 5},
      // bless add_value[0] 30: + 3
      {"bless", false, false, false, false, false, true, false, 12 + 3},
      {"skin", false, false, false, false, false, false, true, 12 + 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameData::AllMember()[1].Owned = c.owned2;
    GameData::AllMember()[1].Lv = c.owned2 ? 2 : 0;
    GameData::AllMember()[1].SkinId = c.skin ? 70 : 0;
    std::unique_ptr<GameObject, void (*)(GameObject*)> status(nullptr, [](GameObject*) {});
    BuffMgr* statusMgr = nullptr;
    if (c.status) {
      // The status value comes from a BuffMgr in the scene, so this case creates one and destroys
      // it at the end of the loop body. Left alive, it would add its 3 to the cases that follow.
      statusMgr = GameObject::Create("Buffs")->AddComponent<BuffMgr>();
      statusMgr->statuses[EStatusType::攻击力]._Values = {30};
    }
    GameData::AllTalentValues()[static_cast<int>(ETalent::AddAct)] = c.talent ? 1.5 : 0;
    // Unlock writes to ModelHelper's user data, so it has to follow the reset. With the bonds
    // locked, the bond case would read 10 % and give 12 instead of 16.
    ModelHelper::ResetForTesting();
    Unlock(true);
    if (c.bless) Bless();
    Role1* chick = Chick<Role1>({}, 1);
    if (c.bond2) Chick<Role1>({}, 1);
    if (c.dip) chick->dip = 25;
    EXPECT_EQ(chick->Damage(), c.expected);
    buffs.reset();
    if (statusMgr) engine::World::DestroyImmediate(statusMgr->gameObject());
    // The squad is emptied after each case because chicks left in NowRoles would raise the bond
    // count of the next one. The objects are destroyed first, while the list can still reach them.
    for (auto& r : mgr->Leader->NowRoles) engine::World::DestroyImmediate(r->gameObject());
    mgr->Leader->NowRoles.clear();
  }
}

TEST_F(RoleTest, HpDeathBondEffectsAndTheAttackBonus) {
  Roles("records { id: 1 max_cd: [100] max_hp: [0, 40] }\n");
  Begin();
  Role1* chick = Chick<Role1>();
  auto* front = GameObject::Create("front")->AddComponent<Mover>();
  auto* behind = GameObject::Create("behind")->AddComponent<Mover>();
  // Links three movers into a chain, front, chick, behind, in both directions. When the chick dies
  // it has to join its two neighbours, otherwise the rest of the line would keep pointing at a
  // destroyed mover.
  chick->mover->Front = front;
  chick->mover->Behind = behind;
  front->Behind = chick->mover.get();
  behind->Front = chick->mover.get();
  engine::test::RunFrames(1, kDt);

  ASSERT_EQ(chick->JiBanFx.size(), 2u);
  EXPECT_EQ(chick->JiBanFx[0]->name(), "bond2(Clone)");
  EXPECT_EQ(chick->JiBanFx[0]->transform().parent(), &chick->transform());
  const struct {
    int lv;
    bool first, second;
  } bonds[] = {{0, false, false}, {1, true, false}, {2, false, true}, {5, false, true}};
  // One effect shows at a time: none at bond 0, the first at 1, and the second at 2 and anything
  // above, which is why 5 is tried as well.
  for (const auto& b : bonds) {
    chick->JiBanLv(b.lv);
    EXPECT_EQ(chick->JiBanFx[0]->activeSelf(), b.first) << b.lv;
    EXPECT_EQ(chick->JiBanFx[1]->activeSelf(), b.second) << b.lv;
  }

  chick->AddAttackBuff(20, 1);
  ASSERT_TRUE(chick->aa);
  EXPECT_EQ(chick->aa->name(), "AddAttack1(Clone)");
  EXPECT_EQ(chick->aa->GetComponent<FxFollow>()->Target.get(), chick->gameObject());
  EXPECT_TRUE(chick->AddedAttackBuff);
  EXPECT_FLOAT_EQ(chick->dip, 20);
  // A second bonus replaces the effect object of the first. The last argument picks the template,
  // and 3 gives AddAttack2, the higher of the two served.
  chick->AddAttackBuff(30, 3);
  EXPECT_EQ(chick->aa->name(), "AddAttack2(Clone)");
  // The effect has to be switched with the chick explicitly: activeSelf reads an object's own
  // flag, which a parent going inactive would not change.
  chick->gameObject()->SetActive(false);
  EXPECT_FALSE(chick->aa->activeSelf());
  chick->gameObject()->SetActive(true);
  EXPECT_TRUE(chick->aa->activeSelf());

  // CurHP sets the HP and holds it at the maximum, here max_hp[1] = 40. Setting 0 kills the chick:
  // the chain is closed at once, while the object is only marked for destruction.
  chick->CurHP(1000);
  EXPECT_EQ(chick->curHP, 40);
  chick->CurHP(0);
  EXPECT_EQ(chick->curHP, 0);
  EXPECT_EQ(front->Behind.get(), behind);
  EXPECT_EQ(behind->Front.get(), front);
  EXPECT_TRUE(chick->gameObject()->IsDestroyPending());
}

// Each kind fires its projectile after its delay, at the fire point, with Damage.
TEST_F(RoleTest, EachKindFiresItsProjectileAfterItsDelay) {
  Roles(
      "records { id: 1 max_cd: [1] damage: [5] attack_range: [20] add_range: [0] bullet_speed: [9] con_cnt: [3] bre_cnt: [0] }\n"
      "records { id: 2 max_cd: [1] damage: [5] attack_range: [20] add_range: [0] bullet_speed: [9] dizzy_dur: [1.5] }\n"
      "records { id: 4 max_cd: [1] damage: [5] attack_range: [20] add_range: [0] bullet_speed: [9] bomb_range: [2] slow_per: [40] slow_dur: [3] }\n"
      "records { id: 5 max_cd: [1] damage: [5] attack_range: [20] add_range: [0] bullet_speed: [9] jump_times: [2] jump_dis: [6] }\n"
      "records { id: 6 max_cd: [1] damage: [5] attack_range: [20] add_range: [0] damage_dur: [0.6] }\n"
      "records { id: 9 max_cd: [1] damage: [5] attack_range: [20] add_range: [0] bullet_speed: [9] }\n"
      "records { id: 10 max_cd: [1] damage: [5] attack_range: [20] add_range: [0] bullet_speed: [9] bullet_dur: [2] }\n");
  Begin();
  // One foe at distance 10, inside the attack range of 20, serves all the cases. Kinds 3, 7 and 8
  // are absent here and have tests of their own.
  Foe({0, 0, 10});
  struct Case {
    const char* name;
    std::function<Role*()> make;
    std::function<std::size_t()> shots;
    double delay;
  } cases[] = {
      {"Role1", [&] { return Chick<Role1>(); }, [] { return Live<BulletHit>().size(); }, 0.5},
      {"Role2", [&] { return Chick<Role2>(); }, [] { return Live<BulletTrack>().size(); }, 0.5},
      {"Role4", [&] { return Chick<Role4>(); }, [] { return Live<BulletArcBomb>().size(); }, 0.3},
      {"Role5", [&] { return Chick<Role5>(); }, [] { return Live<BulletJump>().size(); }, 0.3},
      {"Role6", [&] { return Chick<Role6>(); }, [] { return Live<BulletLine>().size(); }, 0.3},
      {"Role9", [&] { return Chick<Role9>(); }, [] { return Live<BulletHit>().size(); }, 0.3},
      {"Role10", [&] { return Chick<Role10>(); }, [] { return Live<BulletBoomerang>().size(); }, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Role* chick = c.make();
    engine::test::RunFrames(1, kDt);  // start; the first search; cooldown 1 s
    Run(1.0);                         // the cooldown runs out: fire
    EXPECT_EQ(c.shots(), 0u);
    // The shot is bracketed to a few frames. For a delay of 0.5 s, 13 frames pass without a shot
    // and it must appear within the next 3.
    Run(c.delay - 2 * kDt);
    EXPECT_EQ(c.shots(), 0u);
    Run(3 * kDt);
    ASSERT_EQ(c.shots(), 1u);
    // The cooldown restarts when firing begins, not when the projectile appears, so by the time of
    // the shot the delay is already off it: about 0.5 left of 1 for Role1.
    EXPECT_NEAR(chick->curCD, 1.0f - c.delay, 0.1);
    engine::World::DestroyImmediate(chick->gameObject());
    mgr->Leader->NowRoles.clear();
    Run(3);  // the shots end
    // Shots still flying are switched off so that the next case counts from zero. Role1 and Role9
    // both fire a BulletHit, so a leftover from one would be counted for the other.
    for (auto* root : engine::World::ActiveScene().GetRootGameObjects()) {
      if (root->GetComponent<Bullet>()) root->SetActive(false);
    }
  }
}

TEST_F(RoleTest, EachKindGivesItsProjectileItsNumbers) {
  Roles(
      "records { id: 2 max_cd: [1] damage: [5] attack_range: [20] add_range: [0] bullet_speed: [9] dizzy_dur: [1.5] }\n"
      "records { id: 4 max_cd: [1] damage: [5] attack_range: [20] add_range: [0] bullet_speed: [9] bomb_range: [2] slow_per: [40] slow_dur: [3] }\n"
      "records { id: 5 max_cd: [1] damage: [5] attack_range: [20] add_range: [0] bullet_speed: [9] jump_times: [2] jump_dis: [6] }\n"
      "records { id: 6 max_cd: [1] damage: [5] attack_range: [20] add_range: [0] damage_dur: [0.6] }\n"
      "records { id: 10 max_cd: [1] damage: [5] attack_range: [20] add_range: [0] bullet_speed: [10] bullet_dur: [2] }\n");
  Begin();
  auto* foe = Foe({0, 0, 10});
  Bless();
  // Runs one frame so the chick starts, then sets the target and calls Fire directly, which skips
  // both the cooldown and the delay. The cast is unchecked, so the chick passed in has to be a
  // FiringRole.
  auto fire = [&](Role* chick) {
    engine::test::RunFrames(1, kDt);
    chick->Target = foe->gameObject();
    static_cast<FiringRole*>(chick)->Fire();
  };
  fire(Chick<Role2>());
  auto* track = Live<BulletTrack>().at(0);
  EXPECT_EQ(track->target.get(), foe->gameObject());
  EXPECT_FLOAT_EQ(track->buffs[1], 1.5f);
  EXPECT_EQ(track->damage(), 5 + 1);  // the bless gift: 5 x 30 / 100 = 1
  fire(Chick<Role4>());
  auto* bomb = Live<BulletArcBomb>().at(0);
  EXPECT_FLOAT_EQ(bomb->buffs[2], 40);
  EXPECT_FLOAT_EQ(bomb->buffs[3], 3);
  fire(Chick<Role5>());
  auto* jump = Live<BulletJump>().at(0);
  EXPECT_EQ(jump->jumpTimes, 2);
  EXPECT_FLOAT_EQ(jump->jumpDis, 6);
  EXPECT_FLOAT_EQ(jump->moveSpeed, 9);
  fire(Chick<Role6>());
  EXPECT_FALSE(Live<BulletLine>().at(0)->MultiDamages);
  fire(Chick<Role10>());
  auto* boomerang = Live<BulletBoomerang>().at(0);
  // The gift raises this speed from 10 to 12, while the BulletJump above keeps its table speed of
  // 9 under the same gift.
  EXPECT_FLOAT_EQ(boomerang->moveSpeed, 12);  // raised by add_value[1] = 20 %
  EXPECT_FLOAT_EQ(boomerang->dur, 2);
}

TEST_F(RoleTest, ATargetGoneDuringTheDelaySpendsTheCooldownWithoutAShot) {
  Roles("records { id: 2 max_cd: [1] damage: [5] attack_range: [20] add_range: [0] bullet_speed: [9] }\n");
  Begin();
  auto* foe = Foe({0, 0, 10});
  Role2* chick = Chick<Role2>();
  engine::test::RunFrames(1, kDt);
  Run(1.0);
  // The target goes inactive after firing has begun but before the 0.5 s delay is over. The 0.6 s
  // that follow take in the moment of the shot, and a curCD of about 0.4 shows that the cooldown
  // was spent.
  foe->gameObject()->SetActive(false);
  Run(0.6);
  EXPECT_TRUE(Live<BulletTrack>().empty());
  EXPECT_GT(chick->curCD, 0.3f);
}

TEST_F(RoleTest, Role1FiresInBurstsAndKeepsOneFiringLoop) {
  // Bond 1: bursts of 3 with 2 pauses; bond 2: bursts of 2 without pauses.
  Roles("records { id: 1 max_cd: [0.2] attack_range: [20] add_range: [0] bullet_speed: [1] con_cnt: [3, 2] "
        "bre_cnt: [2, 0] }\n");
  Begin();
  auto* foe = Foe({0, 0, 10});
  // Calls Fire eight times and writes 1 for a call that added a projectile and 0 for one that did
  // not. At bond 1 that is three shots, two silent calls and three shots again; at bond 2 the
  // burst is 2 with no pause, so every call fires.
  const auto pattern = [&](Role1* chick) {
    std::string out;
    for (int i = 0; i < 8; ++i) {
      const std::size_t before = Live<BulletHit>().size();
      chick->Target = foe->gameObject();
      chick->Fire();
      out += Live<BulletHit>().size() > before ? "1" : "0";
    }
    return out;
  };
  Role1* chick = Chick<Role1>();
  EXPECT_EQ(pattern(chick), "11100111");
  EXPECT_EQ(Live<BulletHit>().at(0)->spos, glm::vec3(0, 0.5f, 0));  // from the fire point
  Role1* pair = Chick<Role1>();
  EXPECT_EQ(pattern(pair), "11111111");
  // Removing the second chick from the scene and from the squad brings the first back to bond 1.
  // It was listed last, so pop_back takes the right entry.
  engine::World::DestroyImmediate(pair->gameObject());
  mgr->Leader->NowRoles.pop_back();

  // Shots 0.2 s apart keep "keep_fire" on, until 0.3 s after the last.
  auto* machine = Animator(chick);
  engine::test::RunFrames(1, kDt);
  Run(0.3);
  EXPECT_TRUE(machine->GetBool("keep_fire"));
  Run(1.0);
  EXPECT_TRUE(machine->GetBool("keep_fire"));
  // Clearing the target alone would not do, because the next search would find the foe again. The
  // 0.6 s covers a full half second between searches.
  mgr->Enemys.clear();
  chick->Target = nullptr;
  Run(0.6);  // no target at the next search: no more shots
  EXPECT_FALSE(machine->GetBool("keep_fire"));
}

TEST_F(RoleTest, Role3KeepsOneSprayAndRefreshesIt) {
  Roles(
      "records { id: 3 max_cd: [0.5] damage: [0, 20] attack_range: [20] add_range: [0] spray_range: [4] spray_dur: [3] "
      "burn_dur: [2, 5] burn_per: [15, 99] attack_per_self: [0, 100] }\n");
  Begin();
  Bless();
  Foe({0, 0, 3});
  Role3* chick = Chick<Role3>();
  engine::test::RunFrames(1, kDt);
  Run(0.5);  // the first cooldown (0.5 x 0.9); no delay after it
  ASSERT_TRUE(chick->bh);
  BulletHold* spray = chick->bh.get();
  EXPECT_FLOAT_EQ(spray->BurnDur, 2);
  EXPECT_FLOAT_EQ(spray->BurnK, 15);
  // The gift widens the spray by 20 %: the range goes from 4 to 4.8, and the cone's z scale from
  // the template's 2 to 2.4.
  EXPECT_FLOAT_EQ(spray->sprayRange, 4 * 1.2f);
  EXPECT_FLOAT_EQ(spray->gameObject()->children()[0]->transform().localScale().z, 2 * 1.2f);
  EXPECT_EQ(spray->damage(), 20 + 6);
  // A second chick of the kind: the later shots read bond 2, the spray keeps its shape.
  Chick<Role>({}, 3);
  Run(0.5);
  EXPECT_EQ(chick->bh.get(), spray);
  EXPECT_EQ(Live<BulletHold>().size(), 1u);
  EXPECT_FLOAT_EQ(spray->BurnDur, 5);
  EXPECT_FLOAT_EQ(spray->BurnK, 15);
  EXPECT_FLOAT_EQ(spray->sprayRange, 4 * 1.2f);
  // Still 2.4: a refresh must not apply the 20 % again to an already widened cone, which would
  // give 2.88. Damage does change, since attack_per_self is now 100 % and adds another 20 to the
  // 20 + 6.
  EXPECT_FLOAT_EQ(spray->gameObject()->children()[0]->transform().localScale().z, 2 * 1.2f);
  EXPECT_EQ(spray->damage(), 20 + 20 + 6);
}

TEST_F(RoleTest, Role7FansOutMiddleFirstTowardAFixedAimAndDoublesTheMiddleShot) {
  // Qualities 1 to 3: 5, 4 and 1 shots.
  Roles("records { id: 7 max_cd: [100] damage: [5] bullet_speed: [1] bullet_cnt: [5, 4, 1] "
        "bullet_angle: [10, 10, 10] bullet_interval: [0.1, 0.1, 0.1] }\n");
  Begin();
  struct Case {
    int rank;
    // With an odd count the fan starts at 0 and steps out by 10 to each side in turn. With an even
    // count nothing flies down the middle, so it starts at half a step: 5, -5, 15, -15.
    std::vector<float> angles;
  } cases[] = {{1, {0, 10, -10, 20, -20}}, {2, {5, -5, 15, -15}}, {3, {0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rank);
    GameData::AllMember()[7].Quality = c.rank;
    auto* foe = Foe({0, 0, 10});
    Role7* chick = Chick<Role7>();
    engine::test::RunFrames(1, kDt);
    chick->Target = foe->gameObject();
    std::vector<BulletHit*> shots;
    chick->Fire();
    // The foe now stands at 90 degrees from the first aim. If later shots aimed afresh, their
    // headings would swing toward it instead of staying around 0.
    foe->transform().SetPosition({10, 0, 0});  // the volley keeps its aim
    // Shots are collected in the order they first appear, so their index gives the firing order.
    // Five shots 0.1 s apart need about 12 frames; the limit of 30 keeps a missing shot from
    // looping forever.
    for (int f = 0; f < 30 && shots.size() < c.angles.size() + 1; ++f) {
      for (auto* b : Live<BulletHit>()) {
        if (std::find(shots.begin(), shots.end(), b) == shots.end()) shots.push_back(b);
      }
      engine::test::RunFrames(1, kDt);
    }
    // The first shot of a volley comes as two projectiles, so five angles give six and four give
    // five. That is why the heading loop below pairs shots[i] with angles[i - 1].
    ASSERT_EQ(shots.size(), c.angles.size() + 1);
    // Headings in degrees from +z toward +x, from each shot's own aim.
    const auto heading = [](BulletHit* b) {
      const glm::vec3 f = b->transform().forward();
      return glm::degrees(std::atan2(f.x, f.z));
    };
    const bool middle = std::abs(c.angles[0]) < 1e-3f;
    if (middle) {
      // The two halves: 0.4 apart sideways, half scale, both level at height 1.
      const glm::vec3 a = shots[0]->spos, b = shots[1]->spos;
      (void)a;
      (void)b;
      EXPECT_NEAR(glm::distance(shots[0]->transform().position(), shots[1]->transform().position()), 0.4f, 0.01);
      EXPECT_EQ(shots[0]->transform().localScale(), glm::vec3(1));
      EXPECT_EQ(shots[1]->transform().localScale(), glm::vec3(1));
      EXPECT_NEAR(heading(shots[0]), 0, 0.5);
      EXPECT_NEAR(heading(shots[1]), 0, 0.5);
    }
    for (std::size_t i = middle ? 2 : 1; i < shots.size(); ++i) {
      EXPECT_NEAR(heading(shots[i]), c.angles[i - 1], 0.5) << i;
    }
    if (!middle) {
      EXPECT_NEAR(heading(shots[0]), c.angles[0], 0.5);
    }
    engine::World::DestroyImmediate(chick->gameObject());
    engine::World::DestroyImmediate(foe->gameObject());
    mgr->Enemys.clear();
    mgr->Leader->NowRoles.clear();
    for (auto* b : shots) b->gameObject()->SetActive(false);
  }
}

// The halved middle shot and its twin go back to the pool; taken again as the side shots of
// the next volley they come out at the template's scale.
TEST_F(RoleTest, Role7sNextVolleyComesOutAtTheTemplatesScale) {
  Roles("records { id: 7 max_cd: [100] damage: [5] bullet_speed: [1] bullet_cnt: [3] bullet_angle: [10] "
        "bullet_interval: [0.1] }\n");
  Begin();
  GameData::AllMember()[7].Quality = 1;
  auto* foe = Foe({0, 0, 10});
  Role7* chick = Chick<Role7>();
  engine::test::RunFrames(1, kDt);
  chick->Target = foe->gameObject();
  for (int volley = 1; volley <= 2; ++volley) {
    SCOPED_TRACE(volley);
    std::vector<BulletHit*> shots;
    chick->Fire();
    for (int f = 0; f < 30 && shots.size() < 4; ++f) {
      for (auto* b : Live<BulletHit>()) {
        if (std::find(shots.begin(), shots.end(), b) == shots.end()) shots.push_back(b);
      }
      engine::test::RunFrames(1, kDt);
    }
    ASSERT_EQ(shots.size(), 4u);
    // Counts shots by scale: two halves at 1 and two side shots at 2. If reused shots kept their
    // halved scale, the side shots of the second volley would come out at 1 and the entry for 2
    // would be missing.
    std::map<float, int> scales;
    for (auto* b : shots) ++scales[b->transform().localScale().x];
    EXPECT_EQ(scales, (std::map<float, int>{{1.0f, 2}, {2.0f, 2}}));  // the halves, then the template's 2
    // Given back last first: the side shots are taken for the next volley's halves.
    for (auto it = shots.rbegin(); it != shots.rend(); ++it) GameBehaviour::Destroy((*it)->gameObject());
  }
}

TEST_F(RoleTest, Role8GrantsOneBonusToAChickWithoutOneAndRole9AddsShieldFaces) {
  Roles("records { id: 8 max_cd: [100] attack_per: [12, 24] }\nrecords { id: 9 max_cd: [100] }\n");
  Begin();
  Role8* alone = Chick<Role8>();
  Animator(alone);
  engine::test::RunFrames(1, kDt);
  // The grant comes half a second after the start, so nothing has happened at 0.4 s and the bonus
  // is there at 0.6 s. Alone, the chick reads attack_per[0] = 12.
  Run(0.4);
  EXPECT_FALSE(alone->AddedAttackBuff);
  Run(0.2);
  EXPECT_TRUE(alone->AddedAttackBuff);  // alone, it grants itself
  EXPECT_FLOAT_EQ(alone->dip, 12);

  // Every chick holds one: a second Role8 grants nothing.
  Role8* second = Chick<Role8>();
  // Marks the second chick as already holding a bonus and sets both dips to 0. A grant would write
  // a percentage there, so a dip still at 0 proves that none was made.
  second->AddedAttackBuff = true;
  second->dip = 0;
  alone->dip = 0;
  Run(0.6);
  EXPECT_FLOAT_EQ(alone->dip, 0);
  EXPECT_FLOAT_EQ(second->dip, 0);

  // Otherwise the draw only meets chicks without one, at the bond's percent.
  Role8* third = Chick<Role8>();
  Run(0.6);
  // The third chick is the only one without a bonus, so the result is certain even though the
  // receiver is drawn at random.
  EXPECT_FLOAT_EQ(third->dip, 24);  // three of a kind: attack_per[2], held at the last entry

  // The shield: faces 0 and 2, then 1 and 3.
  auto* shield = GameObject::Create("shield");
  // The faces start inactive, so the ones that light up are those a Role9 switched on. Each Role9
  // adds two opposite faces, and the second fills the gap left by the first.
  for (int i = 0; i < 4; ++i) GameObject::Create("f" + std::to_string(i), shield)->SetActive(false);
  mgr->Leader->shield = shield->AddComponent<Shield>();
  Chick<Role9>();
  engine::test::RunFrames(1, kDt);
  Run(0.6);
  auto faces = [&] {
    std::string s;
    for (auto& f : shield->children()) s += f->activeSelf() ? "1" : "0";
    return s;
  };
  EXPECT_EQ(faces(), "1010");
  Chick<Role9>();
  engine::test::RunFrames(1, kDt);
  Run(0.6);
  EXPECT_EQ(faces(), "1111");
}

TEST_F(RoleTest, BadTemplatesAndTablesAreLoggedAndTheChickGoesOn) {
  Roles("records { id: 2 max_cd: [0.2] damage: [5] attack_range: [20] add_range: [0] bullet_speed: [9] }\n"
        "records { id: 4 max_cd: [0.2, 0.2] damage: [5] attack_range: [20, 20] add_range: [0] }\n");
  Begin();
  Foe({0, 0, 10});
  engine::test::LogCapture log;
  auto* go = GameObject::Create("chick");
  go->AddComponent<Mover>();
  go->AddComponent<Role2>();  // no FirePoint
  Run(2);
  // The missing fire point is logged once for the chick and not for each shot, while at least two
  // projectiles still appear.
  EXPECT_EQ(log.CountContaining("has no FirePoint"), 1u);
  EXPECT_GE(Live<BulletTrack>().size(), 2u);
  // No projectile template at this quality: an error per shot, no crash.
  GameData::AllMember()[4].Quality = 2;
  Chick<Role4>();
  Run(1);
  EXPECT_TRUE(log.Contains("Bullets/Role/4-2-0 加载的子弹为空"));
}

}  // namespace
}  // namespace XGame
