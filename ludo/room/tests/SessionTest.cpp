// The voice room's lobby as the loopback Ludo server plays it (the game sign-in, the desk with
// a bot seated, the user's own sit-down from a microphone seat, a second bot taking a seat and
// starting the countdown, the user's data pushed (gold, room cards, the wallet's update), a bot
// leaving and coming back, the desk clock run on to the match's start), recorded once from the
// server, then replayed in process through the session mutation harness: every member of every
// frame mutated in turn, and what must hold checked after each. In the replay the connection is
// the socket's stand-in (MySocket::standIn): the game's requests wait in it by event, and each
// recorded frame is handed in as the server's text frame with the id of the request it answers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasText.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/net/NetThread.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/MainThread.h"
#include "host/fakehost/FakeHost.h"
#include "ludo/room/lobby/AudioMainUI.h"
#include "ludo/room/lobby/LuAudioMain.h"
#include "ludo/shell/AssetsManager.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/G.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetModel.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/Radio.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Date.h"
#include "ludo/toolkit/cfg.h"
#include "ludo/toolkit/timer.h"
#include "ludo/room/tests/SessionLink.h"
#include "tests/session/Harness.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {
namespace {

namespace session = trevik::session;
using session_link::Amount;
using session_link::Frames;
using session_link::kSignedIn;
using session_link::WithId;
using json = nlohmann::json;
using namespace std::chrono_literals;

constexpr int kUser = 5001;
constexpr const char* kRoom = "r1";



// The players of the lobby's desk.
std::size_t Players(AudioMainUI* lobby) {
  const JsonValue players = lobby && lobby->m_data.isObject() ? lobby->m_data.get("players") : JsonValue();
  return players.isArray() ? players.count() : 0;
}

// The game as a launch starts it in stand-alone mode (no host in the way), with the lobby
// screen of the shipped sample scene for room r1 and the user signed in; the connection opens
// to `host` (or the stand-in when it is set).
class LudoLobbySession : public session::Adapter {
 public:
  explicit LudoLobbySession(session::Session recorded, std::filesystem::path prefs)
      : recorded_(std::move(recorded)), prefs_(std::move(prefs)) {
    probes().Held("gold", [] { return Amount("gold"); },
                  {"payload.gold", "payload.gold.gold", "payload.info_update.gold", "payload.self_gold"});
    probes().Held("room cards", [] { return Amount("roomcard"); }, {"payload.roomcard", "payload.info_update.roomcard"});
    probes().List("desk players", [this] {
      AudioMainUI* lobby = Lobby();
      return lobby ? Players(lobby) : 0;
    });
    probes().List("default radio", [] { return Radio::current() ? Radio::current()->getDefalutRadioData().count() : 0; });
    probes().List("items", [] { return Player::current() ? Player::current()->getItems().count() : 0; });
    probes().List("props", [] { return Player::current() ? Player::current()->getProps().count() : 0; });
    probes().List("home radio", [] { return Radio::current() ? Radio::current()->getHomeRadioData().size() : 0; });
    probes().List("requests per message", [this] { return sentSinceDelivery_; });
    probes().Derived("countdown", [this]() -> std::optional<std::int64_t> {
      AudioMainUI* lobby = Lobby();
      if (!lobby || lobby->m_timeLeft == 0) return std::nullopt;
      return lobby->m_timeLeft;
    }, {"payload.states.starttime", "payload.starttime", "payload.servertimestamp", "payload.states"}, 1, 15);
    // The lobby's end: the start notice took the user to the match (the game's mode switched to
    // the match's, as the switch to the match screen does first).
    probes().Goal([] { return GameUtil::isAudioPKGame(); });
    probes().State("desk", [this] {
      AudioMainUI* lobby = Lobby();
      if (!lobby || !lobby->m_data.isObject()) return std::string("none");
      std::string ids;
      const JsonValue players = lobby->m_data.get("players");
      if (!players.isArray()) return std::string("no players");
      for (const JsonValue& p : players.elements())
        ids += (p.isObject() ? p.get("id").toText() : std::string("?")) + " ";
      return ids;
    });
  }

  const session::Session& recorded() const { return recorded_; }

