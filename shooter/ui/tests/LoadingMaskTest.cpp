/*
 * Drives the loading cover through scene changes and checks what it does at each point: blocking
 * input, asking the server for a fight, clearing the lobby, moving its bar and figure, loading
 * scenes and hiding itself. A test fills a ChangeSceneDate, shows it through the fixture, then
 * steps time with RealSeconds, Frame or Pump. The type field picks the path, and of the types
 * loaded here only type 1 waits for a StartFightA answer before its scenes load. Effects land as
 * strings in one calls list, so their order is compared along with their presence.
 */
#include "shooter/ui/framework/LoadingMaskWindow.h"

#include <gtest/gtest.h>

#include "engine/ui/List.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/LoadingMask.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// A bare window that shows whether the mask closed what was open: it must be gone after a
// successful battle start or a return home, and still there after a failed fight or the other
// changes.
class AnOpenWindow : public WindowBase {
 protected:
  void OnInit() override { SetFullScreenModalContent("Common", "PromptWindow"); }
};

class LoadingMaskTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    GamePlayUIMgr::ResetForTesting();
    // This flag is static and outlives a test, so it is cleared here; otherwise the battle test
    // could find it already true without the mask having set it.
    ModelHelper::NeedCheckShowGuan = false;
    Package("Common");
    Package("Battle");
    Texts("English", {{"tip_a", "Run!"}, {"tip_b", "Jump!"}, {"data_err", "Data error"}, {"player_num", "Players"},
                      {"queue_num", "Queue"}, {"net_disconnect", "Lost"}, {"net_disconnect_btn_text", "Retry"},
                      {"battle_lv_title", "Level {0}/{1}"}});
    // Two tips are listed and the mask may show either, so a test that reads the tip has to accept
    // both texts.
    Rows<Config::settings>({R"(id: 1 loading_tips: "tip_a" loading_tips: "tip_b")"});
    Rows<Config::level_config>({"chapter: 1 play_type: 1", "chapter: 2 play_type: 5"});
    Rows<Config::unlock_sys>({"id: 8 unlock_condition: 4", "id: 9 unlock_condition: 9"});
    user = &MainContainer::Instance().Register(std::make_unique<UserDataModel>());
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
    // Recording into the same list as the scene loads lets a test check that the new game starts
    // before the first load is asked for.
    UiNeighbours::startNewGame.Bind([this](bool isContinue, int type) {
      calls.push_back(std::string("StartNewGame ") + (isContinue ? "true " : "false ") + std::to_string(type));
    });
  }
  void TearDown() override {
    GamePlayUIMgr::ResetForTesting();
    ScreenTest::TearDown();
  }

  LoadingMaskWindow* Show(ChangeSceneDate data) {
    LoadingMaskWindow* mask = UIHelper::ShowLoadingMask(std::move(data));
    // The shared reference keeps the window object alive after it hides, so isShowing and
    // isDisposed can still be asked. The next Show replaces it, so it refers to the latest mask
    // only.
    held = mask->SharedAs<LoadingMaskWindow>();
    return mask;
  }
  ChangeSceneDate Battle(bool isContinue = false, std::string env = "Env/Forest") {
    ChangeSceneDate d;
    d.type = 1;
    d.nextScene = "Chapter1/Forest";
    d.nextScene_Env = std::move(env);
    d.isContinue = isContinue;
    return d;
  }
  // Compares whole lines, not substrings: the log line for an empty scene name is just the prefix
  // of the line for a named one, and a substring search would confuse the two.
  bool Logged(const std::string& text) const {
    return std::any_of(log.lines.begin(), log.lines.end(), [&](const auto& l) { return l.text == text; });
  }

  UserDataModel* user = nullptr;
  std::shared_ptr<LoadingMaskWindow> held;
};

TEST_F(LoadingMaskTest, WithoutDataItIsAPlainCoverThatStaysUntilItsOpenerHidesIt) {
  const auto cover = std::make_shared<LoadingMaskWindow>();
  cover->Show();
  EXPECT_TRUE(Logged(">>>>>>loadingMaskInit"));
  EXPECT_FALSE(cover->progressBar()->visible());
  EXPECT_FALSE(cover->tips()->visible());
  EXPECT_FALSE(cover->figure()->visible());
  EXPECT_TRUE(root()->touchable());
  // Far longer than any timed step of a mask with data, so a cover that hid itself on a timer
  // would be caught here.
  RealSeconds(5);
  EXPECT_TRUE(cover->isShowing());
  EXPECT_TRUE(calls.empty());
  cover->Hide();  // no hide animation
  EXPECT_FALSE(cover->isShowing());
  EXPECT_TRUE(cover->isDisposed());
}

