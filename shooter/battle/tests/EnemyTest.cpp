// The enemy base: the streamer's kill flow and the viewer's replay, the execute roll, the
// captain's contact damage through real physics contacts and its window, the delayed death,
// the layer table and the beam listener; and the overhead labels and their number text.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/tests/ContentFixture.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/physics/KinematicBody.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/FrameModels.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/AnimStateOb.h"
#include "shooter/battle/enemies/LayerMask.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/battle/ui/OverheadLabels.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::GameObject;

using Content = testing::TemplateContent;

// Enemies live here in a battle with a PVPMgr, served templates and small config tables. Tests
// write hit points or run frames, then read what came out: commands in frame.sent, plus the
// recorded sounds and deaths.
class EnemyTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    // The templates hold only what the tests look at: the two label components, and bare objects
    // for the effects. The execute test finds its effect by the name scythe.
    const std::map<std::string, std::string> templates = {
        {"UIS/HPUI", R"({"name": "HPUI", "components": [{"type": "XGame.HPUI"}]})"},
        {"UIS/DamageUI", R"({"name": "DamageUI", "components": [{"type": "XGame.DamageUI"}]})"},
        {"Effects/关斩", R"({"name": "scythe"})"},
        {"Effects/EnemyDie", R"({"name": "EnemyDie"})"},
    };
    content.ServeTemplates(templates);
    // A leader set up at 1 has 1000 maximum hit points, the base of the healing checked below.
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1 }\n");
    // Equipment 301 points at row 4, whose 30 is the defence subtracted in the contact damage
    // test.
    Table<Config::equipment_add_value>("records { id: 4 add_value1: 30 }\n");
    Table<Config::equipment>("records { id: 301 part_type: 1 main_id: 4 sub_id: 0 }\n");
    Settings("touch_delta: 0.5 split_hp: 100");
    // This static count starts at 4 so that a test can tell one subtracted unit, 3, from an
    // untouched count.
    XAnchorFrameModel::PMonsterNum = 4;
    GameObject::Create("Battle")->AddComponent<BattleResources>();
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    SoundHelper::onPlaySound = [this](std::string_view sound) { sounds.emplace_back(sound); };
    deaths = PVPMgr::OnEnemyDie.Connect([this](Enemy* e, const glm::vec3& at) { died.push_back({e, at}); });
  }
  // The hooks that capture this fixture go first, so nothing torn down afterwards can call into
  // it. The content, set up before the battle, is taken down after it.
  void TearDown() override {
    SoundHelper::onPlaySound = nullptr;
    deaths = {};
    user.reset();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }
  // Replaces the whole settings row, so a test that calls it again must name each value it needs;
  // a row with only touch_delta no longer carries split_hp.
  void Settings(const std::string& row) {
    CfgMgr::ResetForTesting();
    Table<Config::settings>("records { id: 1 " + row + " }\n");
    StartBattleStore();
  }

  // A monster on the enemy layer with its capsule and body, identity (id 7, `pid`).
  testing::TestMonster* MakeMonster(std::int64_t hp, std::int32_t pid = 0, const glm::vec3& at = glm::vec3(0.0f)) {
    auto* go = GameObject::Create("Monster");
    go->layer = kEnemy;
    go->transform().SetPosition(at);
    auto* sync = go->AddComponent<XEnemySync>();
    sync->id = 7;
    sync->pid = pid;
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(2.0f);
    go->AddComponent<engine::KinematicBody>();
    auto* m = go->AddComponent<testing::TestMonster>();
    m->curHP = hp;
    m->MaxHP = hp;
    return m;
  }
  // The trigger flag decides whether contact arrives as a trigger or as a collision, which take
  // different damage rules. The leader is also entered in PVPMgr as its captain.
  Leader* MakeLeader(bool trigger = false, const glm::vec3& at = glm::vec3(0.0f)) {
    auto* go = GameObject::Create("Leader");
    go->layer = kLeader;
    go->transform().SetPosition(at);
    go->AddComponent<engine::BoxCollider>()->isTrigger = trigger;
    go->AddComponent<Mover>();
    auto* leader = go->AddComponent<Leader>();
    leader->Init(1);
    pvp->Leader = leader;
    return leader;
  }
  // One BuffMgr is reused for the whole test and the values of a status are replaced on each call.
  // A test that destroys the manager must set buffs back to null, or the next call writes to a
  // dead object.
  BuffMgr* Status(EStatusType type, std::vector<std::int32_t> values) {
    if (!buffs) buffs = GameObject::Create("Buffs")->AddComponent<BuffMgr>();
    buffs->statuses[type]._Values = std::move(values);
    return buffs;
  }
  // The user's id, 6, differs from the room's creator, 5, which makes this device a viewer's
  // instead of the streamer's.
  void Viewer() {
    room.creator = 5;
    user = std::make_unique<XUserModel>();
    user->Init();
    user->UserId = 6;
  }
  bool Listed(const Enemy* e) const {
    return std::any_of(pvp->Enemys.begin(), pvp->Enemys.end(), [e](const auto& r) { return r.get() == e; });
  }
  // With the default step, 50 frames make one second of game time; the frame counts in the tests
  // rest on this.
  static void Frames(int n, double dt = 0.02) { engine::test::RunFrames(n, dt); }

  Content content;
  PVPMgr* pvp = nullptr;
  BuffMgr* buffs = nullptr;
  std::unique_ptr<XUserModel> user;
  std::vector<std::string> sounds;
  // The enemy pointers are kept for comparison only, since the units may be destroyed while the
  // list lives on.
  std::vector<std::pair<Enemy*, glm::vec3>> died;
  engine::Connection deaths;
};

