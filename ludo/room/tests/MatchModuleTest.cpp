// A whole quick match through the module API, as the host app plays it: the demo's content (the
// shipped sample content and the demo's own bundle) built by mkcontent and served on loopback, the stand-in host bridges in voice-room mode, and
// the loopback Ludo server with its desk and match play (scripted dice). The user sits down,
// the match starts (game type 3: the first token in the goal wins; game mode 1: two players),
// and the user plays its turns with touches on the die and on its token at their screen
// points: a token out, a capture of the bot's token, a step; then the bot captures the user's
// token, walks home and wins, and the result window lists both players.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Skeleton.h"
#include "engine/input/Input.h"
#include "engine/canvas/CanvasRoot.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/MainThread.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "ludo/room/match/AudioChess.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/room/match/SceneInput.h"
#include "ludo/room/windows/ResultListItem.h"
#include "ludo/room/tests/VoiceRoomModuleFixture.h"
#include "ludo/room/windows/WinAudioGameResult.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetModel.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "module/trevik.h"
#include "tests/support/Peers.h"

// The leak check's switch for a death test's child that ends mid-way (LobbyModuleTest.cpp).
extern bool g_endsMidway;

namespace Tessaro::TrevikGame::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* kRoom = "r-2077";
constexpr int kUser = 5001;
constexpr int kBot = 6001;

class MatchModuleTest : public VoiceRoomModuleFixture {
 protected:
  void SetUp() override {
    step = 0.05;
    root = engine::test::FreshFolder("ludo-match-module");
    // The demo's content: the shipped sample content with the demo's own bundle (pictures,
    // sounds) beside it, as scripts/demo builds it.
    const fs::path input = root / "input";
    fs::copy(LUDO_ASSETS, input, fs::copy_options::recursive);
    fs::copy(fs::path(LUDO_DEMO) / "ludo_demo", input / "ludo_demo", fs::copy_options::recursive);
    json manifest = json::parse(engine::test::ReadText(input / "content.json"));
    const json demo = json::parse(engine::test::ReadText(fs::path(LUDO_DEMO) / "content.json"));
    for (const auto& b : demo["bundles"]) manifest["bundles"].push_back(b);
    engine::test::WriteText(input / "content.json", manifest.dump(2));
    Start(input, kRoom, "C0DE-match-7781");
  }

  static LudoAudioGameUI* Match() { return Screen<LudoAudioGameUI>(); }
  // Where the host touches an object of the match canvas: its screen point, from the screen's
  // top-left corner.
  static glm::vec2 HostPoint(engine::GameObject& go) {
    engine::CanvasRoot* canvas = engine::CanvasRoot::Of(&go);
    const glm::vec3 local = canvas->gameObject()->transform().InverseTransformPoint(go.transform().position());
    return engine::input::Input::ScreenToHost(canvas->CanvasToScreen({local.x, local.y}));
  }
  static void Tap(engine::GameObject& go) {
    const glm::vec2 at = HostPoint(go);
    trevik_touch(TREVIK_TOUCH_BEGIN, at.x, at.y);
    trevik_touch(TREVIK_TOUCH_END, at.x, at.y);
  }
  json ServerMatch(const char* what) {
    auto done = peer.Do({{"cmd", "matchstate"}});
    return done ? (*done)["match"].value(what, json()) : json();
  }
};

using MatchExitTest = EndsWithoutQuit<MatchModuleTest>;

