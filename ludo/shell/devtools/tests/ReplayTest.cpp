// The game socket's replay tool against the loopback Ludo server (tests/peers/ludo_server.js):
// frames recorded with their times replay at the same offsets into the scene, the live link
// muted meanwhile; the stored recording under its key, through the clipboard, after a
// restart of the tool; bad pastes and bad recordings; a replay that stops early.

#include <string>
#include <vector>

#include "engine/core/Clipboard.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/MainThread.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/devtools/NetSocketReplay.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "ludo/toolkit/cc/Methods.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::devtest {
namespace {

using engine::test::RunFrames;
using nlohmann::json;
using test::Calls;

// What reached the scene: event, seconds since `since` and the frame.
struct Seen {
  std::string event;
  double at;
  std::int64_t frame;
};
std::vector<Seen>& SceneSaw() {
  static std::vector<Seen> seen;
  return seen;
}
double since = 0;

class ReplayUI : public engine::Component {
 public:
  void onCreate(JsonValue) {}
  void onMessage(std::string event, JsonValue, std::int32_t) {
    SceneSaw().push_back({event, engine::Time::time() - since, engine::Time::frameCount()});
  }
};
[[maybe_unused]] const bool kScripts = [] {
  cc::Methods<ReplayUI>::add("onCreate", &ReplayUI::onCreate);
  cc::Methods<ReplayUI>::add("onMessage", &ReplayUI::onMessage);
  return true;
}();

// Frames of a quarter second. A replay runs its frames 0.05 s off that grid, so each entry
// lands in the first frame after its time whatever the rounding of the 32-bit times.
constexpr double kFrame = 0.25;
constexpr double kOffset = 0.05;

class ReplayTest : public test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    cfg::isPlatTrelk = false;
    Logger::_option = {true, true, "LogTrevikLudo"};
    ServeScenes({{"ReplayUI", "ReplayUI"}});
    launch = BuildLaunch();
    RunFrames(3);
    launch->manager()->changeUI("ReplayUI");
    ASSERT_TRUE(RunUntil([&] { return launch->manager()->getSceneScript() != nullptr; }));
    auto ready = peer.Expect("ready");
    ASSERT_TRUE(ready);
    net = NetSocket::getInstance();
    NetSocket::lobbySignin = nullptr;
    net->buildConnect("ws://127.0.0.1:" + std::to_string((*ready)["ws"].get<int>()) + "/s", nullptr);
    ASSERT_TRUE(Pump([&] { return net->isOnConnect(); }));
    ASSERT_TRUE(peer.Expect("connection"));
    SceneSaw().clear();
    log.lines.clear();
  }
  void TearDown() override {
    NetSocketReplay::delInstance();
    NetSocket::delInstance();
    MySocket::delInstance();
    MsgCache::delInstance();
    engine::Clipboard::Set("");
    ShellFixture::TearDown();
  }

  bool Reached(const std::string& event) const {
    for (const Seen& s : SceneSaw()) {
      if (s.event == event) return true;
    }
    return false;
  }
  // A notice from the server, waited for until the scene has it.
  void Push(const std::string& event) {
    ASSERT_TRUE(peer.Do({{"cmd", "push"}, {"frame", {{"event", event}, {"id", 0}, {"payload", {{"n", event}}}}}}));
    ASSERT_TRUE(Pump([&] { return Reached(event); })) << event;
  }
  // A frame from the server that the socket handles, or ignores, before the next one: waits
  // until a text after it that is not JSON has been dropped.
  void PushAndPass(const std::string& event) {
    ASSERT_TRUE(peer.Do({{"cmd", "push"}, {"frame", {{"event", event}, {"id", 0}, {"payload", json::object()}}}}));
    const std::string marker = "after-" + event;
    ASSERT_TRUE(peer.Do({{"cmd", "push"}, {"text", marker}}));
    ASSERT_TRUE(Pump([&] { return !Lines("not JSON, dropped: " + marker).empty(); }));
  }
  // The next frame the server received, as event and payload without "netstatus".
  std::string ServerGot() {
    auto line = peer.Expect("frame");
    if (!line) return "none";
    json frame = (*line)["frame"];
    frame["payload"].erase("netstatus");
    return frame["event"].get<std::string>() + " " + frame["payload"].dump();
  }
  static void Frames(int n) { RunFrames(n, kFrame); }
  // Runs the replay to its end: one frame off the grid, then quarter seconds.
  static void PlayOut() {
    RunFrames(1, kOffset);
    for (int i = 0; i < 100 && NetSocketReplay::getInstance()->IsPlaying(); ++i) Frames(1);
    ASSERT_FALSE(NetSocketReplay::getInstance()->IsPlaying());
  }
  static std::string Stored() { return engine::Prefs::GetString(NetSocketReplay::kRecordKey); }

  trevik::test::EventPeer peer{"ludo_server.js"};
  Launch* launch = nullptr;
  NetSocket* net = nullptr;
};