// Follows one kill from the write that causes it to the removal of the unit. The kill flow runs
// inside CurHP itself: all its effects are checked before another frame runs.
TEST_F(EnemyTest, TheStreamersKillRunsOnceAndHealsTheCaptain) {
  // The captain stands 50 units away so that no contact damage mixes into the commands and hit
  // points checked below.
  Leader* leader = MakeLeader(false, glm::vec3(50, 0, 0));
  leader->CurHP(500);
  Status(EStatusType::击杀小怪回血, {10});
  auto* m = MakeMonster(100, 3, glm::vec3(2, 0, 1));
  // A unit with waitDie is counted in PVPMgr's WaitDie from its death until it is gone.
  m->waitDie = true;
  m->type = XPlayerFrame4Cmd::EType::MiniBoss;
  // The first frame lets the unit start; after it the unit is listed and has its labels.
  Frames(1);
  EXPECT_TRUE(Listed(m));
  ASSERT_TRUE(m->hpui);
  ASSERT_TRUE(m->dui);
  int damaged = 0;
  auto c = m->OnBeDamage.Connect([&] { ++damaged; });

  m->CurHP(40);
  EXPECT_EQ(m->flickerCnt, 1);
  EXPECT_TRUE(frame.sent.empty());
  // The value is clamped, so 40 to -20 leaves 0, and this second loss raises the damage event
  // again.
  m->CurHP(-20);
  EXPECT_EQ(damaged, 2);
  EXPECT_EQ(m->curHP, 0);
  EXPECT_TRUE(m->Died);
  // The p2 command ends with the unit's id, 7, and p5 begins with its pid, 3.
  EXPECT_EQ(frame.sent, (std::vector<std::string>{"p2:1,1,7", "p5:3,1,0,1", "|"}));
  EXPECT_EQ(pvp->WaitDie, 1);
  EXPECT_FALSE(Listed(m));
  EXPECT_FALSE(m->hpui->gameObject()->activeSelf());
  ASSERT_EQ(died.size(), 1u);
  EXPECT_EQ(died[0].first, m);
  EXPECT_EQ(died[0].second, glm::vec3(2, 0, 1));
  EXPECT_EQ(XAnchorFrameModel::PMonsterNum, 3);
  EXPECT_EQ(leader->curHP, 600);  // 1000 x 10 / 100

  // A second kill reports it again and runs nothing else.
  frame.sent.clear();
  // The commands are cleared first, so the one line found here comes from this write. The list,
  // the wait count and the healing must not be touched twice.
  m->CurHP(0);
  EXPECT_EQ(frame.sent, (std::vector<std::string>{"p2:1,1,7"}));
  EXPECT_EQ(died.size(), 1u);
  EXPECT_EQ(pvp->WaitDie, 1);
  EXPECT_EQ(leader->curHP, 600);

  // 2 s later the unit goes, with its death effect, and no longer holds the stage.
  engine::Ref<GameObject> unit = m->gameObject();
  // 95 frames are 1.9 s, just short of the delay, and ten more pass it at 2.1 s. The reference
  // turns empty once the object is destroyed, so it is tested before use.
  Frames(95);
  EXPECT_TRUE(unit);
  Frames(10);
  EXPECT_FALSE(unit && unit->activeInHierarchy());
  EXPECT_EQ(pvp->WaitDie, 0);
}

