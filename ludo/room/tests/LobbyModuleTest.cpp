// The voice room through the module API, as the host app runs it: the shipped content built by
// mkcontent and served on loopback, the stand-in host bridges answering the game's host calls
// in voice-room mode (game mode 8, the user on a microphone seat), and the loopback Ludo server
// with its desk: two bots wait at the desk, the user sits down by itself, the countdown runs,
// the server starts the match and the module switches to the match scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/MainThread.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "ludo/room/lobby/AudioMainUI.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/tests/VoiceRoomModuleFixture.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetModel.h"
#include "module/trevik.h"
#include "tests/support/Peers.h"

// Asked by LeakSanitizer before its check at the process's end: off in a death test's child
// that ends mid-way, whose routines still wait (their frames are left to the process's end).
bool g_endsMidway = false;  // also set by the match's death test
extern "C" __attribute__((visibility("default"))) int __lsan_is_turned_off() { return g_endsMidway ? 1 : 0; }

namespace Tessaro::TrevikGame::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* kRoom = "r-1042";
constexpr int kUser = 5001;

class LobbyModuleTest : public VoiceRoomModuleFixture {
 protected:
  void SetUp() override {
    root = engine::test::FreshFolder("ludo-lobby-module");
    Start(LUDO_ASSETS, kRoom, "C0DE-lobby-4411");
  }
  // The payload of a client frame without the socket's own "netstatus".
  static json Payload(const json& frame) {
    json p = frame.value("payload", json::object());
    p.erase("netstatus");
    return p;
  }
};

TEST_F(LobbyModuleTest, TheSeatedUserSitsDownTheCountdownRunsAndTheServersStartOpensTheMatch) {
  ASSERT_TRUE(peer.Do({{"cmd", "desk"},
                       {"roomid", kRoom},
                       {"user", {{"id", kUser}, {"nick", "me"}}},
                       {"creator", 6001},
                       {"need", 3},
                       {"bots",
                        {{{"id", 6001}, {"nick", "b1"}},
                         {{"id", 6002}, {"nick", "b2"}},
                         {{"id", 6003}, {"nick", "b3"}, {"sit", "sitdown"}}}}}));
  ASSERT_TRUE(ScriptSignIn(kUser, "T0K3N-lobby-8830", 120));
  FakeSceneBridge_FireLoadGameScene("ludo", (site->Url() + "/ludo/catalog.json").c_str(), "GameLaunch");

  // Start-up, the lobby and the sign-in: the desk of the host's room is asked for, with the
  // three icon tables.
  ASSERT_TRUE(Live([&] { return !Sent("audiopk.watchjoin").empty(); }));
  EXPECT_EQ(Logged("切换场景:AudioMainUI"), 1u);
  ASSERT_FALSE(Sent("signin").empty());
  EXPECT_EQ(Sent("signin").front()["payload"]["gamename"], "audiopk");
  EXPECT_EQ(Payload(Sent("audiopk.watchjoin").front()), (json{{"roomid", kRoom}}));
  for (const char* icon : {"gameicon", "shopicon", "profileicon"}) {
    ASSERT_TRUE(Live([&] { return !Sent(icon).empty(); })) << icon;
    EXPECT_EQ(Payload(Sent(icon).front()), (json{{"version", "1.4.4"}})) << icon;
  }

  // On a microphone seat with two at the desk the user sits down once by itself; the third
  // seated player starts the countdown, the bot that follows takes the last seat.
  // (The host call is made at once; the peer tells of the frame it received a little later.)
  ASSERT_TRUE(Live([&] { return !HostCalls("setSeat").empty() && !Sent("audiopk.sitdown").empty(); }));
  EXPECT_EQ(Payload(Sent("audiopk.sitdown").front()), (json{{"onSeat", true}}));
  EXPECT_EQ(HostCalls("setSeat").front(), (json{{"type", 1}}));
  ASSERT_TRUE(Live([&] {
    AudioMainUI* lobby = Screen<AudioMainUI>();
    return lobby && lobby->m_timeLeft == 15 && lobby->m_data.get("players").count() == 4;
  }));
  EXPECT_EQ(Sent("audiopk.sitdown").size(), 1u);
  // The desk's refresh reports, then the countdown's: room state 2, my room state 2, and after
  // the host's answer `could` false.
  ASSERT_TRUE(Live([] { return HostCalls("couldChangeRoomType").size() >= 2; }));
  EXPECT_EQ(HostCalls("gameRoomState").back(), (json{{"state", 2}}));
  EXPECT_EQ(HostCalls("myGameRoomState").back(), (json{{"state", 2}}));
  EXPECT_EQ(HostCalls("couldChangeRoomType").back(), (json{{"could", false}}));

  // The countdown follows the frames' time: two seconds, in frames the host gives.
  for (int i = 0; i < 8; ++i) Frame(0.25);
  AudioMainUI* lobby = Screen<AudioMainUI>();
  ASSERT_TRUE(lobby);
  EXPECT_LT(lobby->m_timeLeft, 15);
  EXPECT_GE(lobby->m_timeLeft, 12);
  EXPECT_EQ(lobby->labTime->text, std::to_string(lobby->m_timeLeft));
  EXPECT_EQ(Sent("audiopk.sitdown").size(), 1u);

  // The server's start opens the match scene with the start data of a player.
  const std::size_t couldBefore = HostCalls("couldChangeRoomType").size();
  ASSERT_TRUE(peer.Do({{"cmd", "clock"}, {"advance", 15}}));
  ASSERT_TRUE(Live([] { return Screen<LudoAudioGameUI>() != nullptr; }));
  EXPECT_EQ(Logged("切换场景:LudoAudioGameUI"), 1u);
  ASSERT_GT(HostCalls("couldChangeRoomType").size(), couldBefore);
  EXPECT_EQ(HostCalls("couldChangeRoomType").back(), (json{{"could", false}}));
  LudoAudioGameUI* match = Screen<LudoAudioGameUI>();
  EXPECT_EQ(match->m_data.get("type").toText(), "join");
  EXPECT_EQ(match->m_data.get("players").count(), 4u);
  EXPECT_FALSE(match->m_isWatcher);
  EXPECT_EQ(match->m_MyPlayerId, kUser);
  EXPECT_EQ(Logged("Exception"), 0u);
}

// A process that ends without the module's quit (std::exit) with the voice room up: the
// world's teardown destroys what the room holds, and the end stays clean (a sanitizer's report
// would end the process with another status).
using LobbyExitTest = EndsWithoutQuit<LobbyModuleTest>;

TEST_F(LobbyExitTest, AProcessThatEndsWithoutQuitInTheVoiceRoomEndsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  EXPECT_EXIT(
      {
        const bool set =
            peer.Do({{"cmd", "desk"}, {"roomid", kRoom}, {"user", {{"id", kUser}, {"nick", "me"}}}, {"creator", 6001},
                     {"need", 3}, {"bots", {{{"id", 6001}, {"nick", "b1"}}}}}) &&
            ScriptSignIn(kUser, "T0K3N-lobby-8830", 120);
        if (!set) trevik::test::EndProcess(3);
        FakeSceneBridge_FireLoadGameScene("ludo", (site->Url() + "/ludo/catalog.json").c_str(), "GameLaunch");
        if (!Live([&] { return !Sent("audiopk.watchjoin").empty() && Screen<AudioMainUI>() != nullptr; })) {
          trevik::test::EndProcess(4);
        }
        ::g_endsMidway = true;
        trevik::test::EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
