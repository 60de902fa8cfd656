// The level portal in a headless battle scene with a scripted captain and chick: its making
// and reuse, the timed sequence to the chapter's next stage, the chapter's last stage, a
// restarted opening, the viewer's portal, a fixed-scene portal and its release.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/level/Transporter.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/SceneHooksScope.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::GameObject;

// Fixture for the portal's timed sequence. Virtual hooks let derived fixtures change two of the
// times or leave the portal's template out. Open() starts a sequence and sets the clock to 0, At()
// runs frames up to a moment after that opening, and scene changes, gold rewards and sent frames
// are recorded for the checks.
class TransporterTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    std::map<std::string, std::string> templates{{"Effects/AddHP", R"({"name": "AddHP"})"}};
    // The template is optional so that a derived fixture can test an opening without one.
    if (WithPortal()) {
      templates["Props/Transporter"] = R"({"name": "portal", "components": [
          {"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "XGame.Transporter"}]})";
    }
    content.ServeTemplates(templates);
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1 }\n");
    Table<Config::settings>("records { id: 1 bread_hp: 25 }\n");
    // Chapter 1 has three stages and chapter 2 just one, so stage 2-1 is a last stage from the
    // start.
    Table<Config::scenes>(
        R"(records { id: "1-1" mianbao: 1 } records { id: "1-2" } records { id: "1-3" } records { id: "2-1" })");
    // The hooks are called from SetUp and not from a constructor, where the overrides of derived
    // fixtures would not yet be in effect.
    Lua(DropGoldMs(), GoldMs());
    GameMgr::ResetForTesting();
    StartBattleStore();
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
    GameBehaviour::Clear();
    XFrameModel::ResetForTesting();
    XAnchorFrameModel::EnableUpdate = true;
    GameObject::Create("Battle")->AddComponent<BattleResources>();
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    anchor.Init();
    // A fixed answer built from the numbers, "Scenes/1-2" with "env" for stage 2 of chapter 1,
    // keeps the tests independent of any room state. It is global, so TearDown clears it.
    CoreHooks::scenePath = [](std::int32_t chapter, std::int32_t level, bool) {
      return std::make_pair("Scenes/" + std::to_string(chapter) + "-" + std::to_string(level), std::string("env"));
    };
    // Kept as "scene|environment", so an empty environment shows as a trailing bar.
    scenes = MainContainer::Instance().Bus().Subscribe<ChangeNextSceneEvent>(
        [this](const ChangeNextSceneEvent& e) { changes.push_back(e.nextScene + "|" + e.nextScene_Env); });
    rewards = GameMgr::OnPickupLevelGold.Connect([this] { ++gold; });
  }
  void TearDown() override {
    // The portal is a static instance outside the battle's scene and would otherwise live on into
    // the next test.
    Transporter::Release();
    CoreHooks::scenePath = nullptr;
    // Both handlers write to members of this fixture, so they are dropped before it goes away.
    scenes = engine::Connection();
    rewards = engine::Connection();
    XFrameModel::ResetForTesting();
    user.reset();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }

  virtual bool WithPortal() const { return true; }
  virtual int DropGoldMs() const { return 1000; }
  virtual int GoldMs() const { return 2000; }
  // The lua row's times, milliseconds: drop gold and gold; invisible 1000, next scene 2000.
  void Lua(int dropGold, int goldTime) {
    // Where another stage follows, each time runs from the end of the one before. With the
    // defaults the gold effect comes at 1 s, the reward and the second effect at 3 s, the team
    // disappears at 4 s and the next scene follows at 6 s.
    Table<Config::lua>("records { id: 1 DelayDropGoldTIme: " + std::to_string(dropGold) +
                       " GoldTime: " + std::to_string(goldTime) + " InvisibleTime: 1000 NextSceneTime: 2000 }\n");
  }
  // The captain at `at` with one chick behind him.
  Leader* Captain(const glm::vec3& at) {
    auto* go = GameObject::Create("Leader");
    go->layer = kLeader;
    go->transform().SetPosition(at);
    go->AddComponent<engine::BoxCollider>();
    go->AddComponent<engine::KinematicBody>();
    go->AddComponent<Mover>();
    auto* leader = go->AddComponent<Leader>();
    leader->Init(1);
    chick = GameObject::Create("Chick")->AddComponent<Mover>();
    // The chick is linked by hand in both directions, so no role template is needed for a trail of
    // two.
    leader->mover->Behind = chick;
    chick->Front = leader->mover.get();
    // The portal opens at the leader known to PVPMgr, so this must be set before Open().
    pvp->Leader = leader;
    return leader;
  }
  // Opens the portal and gives it the two effect templates.
  Transporter* Open() {
    // The position passed is deliberately far off; the portal is expected at the captain and not
    // at (99, 99, 99).
    Transporter::CreateTransporter(glm::vec3(99.0f));
    Transporter* portal = Transporter::_Ins;
    // True only for a newly made portal: a reused one keeps its templates, and there is none at
    // all when its template is missing.
    if (portal && !portal->GoldFx) {
      // Templates are kept under an inactive holder, as the battle's resources keep them.
      auto* holder = GameObject::Create("templates");
      holder->SetActive(false);
      portal->GoldFx = GameObject::Create("goldfx", holder);
      portal->Fx = GameObject::Create("fx", holder);
    }
    // From here on, At() counts from this opening, also when the portal is reused.
    clock = 0.0;
    return portal;
  }
  // Runs frames until `seconds` after the opening.
  void At(double seconds) {
    // The small tolerance keeps rounding in the summed 0.05 steps from adding a frame. Checks 0.1
    // s before and after an event therefore leave two frames on either side of it.
    while (clock + 1e-9 < seconds) {
      engine::test::RunFrames(1, 0.05);
      clock += 0.05;
    }
  }
  // Looks for the instance, whose name ends in "(Clone)", so the template itself is not taken for
  // a shown effect.
  static bool Shown(const char* fx) { return GameObject::Find(std::string(fx) + "(Clone)") != nullptr; }

  testing::TemplateContent content;
  PVPMgr* pvp = nullptr;
  Mover* chick = nullptr;
  XAnchorFrameModel anchor;
  std::unique_ptr<XUserModel> user;
  engine::Connection scenes;
  engine::Connection rewards;
  std::vector<std::string> changes;
  int gold = 0;
  double clock = 0.0;
};