// With pid 0 the count of viewer units stays at 4, without waitDie nothing holds the stage, and
// without the status the captain stays at 500. No frame is run, so the kill flow also has to work
// for a unit that has not started.
TEST_F(EnemyTest, AUnitOfTheLevelKeepsTheViewerCountAndHealsNothingWithoutTheStatus) {
  Leader* leader = MakeLeader(false, glm::vec3(50, 0, 0));
  leader->CurHP(500);
  auto* m = MakeMonster(10);
  m->CurHP(0);
  EXPECT_EQ(frame.sent, (std::vector<std::string>{"p2:1,1,7", "p5:0,1,0,0", "|"}));
  EXPECT_EQ(XAnchorFrameModel::PMonsterNum, 4);
  EXPECT_EQ(pvp->WaitDie, 0);
  EXPECT_EQ(leader->curHP, 500);
}

// With this flag the written value does not matter, even when it would heal: 100 goes to 99, 98,
// 97 and 96 over the four writes. From 1, a write of 500 therefore kills.
TEST_F(EnemyTest, StateFlagOneCostsOneHitPointPerWrite) {
  auto* m = MakeMonster(100);
  m->stats.push_back(1);
  for (const std::int64_t written : {50, 200, 99, -1000}) {
    const std::int64_t before = m->curHP;
    m->CurHP(written);
    EXPECT_EQ(m->curHP, before - 1) << written;
  }
  m->curHP = 1;
  m->CurHP(500);
  EXPECT_TRUE(m->Died);
}

// On a viewer's device CurHP changes nothing, and a certain execute is not rolled either. Hit
// points move through SyncHP, whose death unlists the unit and holds the stage but sends no
// command and leaves PMonsterNum alone.
TEST_F(EnemyTest, AViewerOnlyTakesTheSyncedHitPoints) {
  Viewer();
  auto* m = MakeMonster(100, 3);
  m->waitDie = true;
  Status(EStatusType::斩杀, {50, 100});
  m->CurHP(0);
  EXPECT_EQ(m->curHP, 100);
  EXPECT_FALSE(m->Died);

  int damaged = 0;
  auto c = m->OnBeDamage.Connect([&] { ++damaged; });
  // An unchanged value is no damage, so a repeated sync causes neither event nor flash.
  m->SyncHP(100);
  EXPECT_EQ(damaged, 0);
  EXPECT_EQ(m->flickerCnt, 0);
  m->SyncHP(30);
  EXPECT_EQ(damaged, 1);
  EXPECT_EQ(m->flickerCnt, 1);
  // The synced value is clamped at 0 as well, and reaching it starts the same delayed removal.
  m->SyncHP(-5);
  EXPECT_EQ(m->curHP, 0);
  EXPECT_TRUE(m->Died);
  EXPECT_EQ(pvp->WaitDie, 1);
  EXPECT_FALSE(Listed(m));
  EXPECT_EQ(died.size(), 1u);
  EXPECT_FALSE(m->bkrd);
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_EQ(XAnchorFrameModel::PMonsterNum, 4);
  engine::Ref<GameObject> unit = m->gameObject();
  Frames(105);
  EXPECT_FALSE(unit && unit->activeInHierarchy());
  EXPECT_EQ(pvp->WaitDie, 0);
}

