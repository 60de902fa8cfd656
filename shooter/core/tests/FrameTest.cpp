// The shooter's own frame: the app component, the boot scene, the loading mask's stand-in and
// the login scene, against the loopback main server and its gate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/Awaitables.h"
#include "engine/scene/SceneManager.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/App.h"
#include "shooter/core/BootUpMgr.h"
#include "shooter/core/LoadingMask.h"
#include "shooter/core/LoginMgr.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/GateClient.h"
#include "shooter/core/tests/SessionTestSupport.h"
#include "tests/support/Loopback.h"

namespace XGame::testing {


// Runs the start-up components frame by frame and checks them through recorded callbacks, the log
// and the requests a loopback server receives. The fixture puts recording lambdas into CoreHooks,
// and these append to tips, masks and steps so that a test can compare the order of events. A
// typical flow test connects, scripts the server's answer, builds the login scene and pumps frames
// until a condition holds. The answer has to be scripted before the scene is made or the call that
// sends the request. The hooks and settings are static, so they outlive the fixture unless they
// are put back.
class FrameTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    StartStore();
    // Echoes the key and appends each argument after a bar, so "main_loading_tips2" with the
    // argument "0" becomes "main_loading_tips2|0". The texts compared in the tests are therefore
    // keys and do not depend on a language table.
    CoreHooks::getString = [](const std::string& key, const std::vector<std::string>& args) {
      std::string text = key;
      for (const auto& a : args) text += "|" + a;
      return text;
    };
    CoreHooks::showTips = [this](const std::string& text) { tips.push_back(text); };
    // Records the change and does not carry it out. Type 101 with scene "Chapter2/Forest" is kept
    // as "101:Chapter2/Forest", while steps gets only the word "mask" to mark its place among the
    // other hooks.
    CoreHooks::showLoadingMask = [this](const CoreHooks::SceneChange& data) {
      masks.push_back(std::to_string(data.type) + ":" + data.nextScene);
      steps.push_back("mask");
    };
  }
  void TearDown() override {
    // These lambdas capture the fixture or locals of a test by reference, so one left in a static
    // hook would point at dead objects in the next test. The list also covers hooks that SetUp
    // leaves alone and single tests fill.
    CoreHooks::getString = nullptr;
    CoreHooks::showTips = nullptr;
    CoreHooks::showLoadingMask = nullptr;
    CoreHooks::scenePath = nullptr;
    CoreHooks::getSceneSetting = nullptr;
    CoreHooks::initNewBattle = nullptr;
    CoreHooks::gameReady = nullptr;
    CoreHooks::addUiPackage = nullptr;
    CoreHooks::setOtherAccountInfo = nullptr;
    CoreHooks::loadBattleScene = nullptr;
    engine::input::Input::Reset();
    SessionTest::TearDown();
    // Both are static settings, so a host or port changed during a test would otherwise carry over
    // into the next one.
    GameConfig::GateHost.clear();
    GameConfig::MainPort = 20401;
  }

  // A login scene as the frame content makes it: bar, tip, icon, prompt and notice.
  LoginMgr* MakeLoginScene() {
    SetScene("login");
    engine::GameObject* root = engine::GameObject::Create("LoginUI");
    auto add = [](engine::GameObject* parent, const char* name) {
      engine::GameObject* go = engine::GameObject::Create(name);
      go->transform().SetParent(&parent->transform(), false);
      return go;
    };
    add(root, "Progress")->AddComponent<engine::CanvasImage>();
    add(root, "Tip")->AddComponent<engine::CanvasText>();
    engine::GameObject* icon = add(root, "Icon");
    icon->AddComponent<engine::CanvasImage>();
    // The bar test relies on this start position: the icon is expected at x = -300 plus the filled
    // width, with y still 20.
    icon->transform().SetLocalPosition({-300.0f, 20.0f, 0.0f});
    for (const char* panelName : {"PromptPanel", "PremissionTips"}) {
      engine::GameObject* panel = add(root, panelName);
      for (const char* part : {"Title", "Content", "Content1", "Content2"}) add(panel, part)->AddComponent<engine::CanvasText>();
      for (const char* button : {"Btn", "Btn1", "Btn2", "Btn3", "Btn4"}) {
        engine::GameObject* b = add(panel, button);
        // This place differs from the ones expected later, x 250 or 0 and z 0, so those checks
        // pass only if ShowPrompt really moves the button.
        b->transform().SetLocalPosition({-120.0f, -200.0f, 3.0f});
        add(b, "Text")->AddComponent<engine::CanvasText>();
      }
    }
    // The root stays inactive while LoginMgr is added and bound, so the component is switched on
    // only once its references are in place.
    root->SetActive(false);
    auto* login = root->AddComponent<LoginMgr>();
    login->Bind(root);
    root->SetActive(true);
    return login;
  }
  // Reads the child's own flag, which does not depend on whether the panel above it is shown. The
  // child must exist, since the result of Find is used directly.
  static bool Active(engine::GameObject* panel, const char* child) {
    return panel->transform().Find(child)->gameObject()->activeSelf();
  }
  // The child may be a path such as "Btn1/Text", and it must carry a CanvasText.
  static std::string TextOf(engine::GameObject* panel, const char* child) {
    return panel->transform().Find(child)->gameObject()->GetComponent<engine::CanvasText>()->text;
  }

  // Counts lines, not occurrences: a line that holds the fragment twice adds 1.
  std::size_t Lines(const std::string& fragment) const {
    std::size_t n = 0;
    for (const auto& line : log.lines) n += line.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }

  std::vector<std::string> tips;
  std::vector<std::string> masks;
  // Several hooks share this one list, so comparing it checks their order relative to each other
  // and not just that each ran.
  std::vector<std::string> steps;
};