TEST_F(TransporterTest, AStageWithANextStageLeavesSixSecondsAfterTheOpening) {
  Leader* leader = Captain(glm::vec3(3, 0, 4));
  leader->CurHP(500);
  auto* bread = GameObject::Create("bread")->AddComponent<PropHP>();
  // Bread of 25 percent on a maximum of 1000 restores 250, which takes the captain from 500 to
  // 750.
  bread->Per = 25;
  engine::test::LogCapture log;
  Transporter* portal = Open();
  ASSERT_NE(portal, nullptr);
  EXPECT_TRUE(log.Contains("---------创造传送门-------"));
  EXPECT_EQ(portal->transform().position(), glm::vec3(3, 0, 4));
  // The portal has to outlive the scene change that it starts.
  EXPECT_EQ(portal->gameObject()->scene(), engine::World::DontDestroyOnLoadScene());
  // The template brings an enabled trigger, which the opening switches off.
  EXPECT_FALSE(portal->gameObject()->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(leader->CurHP(), 750);  // the bread eaten at once
  EXPECT_EQ(leader->wudi, 1);
  EXPECT_TRUE(pvp->IsTransporting);
  // The table holds milliseconds and the portal seconds: 2000 becomes 2.
  EXPECT_FLOAT_EQ(portal->GoldTime, 2.0f);
  EXPECT_FLOAT_EQ(portal->NextSceneTime, 2.0f);

  At(0.9);
  EXPECT_FALSE(Shown("goldfx"));
  At(1.1);
  ASSERT_TRUE(Shown("goldfx"));
  EXPECT_EQ(GameObject::Find("goldfx(Clone)")->transform().position(), glm::vec3(3, 0, 4));
  At(2.9);
  EXPECT_FALSE(Shown("fx"));
  EXPECT_EQ(gold, 0);
  At(3.1);
  EXPECT_TRUE(Shown("fx"));
  EXPECT_EQ(gold, 1);
  At(3.9);
  EXPECT_TRUE(leader->gameObject()->activeSelf());
  At(4.1);
  EXPECT_FALSE(leader->gameObject()->activeSelf());
  EXPECT_FALSE(chick->gameObject()->activeSelf());
  At(5.9);
  EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), 1);
  EXPECT_TRUE(changes.empty());
  At(6.1);
  EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), 2);
  // The streamer's client tells the room of the new stage, once.
  EXPECT_EQ(frame.sent, (std::vector<std::string>{"lv:2"}));
  EXPECT_EQ(XFrameModel::Wave, -1);
  EXPECT_EQ(changes, (std::vector<std::string>{"Scenes/1-2|env"}));
  EXPECT_FALSE(portal->gameObject()->activeSelf());
  EXPECT_EQ(leader->wudi, 1);  // never taken back by the portal

  // The next opening reuses the portal at the new captain.
  Leader* next = Captain(glm::vec3(-2, 0, 1));
  // The same object comes back, active again and moved to the new captain.
  EXPECT_EQ(Open(), portal);
  EXPECT_TRUE(portal->gameObject()->activeSelf());
  EXPECT_EQ(portal->transform().position(), glm::vec3(-2, 0, 1));
  // The count belongs to the leader, so the new captain starts at 0 and gets 1.
  EXPECT_EQ(next->wudi, 1);
  EXPECT_EQ(log.CountContaining("---------创造传送门-------"), 2u);
}