TEST_F(LoadingMaskTest, ABattleStartFightsClearsTheLobbyStartsTheHudAndLoadsBothScenesInTurn) {
  Script("StartFightR", "StartFightA", {{"rlt", "Success"}});
  Connect();
  user->curLevelIndex = 3;  // one chapter before system 8
  Open<AnOpenWindow>();
  // Each load now parks its completion callback in heldSceneLoads until the test calls it. Called
  // entries stay in the list, so its size counts the loads asked for so far: 1 for the
  // environment, then 2 with the battle scene.
  holdSceneLoads = true;
  LoadingMaskWindow* mask = Show(Battle());
  EXPECT_TRUE(Logged(">>>>>type>>>>1"));
  EXPECT_FALSE(root()->touchable());  // input blocked while the cover comes in
  EXPECT_EQ(mask->progressBar()->value(), 0);
  const std::string tip = mask->tips()->text();
  EXPECT_TRUE(tip == "Run!" || tip == "Jump!") << tip;

  RealSeconds(0.35);  // the cover has come in
  ASSERT_TRUE(Pump([&] { return !heldSceneLoads.empty(); }));
  EXPECT_TRUE(root()->touchable());
  EXPECT_TRUE(ModelHelper::NeedCheckShowGuan);
  EXPECT_EQ(WindowMgr::Instance().GetWindow<AnOpenWindow>(), nullptr);
  EXPECT_TRUE(Logged("---------loading---InitNewBattle---"));
  EXPECT_EQ(mask->progressBar()->value(), 100);
  std::erase_if(calls, [](const std::string& c) { return c.rfind("host ", 0) == 0; });  // the HUD tells the host
  EXPECT_EQ(calls, (std::vector<std::string>{"AnimationHelper.ClearAll", "StartNewGame false 1",
                                             "SceneMgr.AsyncLoadScene Env/Forest single"}));
  // Spare frames give a premature second load the chance to show up before the count is checked.
  Frame(3);
  ASSERT_EQ(heldSceneLoads.size(), 1u);  // the battle scene waits for the environment
  heldSceneLoads[0]();
  Frame(1);
  ASSERT_EQ(heldSceneLoads.size(), 2u);
  EXPECT_EQ(calls.back(), "SceneMgr.AsyncLoadScene Chapter1/Forest additive");
  RealSeconds(1);
  EXPECT_TRUE(mask->isShowing());  // "t2" waits for the battle scene
  heldSceneLoads[1]();
  RealSeconds(1);
  EXPECT_FALSE(held->isShowing());
  EXPECT_TRUE(held->isDisposed());
}

TEST_F(LoadingMaskTest, ARefusedOrUnansweredFightLeavesTheLobbyAsItWas) {
  // The order matters: the first pass opens the link, and the second reuses it and then drops it.
  for (const bool drop : {false, true}) {
    SCOPED_TRACE(drop);
    if (!drop) {
      Script("StartFightR", "StartFightA", {{"rlt", "Err_NotEnoughPower"}});
      Connect();
    } else {
      Script("StartFightR", "");  // no answer: the link drops while the request waits
    }
    calls.clear();
    toasts.clear();
    Open<AnOpenWindow>();
    LoadingMaskWindow* mask = Show(Battle());
    engine::ui::Transition* t0 = mask->contentPane()->GetChild<engine::ui::Component>("n14")->GetTransition("t0");
    RealSeconds(0.35);
    if (drop) DropLink();
    ASSERT_TRUE(Pump([&] { return !toasts.empty(); }));
    EXPECT_EQ(toasts, std::vector<std::string>{"Data error"});
    EXPECT_TRUE(t0->playing());
    EXPECT_TRUE(t0->reversed());
    // The entrance runs backwards at double speed, so the 0.2 s below is enough for the cover to
    // leave although it was given 0.35 s to come in.
    EXPECT_EQ(t0->timeScale(), 2.0f);
    RealSeconds(0.2);
    EXPECT_FALSE(held->isShowing());
    EXPECT_TRUE(Showing<AnOpenWindow>());
    EXPECT_TRUE(root()->touchable());
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.find("Scene") != std::string::npos; }), 0);
    // The animations are cleared even when the fight fails; only the steps after a successful
    // answer are skipped.
    EXPECT_EQ(calls[0], "AnimationHelper.ClearAll");
  }
}