TEST_F(FrameTest, PromptLayoutsAndPopIn) {
  // The scale is the screen's ratio divided by 9/16 = 0.5625, capped at 1. 3/4 = 0.75 is above
  // that and stays 1, while 9/21 = 0.4286 gives 0.762.
  EXPECT_FLOAT_EQ(LoginMgr::PromptBaseScale(9, 16), 1.0f);
  EXPECT_FLOAT_EQ(LoginMgr::PromptBaseScale(3, 4), 1.0f);
  EXPECT_NEAR(LoginMgr::PromptBaseScale(9, 21), 0.762f, 0.001f);

  // 900 by 2100 is the 9/21 ratio again, so the base scale below is 0.762. It is set before the
  // scene is made, so the login sees the narrow screen from its start.
  engine::Settings::screen().width = 900;
  engine::Settings::screen().height = 2100;
  LoginMgr* login = MakeLoginScene();
  engine::GameObject* prompt = login->PromptPanel.get();
  ASSERT_NE(prompt, nullptr);
  EXPECT_FALSE(prompt->activeSelf());
  // No frame has run yet, so these labels come from binding and activation alone.
  EXPECT_EQ(TextOf(prompt, "Btn1/Text"), "update_btn_text1");
  EXPECT_EQ(TextOf(prompt, "Btn/Text"), "check_net_btn_text");
  EXPECT_EQ(TextOf(login->PremissionTips.get(), "Content"), "premission_des");

  // Layout 2 puts the text in Content1 and shows two buttons; the parts of the other layouts must
  // be switched off, not merely left as they were.
  login->ShowPrompt(2, "update_tips2");
  EXPECT_TRUE(prompt->activeSelf());
  EXPECT_EQ(TextOf(prompt, "Content1"), "update_tips2");
  for (const char* part : {"Content1", "Btn1", "Btn2"}) EXPECT_TRUE(Active(prompt, part)) << part;
  for (const char* part : {"Content2", "Btn", "Btn3", "Btn4"}) EXPECT_FALSE(Active(prompt, part)) << part;
  EXPECT_EQ(prompt->transform().Find("Btn1")->localPosition(), glm::vec3(250.0f, -200.0f, 0.0f));
  const float base = 9.0f / 21.0f / 0.5625f;
  // The pop-in starts at 0.7 of the base, 0.533 here, overshoots to 1.1 of it, 0.838, after 13
  // frames or 0.13 s, and settles on the base after 30 frames or 0.3 s.
  EXPECT_NEAR(prompt->transform().localScale().x, 0.7f * base, 1e-4f);
  engine::test::RunFrames(13, 0.01);
  EXPECT_NEAR(prompt->transform().localScale().x, 1.1f * base, 1e-3f);
  engine::test::RunFrames(17, 0.01);
  EXPECT_NEAR(prompt->transform().localScale().y, base, 1e-3f);

  login->ShowPrompt(1, "update_tips1");
  EXPECT_TRUE(Active(prompt, "Btn1"));
  EXPECT_FALSE(Active(prompt, "Btn2"));
  EXPECT_EQ(prompt->transform().Find("Btn1")->localPosition().x, 0.0f);
  // Layout 0 has its text in Content2 and no Btn1, so this also shows that what layout 1 switched
  // on is switched off again.
  login->ShowPrompt(0, "zero");
  EXPECT_EQ(TextOf(prompt, "Content2"), "zero");
  EXPECT_TRUE(Active(prompt, "Content2"));
  EXPECT_FALSE(Active(prompt, "Btn1"));

  GameData::OpenNotice(true);
  login->ShowPrompt(4, "open_notice_tips3");
  login->NeedWait = true;
  // Answering true leaves both the prompt and the stored mark as they were. Answering false closes
  // the prompt, clears the mark and drops NeedWait.
  login->OpenNotice(true);
  EXPECT_TRUE(prompt->activeSelf());
  EXPECT_TRUE(GameData::OpenNotice());
  login->OpenNotice(false);
  EXPECT_FALSE(prompt->activeSelf());
  EXPECT_FALSE(GameData::OpenNotice());
  EXPECT_FALSE(login->NeedWait);
}