  // The launch; `replay` chooses the stand-in connection.
  void Launch(bool replay, const std::string& host) {
    engine::test::ResetEngine();
    engine::Prefs::Load(prefs_.string());
    engine::Prefs::DeleteAll();
    FakeHost_Reset();
    cfg::isPlatTrelk = false;
    Logger::_option = {true, true, "LogTrevikLudo"};
    LocalDB::setInt("game_trelk_env", 2);
    LocalDB::setString("userOpenid", "o5001");
    LocalDB::setString("game_audiopk_roomid", kRoom);
    NetModel::reset();
    NetModel::initServerList();
    entry_ = engine::GameObject::Create("GameLaunch");
    entry_->AddComponent<timer>();
    entry_->AddComponent<AudioManager>();
    entry_->AddComponent<AssetsManager>()->GameConfig = JsonValue::parse(
        R"({"scene":"AudioMainUI","main":"1.0.0","activity":"1.0.0","ludo":"1.0.0","domino":"1.0.0","env":"product"})");
    G::init();
    Player::getInstance()->setInfo(JsonValue::parse(kSignedIn));
    pending_.clear();
    pings_.clear();
    held_.reset();
    sentSinceDelivery_ = 0;
    MySocket::standIn = nullptr;
    if (replay) MySocket::standIn = [this](const JsonValue& frame) { Sent(frame); };
    NetSocket::lobbySignin = nullptr;
    NetSocket::getInstance()->buildConnect(host, nullptr);
  }
  // The lobby of the shipped sample scene, created as the manager creates a screen.
  void OpenLobby() {
    std::ifstream in(LUDO_ASSETS "/ludo_lobby/AudioMainUI.json");
    const json scene = json::parse(in);
    canvas_ = engine::BuildInScene(scene["objects"][0], engine::World::ActiveScene());
    engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
    lobby_ = canvas_->GetComponent<AudioMainUI>();
    Manager::getInstance()->setSceneScript(lobby_, "AudioMainUI");
    lobby_->m_audioRoomId = kRoom;
    lobby_->m_audioTestRoomId = kRoom;  // the stand-alone game's room
    lobby_->m_audioOnSeat = true;       // the host's seat flag: the user sits down by itself
    Frames(0.02, 1);
    lobby_->onCreate(JsonValue::object());
    Frames(0, 2);
  }

  void Start() override {
    now_ = recorded_.steps.front().at - 1000;
    engine::Time::SetUtcClock([this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(now_)); });
    Launch(true, "ws://127.0.0.1:9/s");
    Frames(0.02, 2);
    OpenLobby();
    Alone();
  }
  // The default head pictures the lobby asks content for (there is none here) are given up,
  // its threads with them: the replay runs on the main thread alone, so that its runs fork
  // from a process of one thread.
  static void Alone() { engine::ContentSystem::Shutdown(); }
  void Stop() override {
    MySocket::standIn = nullptr;
    if (NetSocket* net = NetSocket::current()) net->release();
    NetSocket::delInstance();
    MySocket::delInstance();
    if (LuAudioMain* app = LuAudioMain::current()) app->clearData();
    G::uninit();
    engine::World::DestroyAll();
    timer::clear();
    Player::delInstance();
    engine::Time::SetUtcClock({});
    lobby_ = nullptr;
    canvas_ = nullptr;
    entry_ = nullptr;
  }
  void Advance(std::int64_t at) override {
    while (now_ < at) {
      const std::int64_t step = std::min<std::int64_t>(100, at - now_);
      now_ += step;
      session::Frame(static_cast<double>(step) / 1000.0);
      AnswerPings();
    }
    Alone();
  }
  session::Delivery Deliver(const session::Step& step, const std::string& payload) override {
    sentSinceDelivery_ = 0;
    MySocket* socket = MySocket::current();
    if (!socket || !socket->isOnConnect()) return session::Delivery::NotAsked;
    std::int32_t id = 0;
    if (held_ && heldRoute_ == step.route) {
      id = *held_;  // the late answer of the request asked before the room was left
      held_.reset();
    } else if (step.kind == session::Kind::Answer) {
      auto it = pending_.begin();
      while (it != pending_.end() && it->first != step.route) ++it;
      if (it == pending_.end()) return session::Delivery::NotAsked;
      id = it->second;
      pending_.erase(it);
    }
    socket->receiveText(WithId(payload, id));
    Frames(0, 2);
    Alone();
    return session::Delivery::Applied;
  }
  // The player's way out: each dialog's button, then out of the room and into it again (the
  // lobby created anew, as the host opens it), which asks for the desk again.
  void Recover() override {
    std::vector<std::int32_t> tags;
    for (const auto& [tag, dialog] : Dialog::dialogs) tags.push_back(tag);
    for (std::int32_t tag : tags) Dialog::hide(tag);
    Frames(0, 2);
    if (AudioMainUI* lobby = Lobby()) {
      lobby->m_audioOnSeat = true;
      lobby->onCreate(JsonValue::object());
    }
    Frames(0, 2);
  }

