// Teen patti started by the host through the module API, signed in and released.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "betting_a/common/Game.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/Main.h"
#include "betting_a/common/UiManager.h"
#include "betting_a/common/tests/ModuleFixture.h"
#include "betting_a/teenpatti/TeenpattiGame.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Root.h"

namespace fama_test {
namespace {

// The sound fields are paths from the top of the scene, so they must match the objects below:
// "Teenpatti/flipCard" is the child "flipCard" of "Teenpatti". Renaming one side alone breaks the
// link.
const char* kScene = R"({ "name": "TeenpattiMain", "objects": [
  { "name": "Teenpatti",
    "components": [
      { "type": "qel.teenpatti.TeenpattiAudioModel",
        "fields": { "home": "Teenpatti/home", "bet": "Teenpatti/bet", "win": "Teenpatti/win", "flipCard": "Teenpatti/flipCard" } },
      { "type": "qel.teenpatti.Main" } ],
    "children": [
      { "name": "home", "components": [ { "type": "AudioSource", "fields": { "volume": 0.8 } } ] },
      { "name": "bet", "components": [ { "type": "AudioSource" } ] },
      { "name": "win", "components": [ { "type": "AudioSource" } ] },
      { "name": "flipCard", "components": [ { "type": "AudioSource" } ] } ] } ] })";

// The UI package the game ships: its table has movie clips and transitions, which the game's
// single instances keep until the end of the process.
std::string ShippedPackage() {
  // Reads the whole file. If it cannot be opened the result is an empty string, with no error
  // raised here.
  std::ifstream in(std::string(TREVIK_SOURCE_DIR) + "/betting_a/teenpatti/assets/teenpatti.json");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds a small content catalog, a scripted server and scripted host answers around the shipped
// UI package, so the game can start as it does under a host.
class TeenpattiModuleTest : public ModuleTest {
 protected:
  void SetUp() override {
    // Spliced into the entries below as their label list; in this bundle only "translate.en" goes
    // without it.
    std::string main = R"(["teenpatti_main"])";
    BuildContent("teenpatti", {
        {"content.json", R"({ "id": "teenpatti", "bundles": [
           { "name": "teenpatti_scenes", "assets": [ { "address": "TeenpattiMain", "file": "TeenpattiMain.json", "type": "scene" } ] },
           { "name": "teenpatti_main", "assets": [
               { "address": "teenpatti", "file": "teenpatti.json", "type": "json", "labels": )" + main + R"( },
               { "address": "version", "file": "version.txt", "type": "text", "labels": )" + main + R"( },
               { "address": "translate.en", "file": "translate.en.json", "type": "json" },
               { "address": "drop_card", "file": "drop_card.wav", "labels": )" + main + R"( },
               { "address": "score2", "file": "score2.wav", "labels": )" + main + R"( },
               { "address": "fapaia", "file": "fapaia.wav", "labels": )" + main + R"( },
               { "address": "bgAudio", "file": "bgAudio.wav", "labels": )" + main + R"( } ] } ] })"},
        {"teenpatti_scenes/TeenpattiMain.json", kScene},
        {"teenpatti_main/teenpatti.json", ShippedPackage()},
        {"teenpatti_main/version.txt", "1.0.7"},
        {"teenpatti_main/translate.en.json", R"({"ok":"OK"})"},
        {"teenpatti_main/drop_card.wav", WaveFile()},
        {"teenpatti_main/score2.wav", WaveFile()},
        {"teenpatti_main/fapaia.wav", WaveFile()},
        {"teenpatti_main/bgAudio.wav", WaveFile()},
    });
    // Only the sign-in gets a body of its own; other requests, such as the table's polls, get a
    // default reply.
    server.SetResponder([](const GameServer::Request& r) {
      GameServer::Reply reply;
      if (r.target == "/teenpatti_api/user/login") {
        reply.body = Envelope(R"({"token":"tok","userInfo":{"uid":"u1","silverCoin":20},"betPrices":[10,100]})", 0,
                              1700000000000);
      }
      return reply;
    });
    // Wraps a fixed text in a function that ignores its argument, so a host method gives the same
    // answer however often it is called. The text is captured by value and outlives this call.
    auto always = [](std::string text) {
      return [text](int) { return std::optional<std::string>(text); };
    };
    // This code and the room id further down must come back in the body of the sign-in request,
    // which the test compares as a whole.
    answers["getCode"] = always(R"({"code":"S3CR3T-code","openId":"o1"})");
    answers["getGameConfigs"] = always(R"({"env":"2","language":"en-US"})");
    answers["getGameAudioRoomInfo"] = always(R"({"roomId":"room-1","LiveModelType":"0"})");
    for (const char* m : {"myGameRoomState", "gameRoomState", "clearScreen"}) answers[m] = always("{}");
    answers["dismissLoading"] = always(R"({"result":true})");
    answers["openWallet"] = always(R"({"result":true,"silver":500})");
    // Comes last, so that the content, the replies and the answers are ready before the module can
    // ask for them.
    StartModule();
  }
};

