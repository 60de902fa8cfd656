// The shooter's own frame: the app component, the boot scene, the loading mask's stand-in and
// the login scene, against the loopback main server and its gate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/routine/Awaitables.h"
#include "engine/scene/SceneManager.h"
#include "shooter/core/App.h"
#include "shooter/core/BootUpMgr.h"
#include "shooter/core/LoadingMask.h"
#include "shooter/core/LoginMgr.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/GateClient.h"
#include "shooter/core/tests/SessionTestSupport.h"

namespace XGame::testing {

int ClosedPort();

class FrameTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    StartStore();
    CoreHooks::getString = [](const std::string& key, const std::vector<std::string>& args) {
      std::string text = key;
      for (const auto& a : args) text += "|" + a;
      return text;
    };
    CoreHooks::showTips = [this](const std::string& text) { tips.push_back(text); };
    CoreHooks::showLoadingMask = [this](const CoreHooks::SceneChange& data) {
      masks.push_back(std::to_string(data.type) + ":" + data.nextScene);
      steps.push_back("mask");
    };
  }
  void TearDown() override {
    CoreHooks::getString = nullptr;
    CoreHooks::showTips = nullptr;
    CoreHooks::showLoadingMask = nullptr;
    CoreHooks::scenePath = nullptr;
    CoreHooks::getSceneSetting = nullptr;
    CoreHooks::initNewBattle = nullptr;
    CoreHooks::gameReady = nullptr;
    CoreHooks::addUiPackage = nullptr;
    CoreHooks::setOtherAccountInfo = nullptr;
    engine::input::Input::Reset();
    SessionTest::TearDown();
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
    icon->transform().SetLocalPosition({-300.0f, 20.0f, 0.0f});
    for (const char* panelName : {"PromptPanel", "PremissionTips"}) {
      engine::GameObject* panel = add(root, panelName);
      for (const char* part : {"Title", "Content", "Content1", "Content2"}) add(panel, part)->AddComponent<engine::CanvasText>();
      for (const char* button : {"Btn", "Btn1", "Btn2", "Btn3", "Btn4"}) {
        engine::GameObject* b = add(panel, button);
        b->transform().SetLocalPosition({-120.0f, -200.0f, 3.0f});
        add(b, "Text")->AddComponent<engine::CanvasText>();
      }
    }
    root->SetActive(false);
    auto* login = root->AddComponent<LoginMgr>();
    login->Bind(root);
    root->SetActive(true);
    return login;
  }
  static bool Active(engine::GameObject* panel, const char* child) {
    return panel->transform().Find(child)->gameObject()->activeSelf();
  }
  static std::string TextOf(engine::GameObject* panel, const char* child) {
    return panel->transform().Find(child)->gameObject()->GetComponent<engine::CanvasText>()->text;
  }

  std::vector<std::string> tips;
  std::vector<std::string> masks;
  std::vector<std::string> steps;
};

TEST_F(FrameTest, PromptLayoutsAndPopIn) {
  EXPECT_FLOAT_EQ(LoginMgr::PromptBaseScale(9, 16), 1.0f);
  EXPECT_FLOAT_EQ(LoginMgr::PromptBaseScale(3, 4), 1.0f);
  EXPECT_NEAR(LoginMgr::PromptBaseScale(9, 21), 0.762f, 0.001f);

  engine::Settings::screen().width = 900;
  engine::Settings::screen().height = 2100;
  LoginMgr* login = MakeLoginScene();
  engine::GameObject* prompt = login->PromptPanel.get();
  ASSERT_NE(prompt, nullptr);
  EXPECT_FALSE(prompt->activeSelf());
  EXPECT_EQ(TextOf(prompt, "Btn1/Text"), "update_btn_text1");
  EXPECT_EQ(TextOf(prompt, "Btn/Text"), "check_net_btn_text");
  EXPECT_EQ(TextOf(login->PremissionTips.get(), "Content"), "premission_des");

  login->ShowPrompt(2, "update_tips2");
  EXPECT_TRUE(prompt->activeSelf());
  EXPECT_EQ(TextOf(prompt, "Content1"), "update_tips2");
  for (const char* part : {"Content1", "Btn1", "Btn2"}) EXPECT_TRUE(Active(prompt, part)) << part;
  for (const char* part : {"Content2", "Btn", "Btn3", "Btn4"}) EXPECT_FALSE(Active(prompt, part)) << part;
  EXPECT_EQ(prompt->transform().Find("Btn1")->localPosition(), glm::vec3(250.0f, -200.0f, 0.0f));
  const float base = 9.0f / 21.0f / 0.5625f;
  EXPECT_NEAR(prompt->transform().localScale().x, 0.7f * base, 1e-4f);
  engine::test::RunFrames(13, 0.01);
  EXPECT_NEAR(prompt->transform().localScale().x, 1.1f * base, 1e-3f);
  engine::test::RunFrames(17, 0.01);
  EXPECT_NEAR(prompt->transform().localScale().y, base, 1e-3f);

  login->ShowPrompt(1, "update_tips1");
  EXPECT_TRUE(Active(prompt, "Btn1"));
  EXPECT_FALSE(Active(prompt, "Btn2"));
  EXPECT_EQ(prompt->transform().Find("Btn1")->localPosition().x, 0.0f);
  login->ShowPrompt(0, "zero");
  EXPECT_EQ(TextOf(prompt, "Content2"), "zero");
  EXPECT_TRUE(Active(prompt, "Content2"));
  EXPECT_FALSE(Active(prompt, "Btn1"));

  GameData::OpenNotice(true);
  login->ShowPrompt(4, "open_notice_tips3");
  login->NeedWait = true;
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
  CoreHooks::gameReady = [this, &ready]() -> engine::Routine {
    steps.push_back("ready");
    co_await engine::NextFrame{};
    ready = true;
  };
  LoginMgr* login = MakeLoginScene();
  ASSERT_TRUE(Pump([&] { return ready; }));
  engine::test::RunFrames(1, 0.0);
  EXPECT_FALSE(GameData::HardMode());
  EXPECT_TRUE(log.Contains("next secene id 2-3"));
  const auto fight = FramesUntil("StartFightR").back();
  EXPECT_EQ(ProtocDecode("StartFightR", fight["plain"].get<std::string>()).find("isContinue"), std::string::npos);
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

}  // namespace XGame::testing