  // A desk answer held back while the user leaves for another room (the lobby created anew
  // for it, which asks for that room's desk), then delivered with the id of its request.
  std::optional<std::vector<std::string>> Replace(session::Replay& replay, std::size_t held) override {
    const std::string& route = replay.session().steps[held].route;
    AudioMainUI* lobby = Lobby();
    if (!lobby || (route != "audiopk.watchjoin" && route != "audiopk.sitdown")) return std::nullopt;
    auto it = pending_.begin();
    while (it != pending_.end() && it->first != route) ++it;
    if (it == pending_.end()) return std::nullopt;
    held_ = it->second;
    heldRoute_ = route;
    pending_.erase(it);
    lobby->m_audioRoomId = lobby->m_audioTestRoomId = "r2";
    lobby->onCreate(JsonValue::object());
    Frames(0, 2);
    return std::vector<std::string>{"desk"};
  }

  AudioMainUI* Lobby() const { return lobby_ && canvas_ ? lobby_ : nullptr; }


 private:
  void Sent(const JsonValue& frame) {
    ++sentSinceDelivery_;
    const JsonValue event = frame.get("event"), id = frame.get("id");
    if (!event.isString() || !id.isInt()) return;
    if (event.asString() == "ping") {
      pings_.push_back(frame);
      return;
    }
    pending_.emplace_back(event.asString(), id.asInt());
  }
  // The server answers every ping with its time, as the loopback server does.
  void AnswerPings() {
    while (!pings_.empty()) {
      const JsonValue ping = pings_.front();
      pings_.pop_front();
      session_link::Answer(ping, session_link::PingAnswer(ping));
    }
  }

  session::Session recorded_;
  std::filesystem::path prefs_;
  std::int64_t now_ = 0;
  engine::GameObject* entry_ = nullptr;
  engine::GameObject* canvas_ = nullptr;
  AudioMainUI* lobby_ = nullptr;
  std::deque<std::pair<std::string, std::int32_t>> pending_;
  std::deque<JsonValue> pings_;
  std::size_t sentSinceDelivery_ = 0;
  std::optional<std::int32_t> held_;
  std::string heldRoute_;
};

class LudoSessionTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void TearDown() override {
    if (HasFailure() || std::getenv("TREVIK_SESSION_LOG")) {
      for (const auto& line : log.lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // Frames as long as the real time that passed, with the network's results, until `done`.
  bool Live(const std::function<bool()>& done) {
    return engine::test::WaitUntil(done, [delta = engine::test::RealTimeDelta()]() mutable {
      engine::MainThread::WaitForWork(5ms);
      engine::PlayerLoop::RunFrame(delta());
    });
  }
  bool Do(const json& command) {
    auto done = peer->Do(command);
    return done && !done->contains("error");
  }

  // Records the lobby from the loopback server.
  session::Session Record() {
    peer = std::make_unique<trevik::test::EventPeer>("ludo_server.js");
    auto ready = peer->Expect("ready");
    EXPECT_TRUE(ready);
    if (!ready) return {};
    EXPECT_TRUE(Do({{"cmd", "desk"},
                    {"roomid", kRoom},
                    {"user", {{"id", kUser}, {"nick", "me"}}},
                    {"creator", 6001},
                    {"need", 3},
                    {"countdown", 15},
                    {"bots", {{{"id", 6001}, {"nick", "b1"}}, {{"id", 6002}, {"nick", "b2"}, {"sit", "sitdown"}}}}}));
    EXPECT_TRUE(Do({{"cmd", "answer"}, {"event", "signin"}, {"payload", {{"gamename", "audiopk"}}}}));

    session::Recorder recorder("ludo lobby", [] { return cc::Date::getTime(); });
    LudoLobbySession game({}, root / "prefs");
    game.Launch(false, "ws://127.0.0.1:" + std::to_string((*ready)["ws"].get<int>()) + "/s");
    EXPECT_TRUE(Live([] { return NetSocket::current()->isOnConnect(); }));
    bool started = false;
    engine::Connection recording = NetSocket::getInstance()->OnMessage.Connect([&](const JsonValue& frame) {
      // The lobby's part ends with the match's start.
      if (!frame.isObject() || frame.get("event").toText() == "ping" || started) return;
      started = frame.get("event").toText() == "audiopk.startgame";
      JsonValue kept = JsonValue::object();
      for (const auto& [key, value] : frame.members())
        if (key != "id") kept.set(key, value);
      const JsonValue id = frame.get("id");
      recorder.Json(id.isInt() && id.asInt() > 0 ? session::Kind::Answer : session::Kind::Push, frame.get("event").toText(),
                    kept.toJson());
    });
    game.OpenLobby();
    // The desk with the bot; the user on a microphone seat sits down by itself, a second bot
    // follows and the countdown starts.
    EXPECT_TRUE(Live([&] { return Players(game.Lobby()) == 3 && game.Lobby()->m_timeLeft > 0; }));
    // The user's data as the servers push it: the lobby's user update, a wallet update, the
    // room cards alone.
    for (const json& frame :
         {json{{"event", "cast.user.update"}, {"id", 0}, {"payload", {{"gold", 1200}, {"roomcard", 9}, {"nick", "me"}}}},
          json{{"event", "audiopk.wallet"}, {"id", 0}, {"payload", {{"info_update", {{"gold", 1100}, {"roomcard", 8}}}}}},
          json{{"event", "roomcard"}, {"id", 0}, {"payload", {{"roomcard", 12}}}},
          json{{"event", "cast.user.items"},
               {"id", 0},
               {"payload",
                {{"self_gold", 1000},
                 {"item_update", {{{"itemid", 5}, {"itemn", 2}, {"type", 1}}}},
                 {"prop_update", {{{"itemid", 3}, {"itemn", 1}}}},
                 {"default_notice", {{{"content", "welcome"}}, {{"content", "play fair"}}}}}}},
          json{{"event", "radio"}, {"id", 0}, {"payload", {{"type", 1}, {"msg", "hello%20room"}, {"times", 1}}}}}) {
      const std::size_t before = recorder.session().steps.size();
      EXPECT_TRUE(Do({{"cmd", "push"}, {"frame", frame}}));
      EXPECT_TRUE(Live([&] { return recorder.session().steps.size() > before; })) << frame.dump();
    }
    // A bot leaves (the countdown stops) and sits down again (it starts anew).
    EXPECT_TRUE(Do({{"cmd", "bot"}, {"id", 6002}, {"action", "quit"}}));
    EXPECT_TRUE(Live([&] { return Players(game.Lobby()) == 2; }));
    EXPECT_TRUE(Do({{"cmd", "bot"}, {"id", 6002}, {"action", "sit"}}));
    EXPECT_TRUE(Live([&] { return Players(game.Lobby()) == 3 && game.Lobby()->m_timeLeft > 0; }));
    // The desk clock passes the countdown: the match starts.
    EXPECT_TRUE(Do({{"cmd", "clock"}, {"advance", 15}}));
    EXPECT_TRUE(Live([&] { return started; }));
    recording = {};
    game.Stop();
    peer.reset();
    engine::NetThread::Stop();
    return recorder.Take();
  }

  std::filesystem::path root = engine::test::FreshFolder("ludo-session");
  std::unique_ptr<trevik::test::EventPeer> peer;
  engine::test::LogCapture log;
};

TEST_P(LudoSessionTest, EveryMemberOfEveryFrameOfTheLobbyMutatedKeepsWhatMustHold) {
  const session::Session recorded = Record();
  ASSERT_FALSE(HasFailure());
  std::string steps;
  for (const auto& s : recorded.steps) steps += std::string(session::KindName(s.kind)) + " " + s.route + "\n";
  for (const char* kind : {"answer signin", "answer audiopk.watchjoin", "answer audiopk.sitdown", "push audiopk.join",
                           "push cast.user.update", "push roomcard", "push audiopk.quit", "push audiopk.startgame"})
    ASSERT_NE(steps.find(kind), std::string::npos) << kind << " in\n" << steps;
  LudoLobbySession game(recorded, root / "prefs");
  session::Options options;
  // Every run goes on to the match's start; a list a frame fills shows in the frames after it.
  options.toEnd = true;
  options.listsToEnd = true;
  options.shard = GetParam();
  options.shards = 2;
  const session::Report report = session::RunSession(game, recorded, options);
  std::fprintf(stderr, "%s\n", report.Summary().c_str());
  EXPECT_TRUE(report.Passed()) << steps << report.Text();
}

// The runs are dealt out to shares, each a test of its own, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Shares, LudoSessionTest, ::testing::Range<std::size_t>(0, 2));

}  // namespace
}  // namespace Tessaro::TrevikGame::test