TEST_F(ReplayTest, FramesReplayAtTheirRecordedOffsetsWhileTheLiveLinkIsMuted) {
  cfg::PLATFORM_ARGS = "_2";  // the recording's key takes no suffix
  NetSocketReplay* replay = NetSocketReplay::getInstance();
  replay->StartRecord();
  EXPECT_TRUE(replay->IsRecording());
  Frames(2);
  Push("first");  // 0.5 s after the start
  Frames(6);
  Push("second");  // 2.0 s
  replay->StopRecord();
  EXPECT_FALSE(replay->IsRecording());
  const json stored = json::parse(Stored());
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_NEAR(stored[0]["time"].get<double>(), 0.5, 1e-4);
  EXPECT_EQ(stored[0]["message"], json::parse(R"({"event":"first","id":0,"payload":{"n":"first"}})"));
  EXPECT_NEAR(stored[1]["time"].get<double>(), 2.0, 1e-4);
  EXPECT_EQ(stored[1]["message"], json::parse(R"({"event":"second","id":0,"payload":{"n":"second"}})"));
  EXPECT_FALSE(engine::Prefs::HasKey(std::string(NetSocketReplay::kRecordKey) + "_2"));

  SceneSaw().clear();
  Frames(3);
  since = engine::Time::time();
  replay->Replay();
  EXPECT_TRUE(replay->IsPlaying());
  // Nothing goes out, pings neither; a live frame is ignored.
  JsonValue ping = JsonValue::object();
  ping.set("pingtime", JsonValue(1));
  net->send("ping", ping);
  net->send("audiopk.roll", JsonValue::object(), true);
  EXPECT_EQ(Lines("NetSocket send IsPlaying").size(), 2u);
  EXPECT_FALSE(net->waitEvent());
  PushAndPass("live");
  PlayOut();
  ASSERT_EQ(SceneSaw().size(), 2u);
  EXPECT_EQ(SceneSaw()[0].event, "first");
  EXPECT_NEAR(SceneSaw()[0].at, 0.5 + kOffset, 1e-6);  // the first frame past 0.5 s
  EXPECT_EQ(SceneSaw()[1].event, "second");
  EXPECT_NEAR(SceneSaw()[1].at, 2.0 + kOffset, 1e-6);

  // Live again: the first frame the server gets is the one sent now.
  net->send("test.mark", JsonValue::object());
  EXPECT_EQ(ServerGot(), "test.mark {}");
  Push("live2");
  // A replay's frames do not reach the recording observers: a recording made meanwhile is empty.
  replay->StartRecord();
  replay->Replay();
  PlayOut();
  replay->StopRecord();
  EXPECT_EQ(Stored(), "[]");
  cfg::PLATFORM_ARGS.clear();
}

TEST_F(ReplayTest, EntriesWhoseTimeHasPassedGoInOneFrameAndAStoredRecordingReplaysAfterARestart) {
  engine::Clipboard::Set(R"([{"time":0,"message":{"event":"a","id":0}},{"time":0.5,"message":{"event":"b","id":0}},
                             {"time":0.25,"message":{"event":"c","id":0}},{"time":0.75,"message":{"event":"d","id":0}}])");
  NetSocketReplay::PasteRecord();
  EXPECT_EQ(json::parse(Stored()).size(), 4u);
  NetSocketReplay::delInstance();  // as after a restart: nothing in memory
  since = engine::Time::time();
  NetSocketReplay::getInstance()->Replay();
  PlayOut();
  ASSERT_EQ(SceneSaw().size(), 4u);
  EXPECT_EQ(SceneSaw()[0].event, "a");
  EXPECT_EQ(SceneSaw()[0].at, 0.0);  // at once
  EXPECT_EQ(SceneSaw()[1].event, "b");
  EXPECT_NEAR(SceneSaw()[1].at, 0.5 + kOffset, 1e-6);
  EXPECT_EQ(SceneSaw()[2].event, "c");
  EXPECT_EQ(SceneSaw()[2].frame, SceneSaw()[1].frame) << "c was due already";
  EXPECT_EQ(SceneSaw()[3].event, "d");
  EXPECT_NEAR(SceneSaw()[3].at, 0.75 + kOffset, 1e-6);

  // Copy puts the stored text on the clipboard.
  engine::Clipboard::Set("");
  NetSocketReplay::CopyRecord();
  EXPECT_EQ(engine::Clipboard::Get(), Stored());
}

TEST_F(ReplayTest, BadPastesAndRecordingsChangeNothingAndReplayNothing) {
  engine::Prefs::SetString(NetSocketReplay::kRecordKey, R"([{"time":0,"message":{"event":"kept","id":0}}])");
  for (const char* text : {"not json{", ""}) {
    engine::Clipboard::Set(text);
    NetSocketReplay::PasteRecord();
    EXPECT_EQ(Lines("非json数据！").size(), 1u) << text;
    EXPECT_EQ(Stored(), R"([{"time":0,"message":{"event":"kept","id":0}}])");
    log.lines.clear();
  }
  // Stored text that is not JSON, and a recording that is not an array: nothing plays.
  for (const char* stored : {"{broken", R"({"time":0,"message":{"event":"x","id":0}})"}) {
    engine::Prefs::SetString(NetSocketReplay::kRecordKey, stored);
    NetSocketReplay::delInstance();
    NetSocketReplay::getInstance()->Replay();
    EXPECT_FALSE(NetSocketReplay::getInstance()->IsPlaying()) << stored;
  }
  PushAndPass("live");
  Push("live2");
  EXPECT_FALSE(Reached("x"));
  EXPECT_TRUE(Reached("live"));
}

TEST_F(ReplayTest, AReplayStoppedEarlyUnmutesTheSocket) {
  engine::Prefs::SetString(NetSocketReplay::kRecordKey, R"([{"time":5,"message":{"event":"late","id":0}}])");
  NetSocketReplay* replay = NetSocketReplay::getInstance();
  replay->Replay();
  ASSERT_TRUE(replay->IsPlaying());
  // The scheduler's object goes, and the routine with it.
  engine::World::DestroyImmediate(timer::getInstance());
  EXPECT_FALSE(replay->IsPlaying());
  net->send("test.mark", JsonValue::object());
  EXPECT_EQ(ServerGot(), "test.mark {}");
  Frames(30);
  EXPECT_FALSE(Reached("late"));
}

}  // namespace
}  // namespace Tessaro::TrevikGame::devtest

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::devtest::ReplayUI, "Tessaro.TrevikGame.ReplayUI");