// A chapter of three stages through the portal with the scene lookup the game installs: each
// next stage's scene is the room state's entry for it, on the streamer's portal and in a
// viewer's frame model alike; the third stage is the chapter's last and reports the win.
TEST_F(TransporterTest, AChapterOfThreeStagesTakesEachNextSceneFromTheRoomsState) {
  // Created after SetUp, so the game's own scene lookup replaces the fixture's fixed answer for
  // this test.
  const testing::SceneHooksScope hooks;
  // One "scene;environment" entry per stage. The second has no environment and arrives as
  // "Scenes/two|".
  const testing::RoomWithScenes roomState({"Scenes/one;Env/one", "Scenes/two;", "Scenes/three;Env/three"});
  Captain(glm::vec3(0.0f));
  for (int stage = 1; stage <= 2; ++stage) {
    SCOPED_TRACE(stage);
    // Filled before each opening, so that the check after the stage change shows it was emptied.
    XFrameModel::m_createInfo = {10000001};
    Open();
    At(6.1);
    EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), stage + 1);
    EXPECT_TRUE(XFrameModel::m_createInfo.empty());
  }
  EXPECT_EQ(changes, (std::vector<std::string>{"Scenes/two|", "Scenes/three|Env/three"}));
  EXPECT_EQ(frame.sent, (std::vector<std::string>{"lv:2", "lv:3"}));

  // A viewer's client follows the stage of the streamer's frames to the same scene.
  XPlayerFrameModel viewer;
  // The stage is 3 by now, so the viewer's model asks for the third entry without any portal.
  viewer.NextScene();
  EXPECT_EQ(changes.back(), "Scenes/three|Env/three");

  // The chapter's last stage: no scene, the room hears of the win with the final wave 30.
  changes.clear();
  Open();
  // The win comes at 1 + 2 + 1 = 4 s; the wait for a next scene does not apply to a last stage.
  At(4.1);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(frame.sent, (std::vector<std::string>{"lv:2", "lv:3", "p4:0,0,30", "|"}));
  EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), 3);
}

// A negative delay drops the gold effect together with its wait, so the later steps come one
// second earlier.
class TransporterNoGoldEffectTest : public TransporterTest {
 protected:
  int DropGoldMs() const override { return -1; }
};

TEST_F(TransporterNoGoldEffectTest, ANegativeGoldDelaySkipsTheGoldEffectButNotTheReward) {
  Captain(glm::vec3(0.0f));
  Open();
  // The reward is now due 2 s after the opening, not 3.
  At(1.9);
  EXPECT_EQ(gold, 0);
  At(2.1);
  EXPECT_EQ(gold, 1);
  EXPECT_TRUE(Shown("fx"));
  // The stage change was due at 2 + 1 + 2 = 5 s, so the effect would have had its whole chance to
  // appear.
  At(6.0);
  EXPECT_FALSE(Shown("goldfx"));
  EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), 2);
}

// With a gold time of 1 s the sequence of a last stage ends at 1 + 1 + 1 = 3 s.
class TransporterShortGoldTest : public TransporterTest {
 protected:
  int GoldMs() const override { return 1000; }
};

