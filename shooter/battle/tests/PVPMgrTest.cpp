// The battle scene controller with the real captain and trail made from templates of the
// content system, over the table store: the scene start and walk-in, the end sequence, the
// revive and the heal over time.

#include <map>
#include <string>

#include "engine/content/tests/ContentFixture.h"
#include "engine/core/BuiltinResources.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeHooks.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/FrameModels.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/battle/tests/FakeHudHooks.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/services/AudioMgr.h"

namespace XGame {
namespace {

using engine::GameObject;

using Content = testing::TemplateContent;

// Starts the battle scene controller on served templates and config tables and checks what it
// leaves behind: captain, followers, monsters, buffs and canvas. A test sets the captain, the team
// and the scene setting before it calls StartScene, because the controller uses them while it
// starts, and the walk-in is already over when that call returns. The end sequence, the revive and
// the heal over time are then driven with RunFrames, while `hud` and `frame` record the calls made
// to them. Some tests build several scenes in a row, clearing the world and the behaviours in
// between.
class PVPMgrTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    const std::map<std::string, std::string> templates = {
        {"Leaders/1", R"({"name": "captain", "components": [{"type": "XGame.Mover"}, {"type": "XGame.Leader"}]})"},
        {"Leaders/3", R"({"name": "captain3", "components": [{"type": "XGame.Mover"}, {"type": "XGame.Leader"}]})"},
        {"Roles/3-0", R"({"name": "chick3", "components": [{"type": "XGame.Role", "fields": {"CfgID": 3}},
                                                          {"type": "XGame.Mover"}]})"},
        {"Monsters/1001", R"({"name": "m1001", "components": [{"type": "XGame.Monster"}]})"},
        {"UIS/Canvas", R"({"name": "WorldCanvas"})"},
    };
    content.ServeTemplates(templates);
    GameBehaviour::Clear();
    engine::BuiltinResources::Clear();
    engine::RuntimeHooks::Run(engine::RuntimeHooks::Phase::BeforeSceneLoad);
    // The odd maximum of 1001 makes rounding visible when a share of it is given back. Interval
    // 1.5 and speed 5 determine the walk-in lengths expected below.
    Table<Config::leaders>(
        "records { id: 1 max_hp: [0, 1001] team_interval: 1.5 move_speed: 5 }\n"
        "records { id: 3 max_hp: [0, 500] team_interval: 1 move_speed: 5 leader_skill: 77 }\n");
    Table<Config::buffs>("records { id: 77 type: 3 stackable: 0 args: [5] } records { id: 31 type: 4 stackable: 1 args: [5] }\n");
    Table<Config::lua>("records { id: 1 fuhuoyanchi: 1500 }\n");
    Table<Config::unlock_sys>("records { id: 9 unlock_condition: 0 }\n");
    Table<Config::subscription>("records { id: 1 buff_id: 31 }\n");
    StartBattleStore();
    SceneMgr::ResetForTesting();
    XFrameModel::ReadyFrameState.reset();
    GameData::Leader() = 1;
    GameObject::Create("Battle")->AddComponent<BattleResources>();
    PVPMgr::OnLeaderDie = nullptr;
  }
  void TearDown() override {
    // The callback is static and a test's lambda captures locals by reference, so it must not
    // outlive the test.
    PVPMgr::OnLeaderDie = nullptr;
    SceneMgr::ResetForTesting();
    XFrameModel::ReadyFrameState.reset();
    engine::BuiltinResources::Clear();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }
  // A battle scene's controller after its first frame.
  PVPMgr* StartScene() {
    auto* pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    // The frame has a step of zero: the controller starts, yet no game time passes, so the walk-in
    // cannot depend on frame time.
    engine::test::RunFrames(1, 0.0);
    return pvp;
  }

  Content content;
  testing::RecordingBattleHud hud;
};