TEST_F(TeenpattiModuleTest, TheHostLoadsTheGameWhichSignsInShowsItsTableAndReleasesItself) {
  FakeSceneBridge_FireLoadGameScene("teenpatti", (content->Url() + "/games/teenpatti/catalog.json").c_str(),
                                    "TeenpattiMain");
  // "dismissLoading" is the last call in the expected order, so once it is seen the earlier ones
  // are on record.
  ASSERT_TRUE(RunUntil([&] { return Saw("dismissLoading"); }));
  auto& game = qel::teenpatti::GetGame();
  std::vector<std::string> game_calls;
  for (auto& c : Calls()) {
    // Keeps the loader's reports and the calls written without a parenthesis: `openWallet
    // {"type":10}` stays, while "SceneUnloaded()" would be left out.
    if (c.rfind("GameLoad", 0) == 0 || c.find('(') == std::string::npos) game_calls.push_back(c);
  }
  // The loader reports, then the game asks the host in its order.
  std::vector<std::string> expected = {"getCode", "getGameConfigs", "getGameAudioRoomInfo", "myGameRoomState",
                                       "gameRoomState", "clearScreen", R"(openWallet {"type":10})", "dismissLoading"};
  std::vector<std::string> methods;
  for (auto& c : game_calls) {
    // Takes the loader's reports out again, so the comparison covers just the order of the game's
    // own requests to the host.
    if (c.rfind("GameLoad", 0) != 0) methods.push_back(c);
  }
  EXPECT_EQ(methods, expected);
  EXPECT_TRUE(Saw("GameLoadCompleted()"));
  // One sign-in, then the table's polls may have begun.
  auto targets = server.Targets();
  // Stops the test here if nothing was requested, because the next lines read the first entry.
  ASSERT_FALSE(targets.empty());
  EXPECT_EQ(targets[0], "/teenpatti_api/user/login");
  EXPECT_EQ(std::count(targets.begin(), targets.end(), targets[0]), 1);
  for (auto& t : targets) {
    // How many polls have run by now depends on timing, so the targets are checked against a
    // permitted set and not a fixed sequence.
    EXPECT_TRUE(t == targets[0] || t == "/teenpatti_api/user/ping" || t == "/teenpatti_api/user/history" ||
                t == "/teenpatti_api/user/getTaskInfo")
        << t;
  }
  EXPECT_EQ(server.Requests()[0].body, R"({"authCode":"S3CR3T-code","version":"1.1.13","roomId":"room-1"})");
  // The resource version is the text of version.txt in the content and is separate from the
  // version sent at sign-in.
  EXPECT_EQ(game.frame().resVersion, "1.0.7");
  auto view = game.Instance<qel::betting_a::UiManager>().CurrentView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->onStage());
  // The sound may start after the loading screen is dismissed, so the test waits for it. The path
  // is the one the scene gives in the "home" field.
  ASSERT_TRUE(RunUntil([&] {
    auto* home = engine::GameObject::Find("Teenpatti/home");
    return home && home->GetComponent<engine::AudioSource>()->isPlaying();
  }));
  // No secret in any line the engine logged (and so forwarded to the host).
  for (auto& l : log.lines) {
    EXPECT_EQ(l.text.find("S3CR3T"), std::string::npos) << l.text;
    // The quotes make this match the token as a JSON string and not a longer word that happens to
    // contain it.
    EXPECT_EQ(l.text.find("\"tok\""), std::string::npos) << l.text;
  }

  FakeSceneBridge_FireUnloadScene();
  // The unload takes more than one step, so the checks below wait for the host to be told that it
  // has finished.
  ASSERT_TRUE(RunUntil([&] { return Saw("SceneUnloaded()"); }));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Bootstrap");
  // The Game is a static instance that lives on after the unload, so its sign-in data has to be
  // cleared by the release itself.
  EXPECT_FALSE(game.global().loginData);
  // Nothing of the game's UI may remain on the shared root once the scene is gone.
  EXPECT_EQ(engine::ui::Root::Instance()->numChildren(), 0);
  // Counted over the whole run, so the unload must not have asked for it a second time.
  EXPECT_EQ(CountOf("dismissLoading"), 1);
}

}  // namespace
}  // namespace fama_test