TEST_F(TransporterShortGoldTest, TheChaptersLastStageReportsTheWinToTheRoom) {
  // Being in a live room is what sends the win there; the list of scenes can be empty because a
  // last stage asks for none. The name hides the fixture's own `room`.
  const testing::RoomWithScenes room({});
  GameData::Chapter() = 2;
  // Switched off beforehand, so that finding it on after the win shows the portal's doing.
  XAnchorFrameModel::EnableUpdate = false;
  Leader* leader = Captain(glm::vec3(0.0f));
  Open();
  At(0.9);
  EXPECT_EQ(gold, 0);
  At(1.1);
  // On a last stage the reward comes with the gold effect at 1 s and does not wait for the gold
  // time.
  EXPECT_EQ(gold, 1);
  EXPECT_TRUE(Shown("goldfx"));
  At(2.9);
  EXPECT_TRUE(frame.sent.empty());
  At(3.1);
  EXPECT_EQ(frame.sent, (std::vector<std::string>{"p4:0,0,10", "|"}));
  EXPECT_EQ(XFrameModel::Wave, 10);
  EXPECT_TRUE(XAnchorFrameModel::EnableUpdate);
  // The team is not hidden and the second effect is not played, since nobody leaves for another
  // stage.
  EXPECT_TRUE(leader->gameObject()->activeSelf());
  EXPECT_TRUE(chick->gameObject()->activeSelf());
  EXPECT_FALSE(Shown("fx"));
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), 1);
}

// Outside a live room the chapter's last portal ends the battle won, once, and tells no room.
TEST_F(TransporterShortGoldTest, AStandAloneChaptersLastStageEndsTheBattleWon) {
  GameData::Chapter() = 2;
  std::vector<GameMgr::EGameOverState> overs;
  // The connection is kept in a local, so it lasts to the end of the test.
  const auto over = GameMgr::OnGameOver.Connect([&overs](GameMgr::EGameOverState s) { overs.push_back(s); });
  Captain(glm::vec3(0.0f));
  Open();
  At(2.9);
  EXPECT_TRUE(overs.empty());
  At(3.1);
  EXPECT_EQ(overs, std::vector<GameMgr::EGameOverState>{GameMgr::EGameOverState::Win});
  // Runs well past the end of the sequence to show that the win is not reported a second time.
  At(6.0);
  EXPECT_EQ(overs.size(), 1u);
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), 1);
}

TEST_F(TransporterTest, ASecondOpeningRestartsTheSequence) {
  Leader* leader = Captain(glm::vec3(0.0f));
  Open();
  At(0.5);
  // Half a second into the first sequence. Had that one kept running, its gold effect would appear
  // at 0.5 s on the new clock and the check at 0.9 s would find it.
  Open();
  At(0.9);
  EXPECT_FALSE(Shown("goldfx"));
  At(1.1);
  EXPECT_TRUE(Shown("goldfx"));
  // Each opening adds one, the interrupted one included.
  EXPECT_EQ(leader->wudi, 2);
  At(6.1);
  EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), 2);  // one stage on, once
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(TransporterTest, AViewersPortalOnlyHidesUnlessItLeavesToAFixedScene) {
  // Creator 5 and user 6 differ, so this client is a viewer.
  room.creator = 5;
  user = std::make_unique<XUserModel>();
  user->Init();
  user->UserId = 6;
  Captain(glm::vec3(0.0f));
  Transporter* portal = Open();
  At(6.1);
  // The sequence runs to its end and hides the portal, but stage, scene and sent frames are left
  // to the streamer.
  EXPECT_FALSE(portal->gameObject()->activeSelf());
  EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), 1);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(frame.sent.empty());

  // With a fixed scene even the viewer's portal changes the scene. It uses SceneName with an empty
  // environment and leaves the stage number alone.
  portal->Overrider = true;
  portal->SceneName = "Scenes/special";
  Open();
  At(6.1);
  EXPECT_EQ(changes, (std::vector<std::string>{"Scenes/special|"}));
  EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), 1);

  // A Ref turns false once its object is destroyed. Release() clears the instance pointer at once,
  // while the object is checked after one more frame.
  engine::Ref<GameObject> object(portal->gameObject());
  Transporter::Release();
  EXPECT_EQ(Transporter::_Ins, nullptr);
  engine::test::RunFrames(1);
  EXPECT_FALSE(object);
}

// Leaves "Props/Transporter" out of the served catalog.
class TransporterWithoutTemplateTest : public TransporterTest {
 protected:
  bool WithPortal() const override { return false; }
};

TEST_F(TransporterWithoutTemplateTest, ThePortalIsReportedAndNothingOpens) {
  Leader* leader = Captain(glm::vec3(0.0f));
  engine::test::LogCapture log;
  Transporter::CreateTransporter(glm::vec3(0.0f));
  EXPECT_EQ(Transporter::_Ins, nullptr);
  EXPECT_EQ(log.CountContaining("no portal template Props/Transporter"), 1u);
  // The captain's count is untouched, so a failed opening changes nothing on him.
  EXPECT_EQ(leader->wudi, 0);
}

}  // namespace
}  // namespace XGame