TEST_F(PVPMgrTest, TheSceneStartBuildsTheStageAndWalksTheSquadIn) {
  // A direction of length 2 is given on purpose, as MoveDir is expected to come out with length 1.
  SceneMgr::BattleSceneSetting = SceneSetting::Parse(R"({
    "Leader": {"leaderPos": {"x": 10, "y": 0, "z": 0}, "moveDir": {"z": 2}, "leaderRotationY": 90},
    "Monsters": [{"id": 1, "cfgId": 1001}]})");
  GameData::Roles() = {3, 3, 3, 3};
  // Placed beforehand to show that the scene start removes it.
  GameObject::Create("Canvas");
  int published = 0;
  // Subscribed before StartScene, since the event is published during the start.
  auto c = MainContainer::Instance().Bus().Subscribe<InitEnemyEndEvent>([&](const InitEnemyEndEvent&) { ++published; });
  PVPMgr* pvp = StartScene();
  EXPECT_EQ(PVPMgr::Ins(), pvp);
  EXPECT_EQ(pvp->MoveDir, glm::vec3(0, 0, 1));
  EXPECT_EQ(GameObject::Find("Canvas"), nullptr);
  EXPECT_EQ(GameObject::Find("WorldCanvas(Clone)"), nullptr);  // the HUD runs on the UI toolkit
  EXPECT_NE(AudioMgr::Ins(), nullptr);
  EXPECT_NE(GameObject::Find("Monsters"), nullptr);
  EXPECT_EQ(published, 1);
  ASSERT_TRUE(pvp->Leader);
  EXPECT_EQ(pvp->Leader->NowRoles.size(), 4u);
  EXPECT_EQ(pvp->Leader->GetMover()->MoveSpeed, 5.0f);
  // 7.5 units behind the start, S = 7.5 / 5 / 0.033 = 45.45..., 46 steps of 5 × 0.033.
  EXPECT_TRUE(log.Contains("移动次数：45.45"));
  // The distance is (4 followers + 1) × 1.5 = 7.5. Rounding 45.45 up to 46 steps of 0.165 covers
  // 7.59, so the captain stops about 0.09 past its start position.
  EXPECT_NEAR(pvp->Leader->transform().position().z, -7.5f + 46 * 5 * 0.033f, 0.05f);
  EXPECT_NEAR(pvp->Leader->transform().position().x, 10.0f, 1e-3f);
  EXPECT_EQ(pvp->GetRoundPos(), pvp->Leader->transform().position());
  pvp->PickRole(3, 2);
  // Two more of role 3 join the four from the start.
  EXPECT_EQ(pvp->Leader->NowRoles.size(), 6u);
}