// With 100 maximum hit points the limit lies at 50, and only a value strictly below it rolls.
// Chances of 100 and 0 make the draw certain, so no case depends on luck. The flag bkrd records
// that a roll was made, even a failed one.
TEST_F(EnemyTest, TheExecuteRollsOncePerLifeForPlainMonstersOnly) {
  struct Case {
    const char* name;
    bool miniBoss;
    bool monster;
    std::int64_t written;
    int chance;
    bool rolled;
    bool executed;
  } cases[] = {
      {"below the threshold", false, true, 40, 100, true, true},
      {"the killing write", false, true, 0, 100, true, true},
      {"at the threshold", false, true, 50, 100, false, false},
      {"a failed draw", false, true, 40, 0, true, false},
      {"a mini boss", true, true, 10, 100, false, false},
      {"a boss", false, false, 10, 100, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame.sent.clear();
    sounds.clear();
    Status(EStatusType::斩杀, {50, c.chance});
    Enemy* e = nullptr;
    if (c.monster) {
      auto* m = MakeMonster(100);
      m->IsMiniBoss = c.miniBoss;
      e = m;
    } else {
      // The boss has just its sync identity, no collider or body, as this path needs only the hit
      // points and the id.
      auto* go = GameObject::Create("Boss");
      go->AddComponent<XEnemySync>()->id = 7;
      e = go->AddComponent<testing::TestBoss>();
      e->curHP = e->MaxHP = 100;
    }
    e->CurHP(c.written);
    EXPECT_EQ(e->bkrd, c.rolled);
    const bool sentExecute = std::find(frame.sent.begin(), frame.sent.end(), "e1:2,7,0") != frame.sent.end();
    EXPECT_EQ(sentExecute, c.executed);
    EXPECT_EQ(sounds, c.executed ? std::vector<std::string>{"死神技能镰刀"} : std::vector<std::string>{});
    if (c.executed) {
      GameObject* scythe = nullptr;
      // The effect lives 3 s while a case runs about a third of a second, so the scythe of the
      // first case can still be there in the second; the last match is taken.
      for (GameObject* root : engine::World::AllRoots()) {
        if (root->name().starts_with("scythe")) scythe = root;
      }
      ASSERT_NE(scythe, nullptr);
      auto* destroy = scythe->GetComponent<AutoDestroy>();
      ASSERT_NE(destroy, nullptr);
      EXPECT_FLOAT_EQ(destroy->Duration, 3.0f);
      // The execute kills with a delay, between 0.28 s and 0.32 s after the write. Only the case
      // that wrote 0 is already dead before that.
      Frames(14);  // 0.28 s
      EXPECT_EQ(e->Died, c.written <= 0);
      Frames(2);
      EXPECT_TRUE(e->Died);
      EXPECT_EQ(e->curHP, 0);
    }
    // A second write below the threshold makes no second roll.
    frame.sent.clear();
    if (!e->Died && c.rolled) e->CurHP(20);
    EXPECT_EQ(std::count(frame.sent.begin(), frame.sent.end(), "e1:2,7,0"), 0);
    // The frame after Destroy lets the removal take effect, so the next case starts without this
    // unit.
    engine::World::Destroy(e->gameObject());
    Frames(1);
  }
}

// The damage is a rate, multiplied by the 0.5 s window: 100 gives 50. The status then takes its
// percentage, 50 less 20% being 40, and for collisions the defence of 30 comes off last, leaving
// 10. Nothing stops it at zero: 40 gives 20, and less 30 that is -10.
TEST_F(EnemyTest, ContactDamageIsARatePerSecondLessTheStatusAndForCollisionsTheDefence) {
  struct Case {
    const char* name;
    bool trigger;
    int reduce;  // status 7, 0 for none
    bool wearDefence;
    std::int64_t touchDamage;
    std::string hurt;  // the captain's hurt as the viewer's frame command reports it
  } cases[] = {
      {"plain collision", false, 0, false, 100, "p3:5,0,50"},
      {"trigger", true, 0, false, 100, "p3:5,0,50"},
      {"collision, status and defence", false, 20, true, 100, "p3:5,0,10"},
      {"trigger ignores the defence", true, 20, true, 100, "p3:5,0,40"},
      {"defence above the damage", false, 0, true, 40, "p3:5,0,-10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.wearDefence) Wear(1, 301, 1);
    if (c.reduce) Status(EStatusType::减少碰撞伤害, {c.reduce});
    Leader* leader = MakeLeader(c.trigger, glm::vec3(0, 0, 0));
    leader->CurHP(500);
    auto* m = MakeMonster(100, 5, glm::vec3(0.3f, 0, 0));
    m->touchDamage = c.touchDamage;
    // Cleared after the setup, so that only commands from the contact remain to be compared.
    frame.sent.clear();
    // Three frames are 0.06 s, well inside one window, so exactly one hurt is expected.
    Frames(3);
    EXPECT_EQ(frame.sent, std::vector<std::string>{c.hurt});
    engine::World::Destroy(m->gameObject());
    engine::World::Destroy(leader->gameObject());
    if (buffs) engine::World::Destroy(buffs->gameObject());
    // Status would otherwise reuse the destroyed manager. The equipment is cleared as well,
    // because its defence would lower the damage in the cases that follow.
    buffs = nullptr;
    GameData::AllEquipment().clear();
    ModelHelper::GetUserData()->curEquipment = {0, 0, 0, 0};
    GameData::EquipmentChanged();
    ModelHelper::ResetForTesting();
    Frames(1);
  }
}

// The first contact hurts even when the unit carries flag 2; what the flag stops is the renewal at
// each window. The hits list stays at one entry, since the repeated hurts come from the same
// captain.
TEST_F(EnemyTest, ACaptainInContactIsHurtOncePerWindowUnlessTheUnitIsHidden) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden);
    Leader* leader = MakeLeader();
    auto* m = MakeMonster(100, 5, glm::vec3(0.3f, 0, 0));
    m->touchDamage = 10;
    if (hidden) m->stats.push_back(2);
    frame.sent.clear();
    Frames(60);  // 1.2 s: contact at once, windows renewed at 0.5 s and 1.0 s
    EXPECT_EQ(frame.sent.size(), hidden ? 1u : 3u);
    EXPECT_EQ(m->hits.size(), 1u);
    engine::World::Destroy(m->gameObject());
    engine::World::Destroy(leader->gameObject());
    Frames(1);
  }
}

