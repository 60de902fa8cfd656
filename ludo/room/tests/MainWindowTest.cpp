// The stand-alone main scene's default window of the shipped scene "MainUI", outside the host:
// joining and creating a test room (the account requests answered by the loopback Ludo
// server's HTTP side), the empty room field's tip, the apps and pop-ups it opens, the
// languages, and the test scene it loads only where the build has it.

#include <filesystem>
#include <fstream>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasTextInput.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/canvas/TestSupport.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "ludo/room/windows/WinMainDefault.h"
#include "ludo/shell/Account.h"
#include "ludo/shell/NetHttp.h"
#include "ludo/shell/NetModel.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "ludo/toolkit/GlobalUI.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {
namespace {

namespace fs = std::filesystem;
using engine::test::RunFrames;
using nlohmann::json;

class MainWindowTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    cfg::isPlatTrelk = false;
    Logger::_option = {true, true, "LogTrevikLudo"};
    ServeContent();
    auto ready = peer.Expect("ready");
    ASSERT_TRUE(ready);
    UseLoopbackServers(*ready);  // the lobby this window opens signs in there too
    LocalDB::setInt("game_trelk_env", 2);
    LocalDB::setString("userOpenid", "o5");
    NetModel::initServerList();
    UseDialogTemplate();
    BuildLaunch();
    RunFrames(3);
    LocalDB::setInt("game_trelk_mode", 1);
    std::ifstream in(LUDO_ASSETS "/ludo_scenes/MainUI.json");
    canvas = engine::BuildInScene(json::parse(in)["objects"][0], engine::World::ActiveScene());
    window = canvas->GetComponentInChildren<WinMainDefault>();
    ASSERT_TRUE(window && window->editRoomId && window->editLangId);
    log.lines.clear();
  }
  void TearDown() override {
    NetHttp::delInstance();
    LangManager::getInstance()->clear();
    Launch::Release();
    ShellFixture::TearDown();
  }
  // The lobby bundle (its scene) and the language files of the shipped content, without the
  // shared data file, so that the start-up stays before its login.
  void ServeContent() {
    fs::copy(fs::path(LUDO_ASSETS) / "ludo_lobby", assets / "ludo_lobby", fs::copy_options::recursive);
    fs::copy(fs::path(LUDO_ASSETS) / "common_lang", assets / "common_lang", fs::copy_options::recursive);
    json shipped = json::parse(engine::test::ReadText(fs::path(LUDO_ASSETS) / "content.json"));
    json bundles = json::array();
    for (auto b : shipped["bundles"]) {
      if (b["name"] == "common_lang") {
        json languages = json::array();
        for (const auto& a : b["assets"]) {
          if (a["address"].get<std::string>().find("dating_lang_") != std::string::npos) languages.push_back(a);
        }
        b["assets"] = languages;
      }
      if (b["name"] == "ludo_lobby" || b["name"] == "common_lang") bundles.push_back(b);
    }
    engine::test::WriteText(assets / "content.json", json{{"id", "demo"}, {"bundles", bundles}}.dump());
    Build();
    Serve();
    LoadCatalog();
  }

  void Press(const std::string& name) {
    engine::GameObject* control = nullptr;
    for (auto* b : canvas->GetComponentsInChildren<engine::CanvasButton>(true)) {
      if (b->gameObject()->name() == name) control = b->gameObject();
    }
    ASSERT_TRUE(control) << name;
    if (!input) input = engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
    ASSERT_TRUE(engine::test::TapCanvas(control));
  }
  // The tip shown last: its text, and its kind.
  std::pair<std::string, std::int32_t> LastTip() const {
    if (Dialog::dialogs.empty()) return {"none", -1};
    const auto& pop = Dialog::dialogs.rbegin()->second;
    return {pop->m_info, pop->Type()};
  }
  // Until the manager switches to the scene.
  bool Switched(const std::string& scene) {
    return RunUntil([&] { return !Lines("切换场景:" + scene).empty(); });
  }
  std::optional<json> Http() {
    std::optional<json> got;
    Pump([&] { return (got = peer.Expect("http", std::chrono::milliseconds(1))).has_value(); });
    return got;
  }

  trevik::test::EventPeer peer{"ludo_server.js"};
  engine::GameObject* canvas = nullptr;
  WinMainDefault* window = nullptr;
  engine::CanvasInput* input = nullptr;
};