TEST_F(PVPMgrTest, WithoutALayoutTheCaptainStartsAtTheOriginAndAnEmptyTeamWalksOneInterval) {
  // With this off, the world canvas is made from its template, unlike in the test above.
  hud.fui = false;
  PVPMgr* pvp = StartScene();
  ASSERT_TRUE(pvp->Leader);
  EXPECT_EQ(pvp->Leader->transform().position(), glm::vec3(0.0f));  // no direction, no walk
  EXPECT_NE(GameObject::Find("WorldCanvas(Clone)"), nullptr);
  EXPECT_EQ(GameObject::Find("Monsters"), nullptr);

  // A second scene in one test needs the old objects and behaviours gone and a new BattleResources
  // before the controller. `pvp` points to a destroyed component until StartScene returns the new
  // one.
  engine::World::DestroyAll();
  GameBehaviour::Clear();
  GameObject::Create("Battle")->AddComponent<BattleResources>();
  SceneMgr::BattleSceneSetting = SceneSetting::Parse(R"({"Leader": {"moveDir": {"x": 1}}})");
  pvp = StartScene();
  EXPECT_TRUE(log.Contains("移动次数：9.09"));  // 1.5 / 5 / 0.033: 10 steps
  // An empty team still walks (0 + 1) × 1.5; ten steps of 0.165 make 1.65, ending about 0.15 past
  // the origin.
  EXPECT_NEAR(pvp->Leader->transform().position().x, -1.5f + 10 * 5 * 0.033f, 0.05f);

  // Without a walk-in direction the captain keeps the heading of the layout.
  engine::World::DestroyAll();
  GameBehaviour::Clear();
  GameObject::Create("Battle")->AddComponent<BattleResources>();
  SceneMgr::BattleSceneSetting = SceneSetting::Parse(R"({"Leader": {"leaderPos": {"x": 2}, "leaderRotationY": 90}})");
  pvp = StartScene();
  EXPECT_NEAR(pvp->Leader->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_NEAR(pvp->Leader->transform().position().x, 2.0f, 1e-3f);
}

TEST_F(PVPMgrTest, CaptainThreeStartsWithItsOwnBuffOnce) {
  GameData::Leader() = 3;
  StartScene();
  ASSERT_NE(BuffMgr::Ins(), nullptr);
  EXPECT_EQ(BuffMgr::Ins()->GetBuffs(), std::vector<std::int32_t>{77});
  engine::World::DestroyAll();
  GameBehaviour::Clear();
  GameObject::Create("Battle")->AddComponent<BattleResources>();
  // 77 is in force before this start, and the list must still hold it once.
  BuffMgr::Ins()->AddBuff(77);
  StartScene();
  EXPECT_EQ(BuffMgr::Ins()->GetBuffs(), std::vector<std::int32_t>{77});
  // The fixture's TearDown does not release the buff manager, so a test that makes one does it
  // here.
  BuffMgr::Release();
}

TEST_F(PVPMgrTest, ASubscriberStartsWithTheSubscriptionBuffWhenTheBuffManagerLives) {
  ModelHelper::GetUserData()->subscriptionEndTime = ServerTime::FromNow(3600);
  StartScene();
  // Asked through Existing, because Ins would make the manager whose absence is being checked.
  EXPECT_EQ(BuffMgr::Existing(), nullptr);  // none is made for it
  engine::World::DestroyAll();
  GameBehaviour::Clear();
  GameObject::Create("Battle")->AddComponent<BattleResources>();
  // Called only to bring the manager into being before the start, which then adds buff 31.
  BuffMgr::Ins();
  StartScene();
  EXPECT_EQ(BuffMgr::Ins()->GetBuffs(), std::vector<std::int32_t>{31});
  BuffMgr::Release();
}

TEST_F(PVPMgrTest, TheEndSequenceCallsTheHudAfterTheDelay) {
  PVPMgr* pvp = StartScene();
  int called = 0;
  PVPMgr::OnLeaderDie = [&] { ++called; };
  GameData::Roles() = {3};
  pvp->LeaderDie();
  EXPECT_TRUE(log.Contains("leader die"));
  EXPECT_TRUE(GameData::Roles().empty());
  // 14 frames make 1.4 s, still before the delay ends; two more reach 1.6 s. The margin on both
  // sides keeps the sums of 0.1 from deciding the result.
  engine::test::RunFrames(14, 0.1);
  EXPECT_EQ(called, 0);
  engine::test::RunFrames(2, 0.1);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(log.Contains("死亡监听："));
}

TEST_F(PVPMgrTest, ARevivedCaptainGetsItsShareOfHpAndShowsItsFollowers) {
  GameData::Roles() = {3, 3};
  PVPMgr* pvp = StartScene();
  Leader* leader = pvp->Leader.get();
  ASSERT_EQ(leader->MaxHP(), 1001);
  Mover* follower = leader->GetMover()->Behind.get();
  ASSERT_NE(follower, nullptr);
  // Hidden by hand, so that the check after the revive shows ReBirth turning it on again.
  follower->gameObject()->SetActive(false);
  const int before = leader->wudi;
  pvp->ReBirth(1.0f);
  EXPECT_EQ(leader->CurHP(), 1001);
  EXPECT_TRUE(follower->gameObject()->activeSelf());
  EXPECT_EQ(leader->wudi, before + 1);
  pvp->ReBirth(0.5f);
  // Half of 1001 is 500.5, which comes out as 501. The value is set from the maximum and not added
  // to the 1001 already there.
  EXPECT_EQ(leader->CurHP(), 501);
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"rebirth", "rebirth"}));
  engine::test::RunFrames(31, 0.1);
  // `wudi` is a counter: each revive raised it by one, and after 3.1 s both have been taken back.
  EXPECT_EQ(leader->wudi, before);
}

// Five ticks of 20% × 0.2 each set the HP from the start value; then "p6" and the flat heal.
TEST_F(PVPMgrTest, AHealOverTimeSetsTheHpFromItsStartValueThenHealsTheAmount) {
  frame.anchorModel = true;
  PVPMgr* pvp = StartScene();
  Leader* leader = pvp->Leader.get();
  leader->SetCurHp(500);
  pvp->AddHP(20, 50);
  std::vector<std::int64_t> seen;
  for (int i = 0; i < 5; ++i) {
    engine::test::RunFrames(1, 0.25);
    seen.push_back(leader->CurHP());
    // The next reading is 620, not about 140, because each tick works from the 500 at the start
    // and ignores the current HP.
    if (i == 1) leader->SetCurHp(100);  // damage taken meanwhile is overwritten
  }
  // 20% of 1001 is 200.2, so a tick adds 40.04 to the start value: 540.04 reads as 540, and after
  // five ticks 700.2 reads as 700.
  EXPECT_EQ(seen, (std::vector<std::int64_t>{540, 580, 620, 660, 700}));
  EXPECT_TRUE(frame.sent.empty() || frame.sent.back() != "p6:0");
  engine::test::RunFrames(2, 0.25);
  // The flat 50 comes on top of the 700 reached by the ticks.
  EXPECT_EQ(leader->CurHP(), 750);
  ASSERT_FALSE(frame.sent.empty());
  // Searched for in the whole list, since other messages may have been sent after it.
  EXPECT_NE(std::find(frame.sent.begin(), frame.sent.end(), "p6:0"), frame.sent.end());
}

}  // namespace
}  // namespace XGame