// The host's frame of a year brings a third of a second of game time; a frame of a year of game
// time (a time scale from inside) opens the contact window once, and the frame ends. The windows
// go on every half second after it.
TEST_F(EnemyTest, AContactWindowOverAFrameOfAYearOpensOnceAndTheFrameEnds) {
  constexpr double kYear = 365.0 * 86400;
  Leader* leader = MakeLeader();
  auto* m = MakeMonster(100, 5, glm::vec3(0.3f, 0, 0));
  m->touchDamage = 10;
  frame.sent.clear();
  // Uses up 0.1 s of the first window, so the next window is due 0.4 s later.
  Frames(5);  // 0.1 s: the contact at once
  ASSERT_EQ(frame.sent.size(), 1u);
  // The frame time is capped at about 0.33 s, which brings the total to 0.43 s, and the frame
  // after it to 0.45 s.
  Frames(1, kYear);
  EXPECT_NEAR(engine::Time::deltaTime(), engine::Time::kMaxFrameTime, 1e-9);
  Frames(1);
  EXPECT_EQ(frame.sent.size(), 1u) << "0.45 s: no window yet";
  // The cap applies to the host's frame, before the time scale. A scale of a year over 0.02
  // therefore turns an ordinary frame into a full year of game time.
  engine::Time::SetTimeScale(kYear / 0.02);
  Frames(1);
  engine::Time::SetTimeScale(1);
  Frames(2);  // the window's contact comes with the next physics step
  EXPECT_EQ(frame.sent.size(), 2u) << "one window, however long the frame";
  // 26 frames are 0.52 s. Depending on where the last window began, one or two more fall into that
  // span, hence 3 to 4 in total.
  Frames(26);  // a little more than half a second: one more window, or two
  EXPECT_GE(frame.sent.size(), 3u);
  EXPECT_LE(frame.sent.size(), 4u);
  (void)leader;
}