TEST_F(MainWindowTest, JoiningATestRoomStoresItAndOpensTheVoiceRoomLobby) {
  EXPECT_EQ(window->editRoomId->text(), "");
  EXPECT_EQ(Lines("time==========").size(), 0u);
  // The stored test room fills the field each time the window shows.
  LocalDB::setString("roomid_test", "r5");
  canvas->SetActive(false);
  canvas->SetActive(true);
  EXPECT_EQ(window->editRoomId->text(), "r5");
  EXPECT_EQ(Lines("time==========").size(), 1u);
  EXPECT_EQ(Lines("time2==========").size(), 1u);

  window->editRoomId->SetText("");
  Press("btn_join");
  EXPECT_EQ(LastTip(), std::make_pair(std::string("请先输入房间号!"), Dialog::TYPE_TIP_NOBTN_TEST));
  EXPECT_EQ(LocalDB::getInt("game_trelk_mode"), 1);
  window->editRoomId->SetText("r77");
  Press("btn_join");
  EXPECT_EQ(LocalDB::getString("roomid_test"), "r77");
  EXPECT_EQ(LocalDB::getInt("game_trelk_mode"), 8);
  EXPECT_TRUE(Switched("AudioMainUI"));  // the window goes with the scene
}

TEST_F(MainWindowTest, CreatingARoomTakesAGuestTokenIntoTheProtectedStoreThenCreatesTheRoom) {
  Press("btn_create");
  EXPECT_EQ(LastTip().first, "请先输入房间号!");
  window->editRoomId->SetText("r88");
  ASSERT_TRUE(peer.Do({{"cmd", "http"}, {"path", "/user/sign/guest.json"}, {"body", {{"token", "TK-guest-4711"}, {"userid", 42}}}}));
  ASSERT_TRUE(peer.Do({{"cmd", "http"}, {"path", "/api/game/audiopk/create"}, {"body", json::object()}}));
  Press("btn_create");
  auto token = Http();
  ASSERT_TRUE(token);
  EXPECT_EQ((*token)["method"], "POST");
  EXPECT_EQ((*token)["path"], "/user/sign/guest.json");
  EXPECT_EQ((*token)["body"], "");
  auto create = Http();
  ASSERT_TRUE(create);
  EXPECT_EQ((*create)["path"], "/api/game/audiopk/create");
  EXPECT_EQ((*create)["form"], json({{"roomid", "r88"}, {"userid", "42"}, {"open_id", "trevik_test_openid"}}));
  EXPECT_EQ(Account::CachedToken(), "TK-guest-4711");
  EXPECT_FALSE(engine::Prefs::GetString("userToken_o5") == "TK-guest-4711") << "not in the plain preferences";
  ASSERT_TRUE(RunUntil([&] { return !Lines("TipPop this.m_info====房间创建成功，赶快加入吧!").empty(); }));
  EXPECT_EQ(LocalDB::getString("roomid_test"), "r88");
  EXPECT_EQ(LocalDB::getInt("game_trelk_mode"), 8);
  EXPECT_TRUE(Switched("AudioMainUI"));
  ASSERT_FALSE(Lines("NetHttpResult======").empty());
  EXPECT_FALSE(log.Contains("TK-guest-4711")) << "the token never reaches the log";
}

TEST_F(MainWindowTest, ATokenAnswerWithoutAUserStopsAndOtherOutcomesAreIgnored) {
  window->editRoomId->SetText("r88");
  ASSERT_TRUE(peer.Do({{"cmd", "http"}, {"path", "/user/sign/guest.json"}, {"body", {{"token", "TK-2"}}}}));
  Press("btn_create");
  ASSERT_TRUE(Http());
  ASSERT_TRUE(RunUntil([] { return Account::CachedToken() == "TK-2"; }));
  // An error outcome is logged and changes nothing.
  EXPECT_FALSE(window->NetHttpResult("JsonError", "user.createRoom", JsonValue::parse(R"({"code":-100})"), 1));
  EXPECT_FALSE(window->NetHttpResult("JsonResult", "user.other", JsonValue::parse(R"({"result":{}})"), 2));
  RunFrames(3);
  EXPECT_EQ(LocalDB::getString("roomid_test"), "");
  EXPECT_EQ(LocalDB::getInt("game_trelk_mode"), 1);
}