TEST_F(FrameTest, TheLoginFlowStartsTheBattleOfTheStage) {
  Connect();
  Script("StartFightR", "StartFightA", {{"rlt", "Success"}});
  GameData::Chapter() = 2;
  GameData::ChapterLv() = 3;
  // Set to true beforehand so that the false expected at the end can only come from the flow.
  GameData::HardMode(true);
  CoreHooks::scenePath = [this](std::int32_t chapter, std::int32_t level, bool isContinue) {
    steps.push_back("path " + std::to_string(chapter) + "-" + std::to_string(level) + (isContinue ? " c" : ""));
    return std::make_pair(std::string("Chapter2/Forest"), std::string("Chapter2/Forest_Env"));
  };
  CoreHooks::getSceneSetting = [this](std::string path) -> engine::Routine {
    steps.push_back("setting " + path);
    co_await engine::NextFrame{};
  };
  CoreHooks::addUiPackage = [this](const std::string& path, const std::string&) {
    steps.push_back("package " + path);
    return true;
  };
  CoreHooks::initNewBattle = [this](bool isContinue) { steps.push_back(isContinue ? "hud c" : "hud"); };
  bool ready = false;
  // The captures live in the lambda object and not in the coroutine's frame, so the lambda has to
  // outlive the routine. It stays in the hook until TearDown.
  CoreHooks::gameReady = [this, &ready]() -> engine::Routine {
    steps.push_back("ready");
    co_await engine::NextFrame{};
    ready = true;
  };
  LoginMgr* login = MakeLoginScene();
  ASSERT_TRUE(Pump([&] { return ready; }));
  // One more frame of zero length lets the flow continue past the awaited gameReady without moving
  // the clock.
  engine::test::RunFrames(1, 0.0);
  EXPECT_FALSE(GameData::HardMode());
  EXPECT_TRUE(log.Contains("next secene id 2-3"));
  const auto fight = FramesUntil("StartFightR").back();
  // A decode lists the fields present in the bytes, so the missing name means that the request
  // carried no continue flag.
  EXPECT_EQ(ProtocDecode("StartFightR", fight["plain"].get<std::string>()).find("isContinue"), std::string::npos);
  // The scene setting comes before the mask, and the packages and the HUD come after it. "path
  // 2-3" and "hud" without a "c" show that isContinue was false in both calls.
  EXPECT_EQ(steps, (std::vector<std::string>{"path 2-3", "setting Chapter2/Forest", "mask", "package UI/Battle",
                                             "package UI/Card", "hud", "ready"}));
  EXPECT_EQ(masks, std::vector<std::string>{"101:Chapter2/Forest"});
  EXPECT_TRUE(log.Contains("加载下一个场景>>>：Chapter2/Forest"));
  EXPECT_EQ(login->Step, 1);
  EXPECT_FLOAT_EQ(login->PreRate, 0.33f);
  // After the game-ready command a lost link no longer reloads the login scene.
  const std::size_t before = log.lines.size();
  ASSERT_TRUE(server->Do({{"cmd", "reset"}}));
  ASSERT_TRUE(Pump([&] { return !client->Connected(); }));
  for (std::size_t i = before; i < log.lines.size(); ++i) EXPECT_EQ(log.lines[i].text.find("login"), std::string::npos);
}