// Being hurt takes both the Leader component and the leader layer. One object here has only the
// component, the other only the layer, and both overlap the monster.
TEST_F(EnemyTest, OnlyACaptainOnItsLayerIsHurt) {
  Leader* leader = MakeLeader();
  leader->gameObject()->layer = kRole;
  auto* other = GameObject::Create("NotLeader");
  other->layer = kLeader;
  other->AddComponent<engine::BoxCollider>();
  auto* m = MakeMonster(100, 5, glm::vec3(0.3f, 0, 0));
  m->touchDamage = 10;
  Frames(3);
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_TRUE(m->hits.empty());
}

// The 0.1 s used instead serves as window and as factor: 100 x 0.1 is 10 per hurt. Two units with
// three hurts each give six commands. The log may show the setting once at most, not once per unit
// or window.
TEST_F(EnemyTest, ATouchDeltaOfZeroIsLoggedAndUsesATenthOfASecond) {
  Settings("touch_delta: 0");
  engine::test::LogCapture log;
  Leader* leader = MakeLeader();
  auto* m = MakeMonster(100, 5, glm::vec3(0.3f, 0, 0));
  m->touchDamage = 100;
  auto* m2 = MakeMonster(100, 5, glm::vec3(-0.3f, 0, 0));
  m2->touchDamage = 100;
  frame.sent.clear();
  Frames(15);  // 0.3 s: each unit hurts at once and after 0.1 s and 0.2 s
  EXPECT_EQ(std::count(frame.sent.begin(), frame.sent.end(), "p3:5,0,10"), 6) << ::testing::PrintToString(frame.sent);
  EXPECT_LE(log.CountContaining("touch_delta"), 1u);
  (void)leader;
}

// Such a small step vanishes when added to the running time, so a loop that catches up on windows
// would make no progress; the interval is raised to kMinRearmInterval instead.
TEST_F(EnemyTest, ATouchDeltaBelowTheSmallestIntervalIsRaisedAndTheFrameGoesOn) {
  // Below the step of the running time, an interval taken as it is never left the frame.
  Settings("touch_delta: 1e-20");
  Leader* leader = MakeLeader();
  auto* m = MakeMonster(100, 5, glm::vec3(0.3f, 0, 0));
  m->touchDamage = 100;
  frame.sent.clear();
  Frames(15);
  // The hurts of the leader, each the touch damage over the raised window.
  const auto hurts = std::count_if(frame.sent.begin(), frame.sent.end(),
                                   [](const std::string& line) { return line.rfind("p3:5,0,", 0) == 0; });
  EXPECT_GE(hurts, 1) << ::testing::PrintToString(frame.sent);
  EXPECT_LE(hurts, 16) << "at most one hurt a frame";
  EXPECT_FLOAT_EQ(Enemy::TouchDelta(), kMinRearmInterval);
  (void)leader;
}

// Covers what a hit does besides damage: the flash counter goes up and returns to 0 within 0.2 s,
// and a slow of 30 leaves 70 percent until its 0.1 s are over.
TEST_F(EnemyTest, HitsFlashSlowAndPushes) {
  auto* m = MakeMonster(100);
  Frames(1);
  m->CurHP(90);
  EXPECT_EQ(m->flickerCnt, 1);
  Frames(10);  // the white and the black phase
  EXPECT_EQ(m->flickerCnt, 0);

  m->Slow(30, 0.1f);
  EXPECT_FLOAT_EQ(m->slowPer, 70.0f);
  Frames(6);
  EXPECT_FLOAT_EQ(m->slowPer, 100.0f);

  auto* body = m->gameObject()->GetComponent<engine::KinematicBody>();
  // A speed given from outside is gone after one frame, so a push does not carry the unit along.
  body->velocity = glm::vec3(3, 0, 0);
  Frames(1);
  EXPECT_EQ(body->velocity, glm::vec3(0.0f));

  // Once dead, the unit ignores a slow and stays at 100.
  m->CurHP(0);
  m->Slow(50, 5);
  EXPECT_FLOAT_EQ(m->slowPer, 100.0f);
}