TEST_F(MainWindowTest, TheAppsPopUpsLanguagesAndTheTestScene) {
  // A language is stored and loaded.
  Press("btn_en");
  EXPECT_EQ(LocalDB::getString("game_langname"), "en-US");
  ASSERT_TRUE(RunUntil([] { return LangManager::getInstance()->getLang() == std::optional<std::string>("en"); }));
  Press("btn_pu");
  EXPECT_EQ(LocalDB::getString("game_langname"), "pt-PT");
  ASSERT_TRUE(RunUntil([] { return LangManager::getInstance()->getLang() == std::optional<std::string>("pt"); }));
  // A text key tried in a dialog.
  window->editLangId->SetText("dating_pub_tip_104");
  Press("btn_tan");
  EXPECT_EQ(LastTip(), std::make_pair(std::string("dating_pub_tip_104"), Dialog::TYPE_TWO_BTN));
  // This program has no developer tools: the test scene is not loaded.
  ASSERT_FALSE(engine::ComponentRegistry::Find("Tessaro.TrevikGame.ProtocolTest"));
  Press("btn_sdk_test");
  EXPECT_TRUE(log.Contains("WinMainDefault btn_sdk_test: this build has no bridge proxy test scene"));
  // The set-up and rule panels of the global pop-up layer.
  auto* layer = SceneNodeExtension::getChildByName(engine::GameObject::Find("GameLaunch"), "root/GlobalUI");
  ASSERT_TRUE(layer);
  Press("btn_set");
  Press("btn_rule");
  std::vector<std::int32_t> opened;
  for (const auto& pop : layer->GetComponent<GlobalUI>()->pops()) opened.push_back(pop.type);
  EXPECT_EQ(opened, (std::vector<std::int32_t>{GlobalUI::TYPE_CREATE_SET, GlobalUI::TYPE_CREATE_RULE}));
  // The rule panel's backdrop lies over the whole screen: a finger on the voice-room button
  // beneath it lands on the backdrop, which closes the panel.
  engine::GameObject* rule = layer->FindInChildren("layer_rule");
  engine::GameObject* voiceRoom = canvas->FindInChildren("audiopk");
  ASSERT_TRUE(rule && voiceRoom);
  const auto under = engine::test::CanvasCentre(*voiceRoom);
  ASSERT_TRUE(under);
  ASSERT_TRUE(engine::test::TapCanvasAt(rule->FindInChildren("heidi"), *under));
  ASSERT_TRUE(RunUntil([&] { return !rule->activeSelf(); }));
  EXPECT_NE(LocalDB::getInt("game_trelk_mode"), 8) << "the finger went through the open panel";
  // The voice-room app when it is not the stored mode.
  Press("audiopk");
  EXPECT_EQ(LocalDB::getInt("game_trelk_mode"), 8);
  EXPECT_TRUE(Switched("AudioMainUI"));  // the window goes with the scene
}

TEST_F(MainWindowTest, TheShopOpensWhenItIsNotTheStoredApp) {
  LocalDB::setInt("game_trelk_mode", 2);
  Press("shop");
  EXPECT_EQ(LocalDB::getInt("game_trelk_mode"), 2);
  LocalDB::setInt("game_trelk_mode", 1);
  Press("shop");
  EXPECT_EQ(LocalDB::getInt("game_trelk_mode"), 2);
}

TEST_F(MainWindowTest, TheProtocolTestBuildHidesTheTestPanels) {
  cfg::isProtocolTest = true;
  canvas->SetActive(false);
  canvas->SetActive(true);
  EXPECT_FALSE(window->roomidTest->activeSelf());
  EXPECT_FALSE(window->langTestLay->activeSelf());
  cfg::isProtocolTest = false;
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