TEST_F(LoadingMaskTest, TheBarRunsToNinetyInASecondWithTheFigureOnItsEnd) {
  Connect();  // the fight waits for the answer the test pushes
  holdSceneLoads = true;
  LoadingMaskWindow* mask = Show(Battle());
  auto* bar = mask->progressBar();
  RealSeconds(0.5);
  EXPECT_GT(bar->value(), 0);
  EXPECT_LT(bar->value(), 90);
  // 1.1 s have passed in total, more than the one-second run, so the bar must be resting at 90 and
  // not merely passing it.
  RealSeconds(0.6);
  EXPECT_EQ(bar->value(), 90);  // the fight is answered only now
  Frame();
  // The figure's offset is the bar's scaled width times its fill. With a width of 1000 at scale 1
  // it stands 900 from its start at value 90, and 1000 from it at value 100.
  EXPECT_FLOAT_EQ(mask->figure()->x(), mask->beginPos().x + bar->scaleX() * bar->width() * 0.9f);
  EXPECT_EQ(mask->figure()->y(), mask->beginPos().y);
  Push("StartFightA", {{"rlt", "Success"}});
  ASSERT_TRUE(Pump([&] { return !heldSceneLoads.empty(); }));
  EXPECT_EQ(bar->value(), 100);
  Frame();
  EXPECT_FLOAT_EQ(mask->figure()->x(), mask->beginPos().x + bar->scaleX() * bar->width());
}

TEST_F(LoadingMaskTest, PlainHomeAndAfterLoginChangesEachLoadTheirScenes) {
  struct Case {
    int type;
    std::string home, next;
    std::vector<std::string> calls;
    bool bar;
  };
  // Type 0 hides the bar and tip and, with an empty next scene, loads nothing yet still finishes.
  // Type 2 loads homeScene instead of nextScene. Types 101 and 7 reach the scene manager through
  // different calls.
  const std::vector<Case> cases{
      {0, "", "Scenes/login", {"AnimationHelper.ClearAll", "load Scenes/login single"}, false},
      {0, "", "", {"AnimationHelper.ClearAll"}, false},
      {2, "Scenes/room", "", {"AnimationHelper.ClearAll", "XFrameModel.ClearPropIds", "load Scenes/room single"}, true},
      {101, "", "Chapter1/Forest", {"AnimationHelper.ClearAll", "SceneMgr.LoadSceneAsync Chapter1/Forest single"}, true},
      {7, "", "Somewhere", {"AnimationHelper.ClearAll", "SceneMgr.AsyncLoadScene Somewhere single"}, true},
  };
  Record<ChangeTopUILvEvent>("ChangeTopUILvEvent");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    calls.clear();
    events.clear();
    Open<AnOpenWindow>();
    ChangeSceneDate d;
    d.type = c.type;
    d.homeScene = c.home;
    d.nextScene = c.next;
    LoadingMaskWindow* mask = Show(d);
    EXPECT_EQ(mask->tips()->visible(), c.bar);
    EXPECT_EQ(mask->progressBar()->visible(), c.bar);
    RealSeconds(0.31);
    EXPECT_EQ(calls, c.calls);
    if (c.bar) {
      // No fight is awaited on these paths, so the bar is full once the cover is in, without the
      // one-second run to 90.
      EXPECT_EQ(mask->progressBar()->value(), 100);
    }
    EXPECT_EQ(Showing<AnOpenWindow>(), c.type != 2);  // a return home closes every window
    EXPECT_EQ(events.size(), c.type == 2 ? 0u : 1u);
    RealSeconds(0.4);
    EXPECT_FALSE(held->isShowing());
  }
  EXPECT_TRUE(Logged("加载下一场景：Scenes/login"));
  EXPECT_TRUE(Logged("加载下一场景："));
}

TEST_F(LoadingMaskTest, WithoutLoadingTipsTheTipIsEmpty) {
  // This row has no loading_tips, so picking a tip must cope with an empty list.
  Rows<Config::settings>({"id: 1"});
  ChangeSceneDate d;
  d.type = 2;
  d.homeScene = "Scenes/room";
  LoadingMaskWindow* mask = Show(d);
  EXPECT_EQ(mask->tips()->text(), "");
  EXPECT_TRUE(mask->tips()->visible());
}

TEST_F(LoadingMaskTest, TheCoreShowsTheMaskForItsSceneChanges) {
  ChangeSceneDate d;
  d.type = LoadingMask::kBattleAfterLogin;
  d.nextScene = "Chapter1/Forest";
  // Enters through the core's call instead of the UI helper. No frame runs afterwards, so this
  // checks only that the data reaches the window and that it is on top with its own sorting order.
  LoadingMask::Show(d);
  auto* mask = dynamic_cast<LoadingMaskWindow*>(Top());
  ASSERT_NE(mask, nullptr);
  ASSERT_TRUE(mask->change());
  EXPECT_EQ(mask->change()->nextScene, "Chapter1/Forest");
  EXPECT_EQ(mask->sortingOrder(), LoadingMaskWindow::kSortingOrder);
}

}  // namespace
}  // namespace XGame::testing