TEST_F(FrameTest, TheBarTheIconAndTheTip) {
  MockMgr* mock = engine::GameObject::Create("Mock")->AddComponent<MockMgr>();
  (void)mock;
  // The four shares add up to 1. At step 1 the first 0.33 is done and the bar may run on to 0.33 +
  // 0.32 = 0.65.
  EXPECT_EQ(LoginMgr::Rates, (std::array<float, 4>{0.33f, 0.32f, 0.30f, 0.05f}));
  LoginMgr* login = MakeLoginScene();
  for (int i = 0; i < 3; ++i) {
    login->Sprs.push_back(engine::Sprite::Create("run" + std::to_string(i), std::shared_ptr<const engine::Texture2D>(std::make_shared<engine::Texture2D>(4, 4)),
                                                 {0, 0, 4, 4}, {2, 2}));
  }
  engine::test::RunFrames(1, 0.0);  // the flow starts: step 1 (no scene path: it stops there)
  EXPECT_EQ(login->Step, 1);
  // The checks lie two frames, or 0.04 s, apart and see run1, run2 and then run0. The first sprite
  // shown is the second of the list, and the index wraps after three.
  engine::test::RunFrames(1, 0.02);
  EXPECT_EQ(login->Tip->text, "main_loading_tips2|0");
  EXPECT_EQ(login->Icon->sprite, nullptr);
  engine::test::RunFrames(1, 0.02);
  ASSERT_NE(login->Icon->sprite, nullptr);
  EXPECT_EQ(login->Icon->sprite->name(), "run1");
  engine::test::RunFrames(2, 0.02);
  EXPECT_EQ(login->Icon->sprite->name(), "run2");
  engine::test::RunFrames(2, 0.02);
  EXPECT_EQ(login->Icon->sprite->name(), "run0");
  EXPECT_GE(login->Progress->fillAmount(), 0.33f);
  EXPECT_LE(login->Progress->fillAmount(), 0.33f + 0.32f);
  // 200 frames of 0.05 s are 10 s, far more than the bar needs, so this shows that it stops at
  // 0.65 while the step stays at 1.
  engine::test::RunFrames(200, 0.05);
  EXPECT_NEAR(login->Progress->fillAmount(), 0.65f, 1e-4f);
  const float width = login->Progress->placement()->rect().width();
  EXPECT_NEAR(login->Icon->transform().localPosition().x, -300.0f + 0.65f * width, 1e-3f);
  EXPECT_EQ(login->Icon->transform().localPosition().y, 20.0f);
}

TEST_F(FrameTest, ARefusedBattleStartStopsTheFlowWithTheDataErrorTip) {
  Connect();
  Script("StartFightR", "StartFightA", {{"rlt", "NotEnoughPower"}});
  CoreHooks::scenePath = [this](std::int32_t, std::int32_t, bool) {
    steps.push_back("path");
    return std::make_pair(std::string("p"), std::string());
  };
  MakeLoginScene();
  ASSERT_TRUE(Pump([&] { return !tips.empty(); }));
  EXPECT_EQ(tips, std::vector<std::string>{"data_err"});
  // The path and mask hooks would both have left an entry, so the empty list shows that the flow
  // ended before asking for a scene.
  EXPECT_TRUE(steps.empty());
}