// A process that ends without the module's quit (std::exit) mid-match: the world's teardown
// destroys what the match holds, and the end stays clean (a sanitizer's report would end the
// process with another status; the program's leak check is off for such a child).
TEST_F(MatchExitTest, AProcessThatEndsWithoutQuitMidMatchEndsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  EXPECT_EXIT(
      {
        const bool set =
            peer.Do({{"cmd", "desk"}, {"roomid", kRoom}, {"user", {{"id", kUser}, {"nick", "me"}}},
                     {"creator", kUser}, {"need", 2}, {"countdown", 3}, {"gametype", 3}, {"gamemode", 1},
                     {"bots", {{{"id", kBot}, {"nick", "b1"}}}}}) &&
            peer.Do({{"cmd", "match"}, {"delay", 5}, {"dice", {6, 6, 6, 3}}}) &&
            ScriptSignIn(kUser, "T0K3N-match-1204", 900);
        if (!set) trevik::test::EndProcess(3);
        FakeSceneBridge_FireLoadGameScene("ludo", (site->Url() + "/ludo/catalog.json").c_str(), "GameLaunch");
        if (!Live([&] { return !Sent("audiopk.sitdown").empty(); })) trevik::test::EndProcess(4);
        if (!peer.Do({{"cmd", "clock"}, {"advance", 3}})) trevik::test::EndProcess(5);
        if (!Live([] { return Match() != nullptr && Match()->getPlayer(kUser) != nullptr; })) {
          trevik::test::EndProcess(6);
        }
        ::g_endsMidway = true;
        trevik::test::EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(MatchModuleTest, TheUserPlaysAQuickMatchWithTouchesOnTheDieAndTheTokenToItsResult) {
  // The bot sits first (seat 1, start grid 39), the user second (seat 2, start grid 0).
  ASSERT_TRUE(peer.Do({{"cmd", "desk"}, {"roomid", kRoom}, {"user", {{"id", kUser}, {"nick", "me"}}},
                       {"creator", kUser}, {"need", 2}, {"countdown", 3}, {"gametype", 3}, {"gamemode", 1},
                       {"bots", {{{"id", kBot}, {"nick", "b1"}}}}}));
  // The first turn waits five seconds of the desk clock after the start, for the match screen.
  ASSERT_TRUE(peer.Do({{"cmd", "match"},
                       {"delay", 5},
                       {"dice", {6, 6, 6, 3, 6, 2, 1, 6, 6, 6, 4, 6, 6, 6, 6, 6, 6, 4}}}));
  ASSERT_TRUE(ScriptSignIn(kUser, "T0K3N-match-1204", 900));
  FakeSceneBridge_FireLoadGameScene("ludo", (site->Url() + "/ludo/catalog.json").c_str(), "GameLaunch");

  ASSERT_TRUE(Live([&] { return !Sent("audiopk.sitdown").empty(); }));
  ASSERT_TRUE(peer.Do({{"cmd", "clock"}, {"advance", 3}}));
  ASSERT_TRUE(Live([] { return Match() != nullptr && Match()->getPlayer(kUser) != nullptr; }));
  LudoAudioGameUI* match = Match();
  engine::Ref<LudoAudioPlayer> own(match->getPlayer(kUser));
  engine::Ref<LudoAudioPlayer> bot(match->getPlayer(kBot));
  ASSERT_TRUE(own && bot);
  EXPECT_EQ(own->getDeskId(), 1);
  // The scene's step-choice bubble is wired: its panel and four buttons, the panel hidden.
  engine::GameObject* bubbleNode = engine::GameObject::Find("node_waishaizi");
  auto* bubble = bubbleNode ? bubbleNode->GetComponent<StepChoiceBubble>() : nullptr;
  ASSERT_TRUE(bubble && bubble->bubble);
  EXPECT_FALSE(bubble->bubble->activeSelf());
  ASSERT_EQ(bubble->buttons.size(), 4u);
  for (const auto& button : bubble->buttons) EXPECT_TRUE(button);
  ASSERT_TRUE(peer.Do({{"cmd", "clock"}, {"advance", 5}}));

  // Three turns of the user: the die, then its token 1 (from the yard, then on the board).
  const std::vector<int> steps{6, 2, 1};
  for (std::size_t turn = 0; turn < steps.size(); ++turn) {
    ASSERT_TRUE(Live([&] { return own && own->isReady(); })) << "turn " << turn;
    // The user's capture (its second move) sent the bot's token back to its yard.
    if (turn == 2) {
      EXPECT_TRUE(Live([&] { return bot->getChessScriptById(1)->isChessInitPos(); }));
    }
    engine::GameObject* die = own->img_diceBg ? SceneNodeExtension::getChildByName(own->img_diceBg, "dice") : nullptr;
    ASSERT_TRUE(die && die->activeInHierarchy());
    const std::size_t rolls = Sent("audiopk.roll").size();
    Tap(*die);
    ASSERT_TRUE(Live([&] { return Sent("audiopk.roll").size() > rolls; })) << "turn " << turn;
    AudioChess* token = nullptr;
    ASSERT_TRUE(Live([&] {
      token = own ? own->getChessScriptById(1) : nullptr;
      return token && token->isMoveEnable();
    })) << "turn " << turn;
    const std::size_t moves = Sent("audiopk.move").size();
    Tap(*token->gameObject());
    ASSERT_TRUE(Live([&] { return Sent("audiopk.move").size() > moves; })) << "turn " << turn;
    EXPECT_EQ(Sent("audiopk.move").back()["payload"]["chessid"], 1);
    EXPECT_EQ(Sent("audiopk.move").back()["payload"]["step"], steps[turn]);
  }

  // The bot's capture of the user's token and its goal end the match: the result window.
  ASSERT_TRUE(Live([&] { return match->node_result && match->node_result->activeInHierarchy(); }));

  // Every roll and move carries the counter of the last event applied before it (the server
  // refuses any other), and none was refused.
  const std::vector<int> rollCounts{17, 21, 25}, moveCounts{19, 23, 27};
  ASSERT_EQ(Sent("audiopk.roll").size(), 3u);
  ASSERT_EQ(Sent("audiopk.move").size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Sent("audiopk.roll")[i]["payload"]["eventcount"], rollCounts[i]);
    EXPECT_EQ(Sent("audiopk.move")[i]["payload"]["eventcount"], moveCounts[i]);
  }
  EXPECT_TRUE(Sent("audiopk.syncinfo").empty());

  // The captures: both doors opened on the server; the user's token went back to its yard on
  // the client; the bot's token is shown in the bot's goal display.
  const json seats = ServerMatch("seats");
  ASSERT_EQ(seats.size(), 2u);
  EXPECT_TRUE(seats[0]["door"]);
  EXPECT_TRUE(seats[1]["door"]);
  EXPECT_TRUE(own->getChessScriptById(1)->isChessInitPos());
  // On the board both doors show open: the arrow shown, the stop hidden (seat index 2 and 1).
  for (LudoAudioPlayer* seat : {own.get(), bot.get()}) {
    EXPECT_TRUE(seat->isDoorOpen());
    const auto idx = static_cast<std::size_t>(seat->getPlayerIdx());
    ASSERT_TRUE(idx >= 1 && idx <= match->img_doorArrows.size() && idx <= match->img_doorStops.size());
    EXPECT_TRUE(match->img_doorArrows[idx - 1]->activeSelf()) << idx;
    EXPECT_FALSE(match->img_doorStops[idx - 1]->activeSelf()) << idx;
  }
  ASSERT_TRUE(Live([&] { return bot->getChessScriptById(1) && bot->getChessScriptById(1)->isVictory(); }));
  EXPECT_EQ(bot->m_endPlayerNum, 1);
  // The goal display of the bot's desk shows one token.
  const auto desk = static_cast<std::size_t>(bot->getDeskId());
  ASSERT_TRUE(desk >= 1 && desk <= match->img_destChess.size());
  std::size_t shown = 0;
  for (std::size_t i = 0; i < match->img_destChess[desk - 1]->transform().childCount(); ++i) {
    shown += match->img_destChess[desk - 1]->transform().GetChild(i)->gameObject()->activeSelf();
  }
  EXPECT_EQ(shown, 1u);

  // The result window lists both players: the bot first (rank 1), then the user.
  auto* window = match->node_result->GetComponent<WinAudioGameResult>();
  ASSERT_TRUE(window);
  std::vector<std::string> names;
  for (ResultListItem* row : match->node_result->GetComponentsInChildren<ResultListItem>()) {
    if (row->gameObject()->activeInHierarchy() && row->lab_name) names.push_back(row->lab_name->text);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"b1", "me"}));
  // The host heard of the match's end.
  ASSERT_FALSE(HostCalls("gameRoomState").empty());
  EXPECT_EQ(HostCalls("gameRoomState").back(), (json{{"state", 4}}));
  EXPECT_EQ(Logged("Exception"), 0u);
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