// A zero is neither shown nor sent, while a negative number is. In the e1 command the first value
// tells damage, 0, from a critical hit, 1, followed by the unit's id and the number. No frame has
// run, so sending does not depend on a started unit.
TEST_F(EnemyTest, ShownNumbersGoToTheLabelAndTheViewers) {
  auto* go = GameObject::Create("Plain");
  go->AddComponent<XEnemySync>()->id = 9;
  auto* e = go->AddComponent<testing::TestBoss>();
  e->ShowDamage(0);
  e->ShowCrit(0);
  EXPECT_TRUE(frame.sent.empty());
  e->ShowDamage(12);
  e->ShowCrit(-3);
  EXPECT_EQ(frame.sent, (std::vector<std::string>{"e1:0,9,12", "e1:1,9,-3"}));
}

// Each missing part is reported once over three frames, not every frame, and the death that
// follows adds no second report about the missing sync.
TEST_F(EnemyTest, AUnitWithoutItsPartsStillLives) {
  engine::test::LogCapture log;
  auto* go = GameObject::Create("Bare");
  auto* e = go->AddComponent<testing::TestBoss>();
  e->curHP = e->MaxHP = 10;
  Frames(3);
  EXPECT_EQ(log.CountContaining("EnemySync = null"), 1u);
  EXPECT_EQ(log.CountContaining("no capsule collider"), 1u);
  EXPECT_EQ(log.CountContaining("no animation machine"), 1u);
  e->CurHP(0);
  EXPECT_TRUE(e->Died);
  EXPECT_EQ(log.CountContaining("EnemySync = null"), 1u);
}

// Lookup is case-sensitive, and an unknown name gives -1. GetMask has to skip such names, since
// shifting by -1 is undefined: Enemy with an unknown name is just bit 13.
TEST(LayerMaskTest, NamesAndMasks) {
  const std::pair<const char*, int> table[] = {
      {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
      {"Role", 8}, {"Bullet", 9}, {"Obt", 10}, {"Prop", 11}, {"Leader", 12},
      {"Enemy", 13}, {"Wall", 14}, {"Shield", 15}, {"XianJing", 16}, {"enemy", -1},
      {"", -1}, {"Nothing", -1},
  };
  for (const auto& [name, layer] : table) EXPECT_EQ(LayerMask::NameToLayer(name), layer) << name;
  EXPECT_EQ(LayerMask::GetMask({"Enemy", "x"}), 1 << 13);
  EXPECT_EQ(LayerMask::GetMask({}), 0);
  const LayerMask mask = LayerMask::GetMask({"Leader", "Wall"});
  EXPECT_EQ(static_cast<std::int32_t>(mask), (1 << 12) | (1 << 14));
  // Install writes the names into the engine's static layer table, so the table is reset at the
  // end; this test has no fixture to do it.
  LayerMask::Install();
  EXPECT_EQ(engine::Layers::NameToLayer("XianJing"), 16);
  EXPECT_EQ(engine::Layers::LayerToName(13), "Enemy");
  engine::Layers::Reset();
}

// From 10000 the number is divided by 1000, from 10000000 by a million, and cut rather than
// rounded: 9999999 is 9999k. Negative numbers are written in full, which also avoids negating the
// smallest 64-bit value, as that would overflow.
TEST(NumberTextTest, ThousandsAndMillions) {
  const std::pair<std::int64_t, const char*> table[] = {
      {0, "0"}, {9999, "9999"}, {10000, "10k"}, {1234567, "1234k"}, {9999999, "9999k"},
      {10000000, "10m"}, {12345678, "12m"}, {-250, "-250"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854m"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& [n, text] : table) EXPECT_EQ(NumberText(n), text) << n;
}

}  // namespace
}  // namespace XGame