TEST_F(FrameTest, ALostLinkDuringTheFlowReloadsTheSceneUnlessTheAccountWentElsewhere) {
  for (const bool elsewhere : {false, true}) {
    SCOPED_TRACE(elsewhere);
    Connect();
    Script("StartFightR", "");  // the battle start stays unanswered
    LoginMgr* login = MakeLoginScene();
    // The battle start has reached the server (the frames of the round before are passed over).
    ASSERT_TRUE(Pump([&] {
      // Each pass waits at most 20 ms and takes one frame. A frame of another type is dropped and
      // the next pass looks again.
      const auto frame = server->Expect("frame", std::chrono::milliseconds(20));
      return frame && (*frame)["type"] == "TheStartFightR";
    }));
    // The mark has to be set before the link is cut, because the flow consults it when it reacts
    // to the loss.
    GameData::OtherLogin() = elsewhere;
    const std::size_t before = log.lines.size();
    ASSERT_TRUE(server->Do({{"cmd", "reset"}}));
    ASSERT_TRUE(Pump([&] { return !client->Connected(); }));
    const auto reloaded = [&] {
      const auto texts = log.Texts();
      for (std::size_t i = before; i < texts.size(); ++i) {
        if (texts[i].find("Scenes/login") != std::string::npos) return true;
      }
      return false;
    };
    // The flow's reaction to the lost link comes in the frames after it: the reload, or the
    // flow ending quietly once the account went elsewhere.
    if (elsewhere) {
      // Waiting for the routines to end first gives the check below its meaning; a reload still to
      // come would otherwise be missed.
      ASSERT_TRUE(Pump([&] { return login->RunningRoutineCount() == 0; }));
      EXPECT_FALSE(reloaded());
    } else {
      ASSERT_TRUE(Pump(reloaded));
      EXPECT_NE(login->RunningRoutineCount(), 0);
    }
    // Destruction takes place in the next frame, so one is run here to have this login gone before
    // the second round connects.
    engine::World::Destroy(login->gameObject());
    engine::test::RunFrames(1, 0.0);
    GameData::OtherLogin() = false;
  }
}

TEST_F(FrameTest, WithoutALinkTheFlowReconnectsFirstAndOffersTheReloadWhenThatGivesUp) {
  StartServer(true);
  const trevik::test::RefusingPort closed;
  engine::GameObject::Create("GateClient")->AddComponent<GateClient>()->port = closed.port();
  LoginMgr* login = MakeLoginScene();
  // Frames of 0.1 s until the prompt shows (the gate's refusals take real time, several of
  // them in a row).
  ASSERT_TRUE(engine::test::WaitUntil([&] { return login->PromptPanel->activeSelf(); },
                                      [] { engine::test::RunFrames(1, 0.1); }, engine::test::kManyEventsDeadline));
  EXPECT_EQ(TextOf(login->PromptPanel.get(), "Content1"), "check_net_tips");
  EXPECT_TRUE(Active(login->PromptPanel.get(), "Btn"));
  EXPECT_TRUE(login->NeedWait);
  // The flow goes through nine failed gate attempts, one log line each, before it offers the
  // reload.
  EXPECT_EQ(Lines("连接网关服务器失败"), 9u);
  EXPECT_EQ(windows, 0);  // the one prompt: no disconnect window beside it
  EXPECT_FALSE(MainClient::Ins()->LeaveGiveUpToCaller);
}

