// The battle HUD's stand-in over a test UI package "Battle": the session it starts, the HUD
// component with the joystick, the choices it answers at once and its clearing.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/ui/Design.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/input/JoystickControl.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/ui/StandInHud.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

namespace ui = engine::ui;

ui::ChildDesign Child(ui::Kind kind, std::string name, float size, std::string url = {}) {
  ui::ChildDesign c;
  c.kind = kind;
  c.name = std::move(name);
  c.width = c.height = size;
  c.url = std::move(url);
  return c;
}

// "BattleMainUI" with the joystick "Control" and the touch area.
ui::PackageDesign BattlePackage() {
  ui::PackageDesign package;
  package.id = "bt09";
  package.name = "Battle";
  ui::ItemDesign control;
  control.id = "c1";
  control.name = "Control";
  control.controllers.push_back({"state", {"idle", "pressed"}, 0});
  control.children = {Child(ui::Kind::Image, "Light", 154), Child(ui::Kind::Image, "n1", 20),
                      Child(ui::Kind::Image, "n3", 20)};
  ui::ItemDesign hud;
  hud.id = "c2";
  hud.name = "BattleMainUI";
  hud.width = hud.height = 100;
  hud.children = {Child(ui::Kind::Graph, "TouchArea", 100), Child(ui::Kind::Component, "Control", 154, "ui://bt09c1")};
  package.items = {control, hud};
  return package;
}

class StandInHudTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    ui::Toolkit::Reset();
    GameBehaviour::Clear();
    engine::RuntimeHooks::Run(engine::RuntimeHooks::Phase::BeforeSceneLoad);
    Table<Config::level_config>("records { chapter: 1 play_type: 3 } records { chapter: 2 }\n");
    Table<Config::buffs>("records { id: 11 type: 1 stackable: 1 args: [1] } records { id: 12 type: 2 stackable: 1 args: [1] }\n");
    StartBattleStore();
    GameMgr::ResetForTesting();
    GameData::Chapter() = 1;
    ui::Package::Add(BattlePackage());
    ui::Root::Instance()->SetSize(1080, 1920);
    seen.push_back(GameMgr::OnLevelUpOk.Connect([this] { events.push_back("level-up ok"); }));
    seen.push_back(GameMgr::OnChooseXiaoJiOk.Connect(
        [this](std::int32_t id, std::int32_t count) { events.push_back("chick " + std::to_string(id) + "x" + std::to_string(count)); }));
    seen.push_back(GameMgr::XiaoJiOkEvent.Connect([this] { events.push_back("no chick"); }));
    seen.push_back(GameMgr::OnSpecialDrawOk.Connect([this] { events.push_back("special ok"); }));
  }
  void TearDown() override {
    StandInHud::Instance().Clear();
    HudHooks::Set(nullptr);
    seen.clear();
    user.reset();
    GameMgr::FinishCurrentGame();
    GameMgr::ResetForTesting();
    GameBehaviour::Clear();
    ui::Toolkit::Reset();
    BattleTest::TearDown();
  }

  std::vector<engine::Connection> seen;
  std::vector<std::string> events;
  std::unique_ptr<XUserModel> user;
};

TEST_F(StandInHudTest, TheBattleStartsWithTheChaptersPlayTypeAndTheJoystickOnTheFullScreenHud) {
  const struct {
    int chapter;
    GameType type;
  } cases[] = {{1, GameType::TiaoZhan_ShiJian}, {2, GameType::Default}, {0, GameType::Default}, {7, GameType::Default}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chapter);
    GameData::Chapter() = c.chapter;
    StandInHud::InitNewBattle(false);
    ASSERT_NE(GameMgr::Ins(), nullptr);
    EXPECT_EQ(GameMgr::Ins()->gameType, c.type);
    EXPECT_EQ(&HudHooks::Hud(), &StandInHud::Instance());
  }
  EXPECT_TRUE(log.Contains("playType 3"));
  const auto hud = StandInHud::Instance().MainUI();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->parent(), ui::Root::Instance());
  EXPECT_EQ(hud->width(), 1080);
  EXPECT_EQ(hud->height(), 1920);
  // One HUD however often the battle starts.
  std::size_t huds = 0;
  for (const auto& child : ui::Root::Instance()->children()) huds += child->name() == "BattleMainUI" ? 1 : 0;
  EXPECT_EQ(huds, 1u);
  ASSERT_NE(StandInHud::Instance().Joystick(), nullptr);
  EXPECT_NE(StandInHud::Instance().Joystick()->mCom, nullptr);
  ui::Root::Instance()->SetSize(720, 1280);
  EXPECT_EQ(hud->width(), 720);

  // Cleared: listeners gone, the component off the root.
  StandInHud::Instance().Clear();
  EXPECT_EQ(StandInHud::Instance().MainUI(), nullptr);
  EXPECT_EQ(hud->parent(), nullptr);
  EXPECT_FALSE(StandInHud::Instance().HasListeners());
}

TEST_F(StandInHudTest, AViewerGetsNoJoystickAndAMissingPackageLeavesTheSessionRunning) {
  room.creator = 5;
  user = std::make_unique<XUserModel>();
  user->Init();
  user->UserId = 6;
  StandInHud::InitNewBattle(false);
  EXPECT_EQ(StandInHud::Instance().Joystick(), nullptr);
  ASSERT_NE(StandInHud::Instance().MainUI(), nullptr);
  EXPECT_EQ(StandInHud::Instance().MainUI()->GetChild("Control")->alpha(), 0.0f);

  ui::Package::Remove("Battle");
  StandInHud::InitNewBattle(false);
  EXPECT_TRUE(log.Contains("the UI package \"Battle\" is not loaded"));
  EXPECT_EQ(StandInHud::Instance().MainUI(), nullptr);
  EXPECT_NE(GameMgr::Ins(), nullptr);
  EXPECT_TRUE(StandInHud::Instance().HasListeners());
}

TEST_F(StandInHudTest, EveryChoiceTakesItsFirstOfferAndTheSpecialEventClosesAtOnce) {
  StandInHud::InitNewBattle(false);
  BuffMgr::Ins();
  GameMgr::OnLevelUp.Raise({12, 11});
  EXPECT_TRUE(BuffMgr::Ins()->HasBuff(12));
  EXPECT_FALSE(BuffMgr::Ins()->HasBuff(11));
  GameMgr::OnLevelUp.Raise({});
  GameMgr::OnChooseXiaoJi.Raise({4, 2, 9});
  GameMgr::OnChooseXiaoJi.Raise({});
  // The special event's end goes on along the stage-clear chain, whose level-up is answered too.
  GameMgr::OnSpecialDraw.Raise();
  EXPECT_EQ(events, (std::vector<std::string>{"level-up ok", "level-up ok", "chick 4x1", "no chick", "special ok",
                                              "level-up ok"}));
  ASSERT_TRUE(PVPMgr::OnLeaderDie);
  PVPMgr::OnLeaderDie();
  EXPECT_EQ(GameMgr::Ins(), nullptr);

  // Cleared: the battle's events go unanswered.
  StandInHud::Instance().Clear();
  events.clear();
  GameMgr::OnSpecialDraw.Raise();
  GameMgr::OnChooseXiaoJi.Raise({4});
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(PVPMgr::OnLeaderDie);
}

}  // namespace
}  // namespace XGame