TEST_F(FrameTest, TheLoadingMaskStandInMakesTheBattleChange) {
  // The recorder from SetUp is taken off so that LoadingMask::Show carries the change through
  // itself.
  CoreHooks::showLoadingMask = nullptr;
  Connect();
  Script("StartFightR", "StartFightA", {{"rlt", "Success"}, {"leftRebornTimes", 2}});
  std::string loaded;
  CoreHooks::loadBattleScene = [&](std::string path, bool) -> engine::Routine {
    loaded = path;
    co_return;
  };
  CoreHooks::initNewBattle = [this](bool) { steps.push_back("hud"); };
  CoreHooks::SceneChange change;
  change.type = LoadingMask::kBattleAfterLogin;
  change.nextScene = "Chapter1/Forest";
  LoadingMask::Show(change);
  ASSERT_TRUE(Pump([&] { return !loaded.empty(); }));
  EXPECT_EQ(loaded, "Chapter1/Forest");
  EXPECT_EQ(steps, std::vector<std::string>{"hud"});
  CoreHooks::loadBattleScene = nullptr;

  // A refusal: the data-error tip, no battle.
  Script("StartFightR", "StartFightA", {{"rlt", "NotEnoughPower"}});
  LoadingMask::Show(change);
  ASSERT_TRUE(Pump([&] { return !tips.empty(); }));
  EXPECT_EQ(tips, std::vector<std::string>{"data_err"});
  // The one entry is the "hud" of the accepted start above; the refused one added none.
  EXPECT_EQ(steps.size(), 1u);
}

TEST_F(FrameTest, BootSceneOpensTheLoginSceneAndReportsOneSecondLater) {
  int uiConfigs = 0;
  CoreHooks::initUIConfig = [&] { ++uiConfigs; };
  // The counter is static and may already be above zero, so the test compares with its value at
  // the start.
  const int reports = BootUpMgr::loginReports;
  SetScene("boot_up");
  engine::GameObject::Create("BootUp")->AddComponent<BootUpMgr>();
  engine::test::RunFrames(1, 0.0);
  // TearDown does not clear this hook, and its lambda refers to the local uiConfigs, so it has to
  // be cleared within the test.
  CoreHooks::initUIConfig = nullptr;
  EXPECT_EQ(uiConfigs, 1);
  EXPECT_FALSE(engine::input::Input::multiTouchEnabled());
  EXPECT_EQ(masks, std::vector<std::string>{"0:Scenes/login"});
  // Nine frames make 0.9 s, still short of the second. Two more make 1.1 s, which passes it with
  // room for rounding.
  engine::test::RunFrames(9, 0.1);
  EXPECT_EQ(BootUpMgr::loginReports, reports);
  engine::test::RunFrames(2, 0.1);
  EXPECT_EQ(BootUpMgr::loginReports, reports + 1);
}

TEST_F(FrameTest, AppSignInFocusAndFrameRate) {
  engine::GameObject* appObject = engine::GameObject::Create("App");
  App* app = appObject->AddComponent<App>();
  EXPECT_EQ(App::Ins(), app);
  EXPECT_EQ(app->LuaPath, app->DataPath + "/lua/");
  // A second copy goes.
  engine::GameObject::Create("App2")->AddComponent<App>();
  engine::test::RunFrames(1, 0.0);
  EXPECT_EQ(engine::GameObject::Find("App2"), nullptr);
  EXPECT_EQ(App::Ins(), app);

  struct Case {
    std::string type;
    std::string id;
  };
  int cleared = 0;
  // Counts only calls without an account. Three good sign-ins and one failed one give the 4
  // expected below.
  CoreHooks::setOtherAccountInfo = [&](std::optional<OtherAccountInfo> info) { cleared += info ? 0 : 1; };
  engine::World::Destroy(clientObject);  // no main client: stored at once
  engine::test::RunFrames(1, 0.0);
  // "gamecenter" gets the prefix GC-, while "google" and "fb" share GP-, so the same raw id from
  // those two gives the same stored id.
  for (const Case& c : {Case{"gamecenter", "GC-42"}, Case{"google", "GP-42"}, Case{"fb", "GP-42"}}) {
    app->LoginResult({true, c.type, "42", "Ann"});
    EXPECT_EQ(GameData::LastLoginID(), c.id);
    EXPECT_EQ(GameData::LastLoginName(), "Ann");
    EXPECT_TRUE(GameData::HasLogin());
  }
  // A failed sign-in clears the stored id and name even though the result still carries both.
  app->LoginResult({false, "google", "42", "Ann"});
  EXPECT_EQ(GameData::LastLoginID(), "");
  EXPECT_EQ(GameData::LastLoginName(), "");
  EXPECT_EQ(cleared, 4);

  int lost = 0, gained = 0;
  auto l = app->OnLoseFocus.Connect([&] { ++lost; });
  auto g = app->OnGainFocus.Connect([&] { ++gained; });
  GameData::LastLoginName("saved");
  engine::PlayerLoop::SetPaused(true);
  EXPECT_EQ(lost, 1);
  Restart();
  EXPECT_EQ(GameData::LastLoginName(), "saved");
  StatisticalHelper::IsShowAd() = true;
  engine::PlayerLoop::SetPaused(false);
  EXPECT_EQ(gained, 1);
  EXPECT_FALSE(StatisticalHelper::IsShowAd());

  engine::test::RunFrames(1, 0.0);
  // Count and time start from zero here, so 25 frames of 0.04 s fill exactly one second and give
  // 25. The next 10 frames last only 0.5 s, so the figure must not change yet.
  app->frames = 0;
  app->t = 0.0f;
  engine::test::RunFrames(25, 0.04);
  EXPECT_EQ(app->FPS, 25);
  engine::test::RunFrames(10, 0.05);
  EXPECT_EQ(app->FPS, 25);
  EXPECT_TRUE(engine::Settings::screen().sleepTimeoutNever);

  // After a scene load the pools are empty.
  engine::GameObject* templ = engine::GameObject::Create("Bullet");
  GameBehaviour::PoolInit(templ, 4);
  ASSERT_TRUE(GameBehaviour::IsPooled(templ));
  // The event is raised by hand and no scene is loaded, so the pool is emptied by a listener and
  // not by the loss of its objects.
  engine::SceneManager::sceneLoaded().Raise(engine::World::ActiveScene(), engine::LoadSceneMode::Single);
  EXPECT_FALSE(GameBehaviour::IsPooled(templ));
}

TEST_F(FrameTest, ASignInWithAMainClientBindsTheAccountFirst) {
  Connect();
  App* app = engine::GameObject::Create("App")->AddComponent<App>();
  std::optional<OtherAccountInfo> offer;
  CoreHooks::setOtherAccountInfo = [&](std::optional<OtherAccountInfo> info) { offer = std::move(info); };
  int announced = 0;
  auto shown = MainContainer::Instance().Bus().Subscribe<ShowOtherAccountTips>([&](const ShowOtherAccountTips&) { ++announced; });
  GameData::LastLoginID("old");

  Script("BindR", "BindA", {{"NeedRelogin", false}});
  app->LoginResult({true, "google", "7", "Bo"});
  ASSERT_TRUE(Pump([&] { return GameData::LastLoginID() == "GP-7"; }));
  EXPECT_EQ(GameData::LastLoginName(), "Bo");

  // With NeedRelogin the account is only offered through the hook and the event; the stored id
  // remains GP-7 from the bind before.
  Script("BindR", "BindA", {{"NeedRelogin", true}});
  app->LoginResult({true, "gamecenter", "8", "Cy"});
  ASSERT_TRUE(Pump([&] { return announced == 1; }));
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->AccountId, "GC-8");
  EXPECT_EQ(offer->AccountName, "Cy");
  EXPECT_EQ(GameData::LastLoginID(), "GP-7");

  // No answer (the link goes): the last sign-in stays.
  Script("BindR", "");
  app->LoginResult({true, "google", "9", "Di"});
  ASSERT_TRUE(Pump([&] { return server->Expect("frame", std::chrono::milliseconds(20)).has_value(); }));
  ASSERT_TRUE(server->Do({{"cmd", "reset"}}));
  ASSERT_TRUE(Pump([&] { return log.Contains("绑定没有回复"); }));
  EXPECT_EQ(GameData::LastLoginID(), "GP-7");
}

}  // namespace XGame::testing
