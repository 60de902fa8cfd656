// The voice room's match as the loopback Ludo server plays it: a two-player quick match (the
// first token in the goal wins) with scripted dice and board props, from the start notice to
// the result, and the user's data pushed after it (gold, room cards). The user rolls and moves
// its own token; the bot's turns come as pushes. Recorded once from the server, then replayed
// in process through the session mutation harness: every member of every frame mutated in turn,
// each run to the match's end, and what must hold checked after each. In the replay the
// connection is the socket's stand-in (MySocket::standIn): the game's requests wait in it by
// event, and each recorded frame is handed in as the server's text frame with the id of the
// request it answers. The match screen is the shipped one from the content; once it stands,
// content is shut down so that the replay runs on the main thread alone and its runs fork.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/canvas/CanvasInput.h"
#include "engine/content/ContentSystem.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/net/NetThread.h"
#include "engine/routine/MainThread.h"
#include "ludo/room/match/AudioChess.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/room/tests/MatchFixture.h"
#include "ludo/room/windows/WinAudioGameResult.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/Radio.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/EventManager.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Date.h"
#include "ludo/room/tests/SessionLink.h"
#include "tests/session/Harness.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {
// Named: the unity build puts this file beside the lobby's session.
namespace match_session {

namespace session = trevik::session;
using session_link::Amount;
using session_link::Frames;
using session_link::kSignedIn;
using session_link::WithId;
using json = nlohmann::json;
using namespace std::chrono_literals;

constexpr int kUser = 5001;
constexpr int kBot = 6001;
constexpr const char* kRoom = "r1";
constexpr std::size_t kShares = 10;

// The board's props of the match: a bomb on the user's third cell, a rocket on the bot's
// second cell that flies its token to the goal.
const json kProps = json::parse(R"([{"propid":5,"pos":3},{"propid":1,"pos":41,"movepos":-2}])");
// The bot (seat 1) rolls a 3 and cannot move; the user (seat 2) rolls a 6, brings token 1 out,
// rolls again a 3 and walks onto the bomb; the bot rolls a 6, brings its token out, rolls a 2
// and walks onto the rocket, which flies it home: the bot wins.
const json kDice = json::array({3, 6, 3, 6, 2});

LudoAudioGameUI* Screen() {
  return Manager::current() ? dynamic_cast<LudoAudioGameUI*>(Manager::current()->getSceneScript()) : nullptr;
}

// The match screen's seats that hold a player.
std::vector<LudoAudioPlayer*> Seats() {
  std::vector<LudoAudioPlayer*> seats;
  if (LudoAudioGameUI* screen = Screen()) {
    for (const auto& seat : screen->m_players)
      if (seat && seat->getPlayerId() != 0) seats.push_back(seat.get());
  }
  return seats;
}

// The server's whole state of the match after each step of the session (its answer to a
// resync, "audiopk.syncinfo"): the seats with their tokens' cells, the turn with the action it
// waits for (none after a move), the last event's count, the props left on the board, and the
// result once it came (a running state whose desk is at its result, which is how a whole state
// brings the result window). Worked out from the recorded frames as the server plays them: a
// move ends on its path's last cell, a rocket flies the token on, a bomb or a capture sends a
// token to its yard; a bomb leaves the board, another prop stays on the cell it is taken at.
std::vector<JsonValue> FullStates(const session::Session& session, const JsonValue& start) {
  std::vector<JsonValue> states;
  JsonValue players = JsonValue::parse(start.get("players").toJson());
  JsonValue props = JsonValue::parse(start.get("props").isArray() ? start.get("props").toJson() : "[]");
  JsonValue result;
  std::int32_t turn = 0, count = 0;
  std::string events = "roll";
  auto place = [&](const JsonValue& player, const JsonValue& chess, std::int32_t pos) {
    JsonValue seated = JsonValue::array();
    for (JsonValue p : players.elements()) {
      if (p.get("id").toJson() == player.toJson()) {
        JsonValue tokens = JsonValue::array();
        const JsonValue chesses = p.get("chesses");
        for (JsonValue t : chesses.elements()) {
          if (t.get("id").toJson() == chess.toJson()) t.set("pos", JsonValue(pos));
          tokens.add(t);
        }
        p.set("chesses", tokens);
      }
      seated.add(p);
    }
    players = seated;
  };
  for (const session::Step& step : session.steps) {
    const JsonValue frame = step.IsMessage() ? JsonValue::parse(step.payload) : JsonValue();
    const JsonValue args = frame.isObject() ? frame.get("payload") : JsonValue();
    const std::string event = step.route;
    if (args.isObject() && args.get("eventcount").isInt() && event.rfind("audiopk.", 0) == 0) count = args.get("eventcount").asInt();
    if (args.isObject() && args.get("playerid").isInt()) turn = args.get("playerid").asInt();
    if (event == "audiopk.rollstart") events = "roll";
    if (event == "audiopk.action") events = "move";
    if (event == "audiopk.move") {
      events = "";
      const JsonValue path = args.get("path");
      if (path.isArray() && path.count() > 0) place(args.get("playerid"), args.get("chessid"), path.at(path.count() - 1).asInt());
      const JsonValue taken = args.get("props").isArray() ? args.get("props") : JsonValue::array();
      for (const JsonValue& prop : taken.elements()) {
        const bool bomb = prop.get("propid").isInt() && prop.get("propid").asInt() == 5;
        if (bomb) place(args.get("playerid"), args.get("chessid"), -1);
        if (prop.get("movepos").isInt()) place(args.get("playerid"), args.get("chessid"), prop.get("movepos").asInt());
        JsonValue left = JsonValue::array();
        for (JsonValue p : props.elements()) {
          const bool it = p.get("propid").toJson() == prop.get("propid").toJson() && p.get("pos").toJson() == prop.get("oldpos").toJson();
          if (it && bomb) continue;
          if (it) p.set("pos", prop.get("pos"));
          left.add(p);
        }
        props = left;
      }
      const JsonValue home = args.get("home");
      if (home.isObject()) place(home.get("playerid"), home.get("chessid"), -1);
    }
    if (event == "audiopk.result") result = args;
    JsonValue desk = JsonValue::object();
    desk.set("turnid", JsonValue(turn));
    desk.set("eventcount", JsonValue(count));
    desk.set("state", JsonValue(result ? "result" : "playing"));
    JsonValue waits = JsonValue::object();
    if (!events.empty()) waits.set(events, JsonValue(1));
    desk.set("events", waits);
    desk.set("props", JsonValue::parse(props.toJson()));
    JsonValue deskinfo = JsonValue::object();
    deskinfo.set("states", start.get("states"));
    deskinfo.set("players", JsonValue::parse(players.toJson()));  // this step's cells, not the later ones
    deskinfo.set("desk", desk);
    if (result) deskinfo.set("result", result);
    JsonValue full = JsonValue::object();
    full.set("state", JsonValue(1));
    full.set("deskinfo", deskinfo);
    states.push_back(full);
  }
  return states;
}

// The match as the lobby opens it after the start notice (`start`, with the board's props the
// server plays), on the shipped match screen; the connection opens to `host` (or the stand-in
// when it is set).
class LudoMatchSession : public session::Adapter {
 public:
  LudoMatchSession(session::Session recorded, JsonValue start, std::function<void(bool)> content)
      : recorded_(std::move(recorded)), start_(std::move(start)), content_(std::move(content)),
        full_(FullStates(recorded_, start_)) {
    probes().Held("gold", [] { return Amount("gold"); },
                  {"payload.gold", "payload.gold.gold", "payload.info_update.gold", "payload.self_gold"});
    probes().Held("room cards", [] { return Amount("roomcard"); }, {"payload.roomcard", "payload.info_update.roomcard"});
    probes().List("seats", [] { return Seats().size(); });
    probes().List("tokens", [] {
      std::size_t most = 0;
      for (LudoAudioPlayer* seat : Seats()) most = std::max(most, seat->getChessAry().size());
      return most;
    });
    probes().List("dice held", [] {
      std::size_t most = 0;
      for (LudoAudioPlayer* seat : Seats()) most = std::max(most, seat->getShaiziData().size());
      return most;
    });
    probes().List("board props", [] { return Screen() ? Screen()->m_ludoItems.size() : 0; });
    probes().List("result rows", [] {
      LudoAudioGameUI* screen = Screen();
      WinAudioGameResult* window = screen && screen->node_result ? screen->node_result->GetComponent<WinAudioGameResult>() : nullptr;
      return window ? window->rows().size() : 0;
    });
    probes().List("default radio", [] { return Radio::current() ? Radio::current()->getDefalutRadioData().count() : 0; });
    probes().List("home radio", [] { return Radio::current() ? Radio::current()->getHomeRadioData().size() : 0; });
    probes().List("requests per message", [this] { return sentSinceDelivery_; });
    probes().State("seats", [] {
      std::string text;
      for (LudoAudioPlayer* seat : Seats()) text += std::to_string(seat->getDeskId()) + ":" + std::to_string(seat->getPlayerId()) + " ";
      return text.empty() ? std::string("none") : text;
    });
    probes().State("tokens", [] {
      std::string text;
      for (LudoAudioPlayer* seat : Seats()) {
        text += std::to_string(seat->getPlayerId()) + "[";
        for (const auto& node : seat->getChessAry()) {
          AudioChess* chess = node ? node->GetComponent<AudioChess>() : nullptr;
          text += chess ? std::to_string(chess->getPosId()) + (chess->isVictory() ? "v" : "") + " " : "? ";
        }
        text += "] ";
      }
      return text;
    });
    probes().Goal([] {
      LudoAudioGameUI* screen = Screen();
      return screen && screen->node_result && screen->node_result->activeInHierarchy();
    });
  }

  // The game signed in and the match screen standing, as the lobby leaves it at the start
  // notice; `replay` chooses the stand-in connection.
  bool Open(bool replay, const std::string& host) {
    pending_.clear();
    pings_.clear();
    held_.reset();
    at_ = 0;
    sentSinceDelivery_ = 0;
    Player::getInstance()->setInfo(JsonValue::parse(kSignedIn));
    MySocket::standIn = nullptr;
    if (replay) MySocket::standIn = [this](const JsonValue& frame) { Sent(frame); };
    NetSocket::lobbySignin = nullptr;
    NetSocket::getInstance()->buildConnect(host, nullptr);
    if (!engine::test::FramesUntil([] { return NetSocket::current()->isOnConnect(); }, 0.0)) return false;
    JsonValue data = JsonValue::object();
    data.set("ui", JsonValue("AudioMainUI"));
    data.set("type", JsonValue("join"));
    data.set("args", start_);
    GameUtil::swithUI("audiopk", data, true, false);
    if (!engine::test::FramesUntil([] { return Screen() && Screen()->mNodChessBg && Screen()->mNodChessBg->activeSelf(); }, 0.0))
      return false;
    EventManager::emit("uinode-resize", {1.0f, 0});
    if (!engine::test::FramesUntil([] { return Screen()->m_backOk && !Screen()->m_isInitGame; }, 0.0)) return false;
    if (!engine::CanvasInput::current()) engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
    return true;
  }

  void Start() override {
    if (content_) content_(true);
    now_ = recorded_.steps.front().at - 1000;
    engine::Time::SetUtcClock([this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(now_)); });
    opened_ = Open(true, "ws://127.0.0.1:9/s");
    if (content_) content_(false);
    Alone();
  }
  // Content loads the match asks for later (dice faces, sounds) are given up, its threads with
  // them: the replay runs on the main thread alone.
  static void Alone() { engine::ContentSystem::Shutdown(); }
  void Stop() override {
    MySocket::standIn = nullptr;
    if (NetSocket* net = NetSocket::current()) net->release();
    NetSocket::delInstance();
    MySocket::delInstance();
    MsgCache::getInstance()->closeCache();
    if (Manager* manager = Manager::current()) manager->setSceneScript(nullptr, "");
    for (engine::GameObject* canvas = engine::GameObject::Find("Canvas"); canvas; canvas = engine::GameObject::Find("Canvas")) {
      engine::World::Destroy(canvas);
      session::Frame(0);
    }
    Player::delInstance();
    engine::Time::SetUtcClock({});
  }
  // Frames of 20 ms at most, as many as the recording's own, so that the pump (one event a
  // frame) keeps up with the frames as it did there.
  void Advance(std::int64_t at) override {
    while (now_ < at) {
      const std::int64_t step = std::min<std::int64_t>(20, at - now_);
      now_ += step;
      session::Frame(static_cast<double>(step) / 1000.0);
      AnswerPings();
    }
    Alone();
  }
  session::Delivery Deliver(const session::Step& step, const std::string& payload) override {
    sentSinceDelivery_ = 0;
    for (std::size_t i = 0; i < recorded_.steps.size(); ++i)
      if (recorded_.steps[i].at == step.at && recorded_.steps[i].route == step.route) at_ = i;
    MySocket* socket = MySocket::current();
    if (!opened_ || !socket || !socket->isOnConnect()) return session::Delivery::NotAsked;
    std::int32_t id = 0;
    if (held_ && heldRoute_ == step.route) {
      id = *held_;  // the late answer of the request asked before the match was replaced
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
    AnswerPings();
    Frames(0, 2);
    Alone();
    return session::Delivery::Applied;
  }
  // The user's turn: the die tapped when its seat may roll, the first token that may move
  // tapped after the roll.
  bool Act(const session::Step& step) override {
    // The pump hands the screen one event a frame once nothing walks: the frames that bring
    // the user's turn, as the player waits for it (two seconds at most).
    const bool roll = step.route == "roll";
    if (step.route == "wait for the result") {
      // The player watches the last walk end and the result window open (ten seconds at most).
      for (int i = 0; i < 500 && !probes().goal(); ++i) {
        now_ += 20;
        session::Frame(0.02);
        AnswerPings();
      }
      Alone();
      return true;
    }
    for (int i = 0; i < 100 && !(roll ? CanRoll() : Movable() != nullptr); ++i) {
      now_ += 20;
      session::Frame(0.02);
      AnswerPings();
    }
    const bool done = roll ? Roll() : Move();
    Frames(0, 2);
    Alone();
    return done;
  }
  // The player's way out: each dialog's button.
  void Recover() override {
    std::vector<std::int32_t> tags;
    for (const auto& [tag, dialog] : Dialog::dialogs) tags.push_back(tag);
    for (std::int32_t tag : tags) Dialog::hide(tag);
    Frames(0, 2);
  }

  // A roll or move answer held back while the desk starts the match again with another
  // player on the bot's seat, then delivered with the id of its request.
  std::optional<std::vector<std::string>> Replace(session::Replay& replay, std::size_t held) override {
    const std::string& route = replay.session().steps[held].route;
    LudoAudioGameUI* screen = Screen();
    if (!screen || (route != "audiopk.roll" && route != "audiopk.move")) return std::nullopt;
    auto it = pending_.begin();
    while (it != pending_.end() && it->first != route) ++it;
    if (it == pending_.end()) return std::nullopt;
    held_ = it->second;
    heldRoute_ = route;
    pending_.erase(it);
    JsonValue again = JsonValue::parse(start_.toJson());
    JsonValue players = JsonValue::array();
    const JsonValue given = again.get("players");
    for (JsonValue p : given.elements()) {
      if (p.get("id").isInt() && p.get("id").asInt() == kBot) {
        p.set("id", JsonValue(kBot + 2));
        p.set("nick", JsonValue("b3"));
      }
      players.add(p);
    }
    again.set("players", players);
    screen->gameAgain(again);
    Frames(0, 2);
    return std::vector<std::string>{"seats", "tokens"};
  }


  static LudoAudioPlayer* Own() {
    LudoAudioGameUI* screen = Screen();
    return screen ? screen->getPlayer(kUser) : nullptr;
  }
  static bool CanRoll() {
    LudoAudioPlayer* own = Own();
    return own && own->isReady();
  }
  static AudioChess* Movable() {
    LudoAudioPlayer* own = Own();
    if (!own) return nullptr;
    for (engine::GameObject* node : own->getCanMoveChess()) {
      AudioChess* chess = node ? node->GetComponent<AudioChess>() : nullptr;
      if (chess && chess->isMoveEnable()) return chess;
    }
    return nullptr;
  }
  static bool Roll() {
    LudoAudioPlayer* own = Own();
    engine::GameObject* die = own && own->img_diceBg ? SceneNodeExtension::getChildByName(own->img_diceBg, "dice") : nullptr;
    if (!CanRoll() || !die || !engine::CanvasInput::current()) return false;
    engine::CanvasInput::current()->SetSelectedObject(die);
    Screen()->PlayBtnClicked(Boxed());
    engine::CanvasInput::current()->SetSelectedObject(nullptr);
    return true;
  }
  static bool Move() {
    AudioChess* chess = Movable();
    if (!chess) return false;
    chess->touchClick();
    return true;
  }

 private:
  void Sent(const JsonValue& frame) {
    ++sentSinceDelivery_;
    const JsonValue event = frame.get("event"), id = frame.get("id");
    if (!event.isString() || !id.isInt()) return;
    if (event.asString() == "ping" || event.asString() == "audiopk.syncinfo") {
      pings_.push_back(frame);
      return;
    }
    pending_.emplace_back(event.asString(), id.asInt());
  }
  // The server answers every ping with its time, as the loopback server does, and a resync
  // with the match's whole state as it has it after the last frame it sent.
  void AnswerPings() {
    while (!pings_.empty()) {
      const JsonValue ping = pings_.front();
      pings_.pop_front();
      if (ping.get("event").asString() == "ping") {
        session_link::Answer(ping, session_link::PingAnswer(ping));
      } else {
        session_link::Answer(ping, full_.empty() ? JsonValue::object() : full_[std::min(at_, full_.size() - 1)]);
      }
    }
  }

  session::Session recorded_;
  JsonValue start_;
  std::function<void(bool)> content_;
  std::vector<JsonValue> full_;
  std::size_t at_ = 0;
  bool opened_ = false;
  std::int64_t now_ = 0;
  std::deque<std::pair<std::string, std::int32_t>> pending_;
  std::deque<JsonValue> pings_;
  std::size_t sentSinceDelivery_ = 0;
  std::optional<std::int32_t> held_;
  std::string heldRoute_;
};

class LudoMatchSessionTest : public MatchFixture, public ::testing::WithParamInterface<std::size_t> {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void TearDown() override {
    if (HasFailure() || std::getenv("TREVIK_SESSION_LOG")) {
      for (const auto& line : log.lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
    }
    MySocket::standIn = nullptr;
    MatchFixture::TearDown();
  }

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
  // The content served again (after a replay's shut-down) with the match bundle registered.
  void Content(bool on) {
    if (!on) {
      engine::ContentSystem::Shutdown();
      if (server) server->Stop();
      server.reset();
      return;
    }
    if (server) return;
    Serve();
    LoadCatalog();
    BundleManager::getInstance()->loadBundle("Ludo", nullptr);
  }

  // Records the match from the loopback server: the desk with the bot, the user's sit-down and
  // the start notice (kept as the match's start), then every frame of the match to its result
  // and the user's data pushed after it.
  session::Session Record(JsonValue& start) {
    peer = std::make_unique<trevik::test::EventPeer>("ludo_server.js");
    auto ready = peer->Expect("ready");
    EXPECT_TRUE(ready);
    if (!ready) return {};
    EXPECT_TRUE(Do({{"cmd", "desk"},
                    {"roomid", kRoom},
                    {"user", {{"id", kUser}, {"nick", "me"}}},
                    {"creator", kUser},
                    {"need", 2},
                    {"countdown", 1},
                    {"gametype", 3},
                    {"gamemode", 1},
                    {"bots", {{{"id", kBot}, {"nick", "b1"}}}}}));
    EXPECT_TRUE(Do({{"cmd", "match"}, {"delay", 5}, {"dice", kDice}, {"props", kProps}}));

    session::Recorder recorder("ludo match", [] { return cc::Date::getTime(); });
    // The start notice's payload, caught by a connection of its own before the match opens.
    JsonValue notice;
    NetSocket::lobbySignin = nullptr;
    NetSocket* net = NetSocket::getInstance();
    net->buildConnect("ws://127.0.0.1:" + std::to_string((*ready)["ws"].get<int>()) + "/s", nullptr);
    EXPECT_TRUE(Live([&] { return net->isOnConnect(); }));
    engine::Connection startNotice = net->OnMessage.Connect([&](const JsonValue& frame) {
      if (frame.isObject() && frame.get("event").toText() == "audiopk.startgame") notice = frame.get("payload");
    });
    Player::getInstance()->setInfo(JsonValue::parse(kSignedIn));
    net->send("audiopk.sitdown", JsonValue::object(), false);
    EXPECT_TRUE(Do({{"cmd", "clock"}, {"advance", 1}}));
    EXPECT_TRUE(Live([&] { return notice.isObject(); }));
    startNotice = {};
    if (!notice.isObject()) return {};
    start = JsonValue::parse(notice.toJson());
    start.set("props", JsonValue::parse(kProps.dump()));
    // The match screen on the same connection.
    LudoMatchSession game({}, start, {});
    JsonValue data = JsonValue::object();
    data.set("ui", JsonValue("AudioMainUI"));
    data.set("type", JsonValue("join"));
    data.set("args", start);
    GameUtil::swithUI("audiopk", data, true, false);
    EXPECT_TRUE(Live([] { return Screen() && Screen()->mNodChessBg && Screen()->mNodChessBg->activeSelf(); }));
    EventManager::emit("uinode-resize", {1.0f, 0});
    EXPECT_TRUE(Live([] { return Screen() && Screen()->m_backOk && !Screen()->m_isInitGame; }));
    if (!engine::CanvasInput::current()) engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
    if (HasFailure()) return {};

    bool ended = false;
    engine::Connection recording = net->OnMessage.Connect([&](const JsonValue& frame) {
      if (!frame.isObject() || frame.get("event").toText() == "ping") return;
      JsonValue kept = JsonValue::object();
      for (const auto& [key, value] : frame.members())
        if (key != "id") kept.set(key, value);
      const JsonValue id = frame.get("id");
      recorder.Json(id.isInt() && id.asInt() > 0 ? session::Kind::Answer : session::Kind::Push, frame.get("event").toText(),
                    kept.toJson());
      if (frame.get("event").toText() == "audiopk.result") ended = true;
    });
    // The first turn comes five seconds of the desk clock after the start.
    EXPECT_TRUE(Do({{"cmd", "clock"}, {"advance", 5}}));
    // The user plays its turns as they come, to the result.
    EXPECT_TRUE(Live([&] {
      if (LudoMatchSession::CanRoll()) {
        recorder.Act("roll");
        LudoMatchSession::Roll();
      } else if (LudoMatchSession::Movable()) {
        recorder.Act("move");
        LudoMatchSession::Move();
      }
      return ended && Screen()->node_result && Screen()->node_result->activeInHierarchy();
    }));
    // The user's data after the match: the gold won and the room cards, then the cards alone.
    for (const json& frame :
         {json{{"event", "cast.user.update"}, {"id", 0}, {"payload", {{"gold", 1300}, {"roomcard", 6}, {"nick", "me"}}}},
          json{{"event", "roomcard"}, {"id", 0}, {"payload", {{"roomcard", 5}}}}}) {
      const std::size_t before = recorder.session().steps.size();
      EXPECT_TRUE(Do({{"cmd", "push"}, {"frame", frame}}));
      EXPECT_TRUE(Live([&] { return recorder.session().steps.size() > before; })) << frame.dump();
    }
    recorder.Act("wait for the result");
    recording = {};
    game.Stop();
    peer.reset();
    engine::NetThread::Stop();
    return recorder.Take();
  }

  std::unique_ptr<trevik::test::EventPeer> peer;
};

TEST_P(LudoMatchSessionTest, EveryMemberOfEveryFrameOfTheMatchMutatedKeepsWhatMustHoldToTheResult) {
  JsonValue start;
  const session::Session recorded = Record(start);
  ASSERT_FALSE(HasFailure());
  std::string steps;
  for (const auto& s : recorded.steps) steps += std::string(session::KindName(s.kind)) + " " + s.route + "\n";
  for (const char* kind : {"push audiopk.rollstart", "answer audiopk.roll", "push audiopk.action", "answer audiopk.move",
                           "push audiopk.move", "push audiopk.result", "push cast.user.update", "push roomcard"})
    ASSERT_NE(steps.find(kind), std::string::npos) << kind << " in\n" << steps;
  // Content goes when the match screen stands; the replay serves it again for its start.
  Content(false);
  LudoMatchSession game(recorded, start, [this](bool on) { Content(on); });
  session::Options options;
  options.toEnd = true;
  options.listsToEnd = true;
  // The match's end is its last event: with a count at or below the last one applied it is a
  // copy of an event already seen, which the game drops unread, and nothing comes after it.
  for (const char* count : {"-1", "0", "int32 min"})
    options.exceptions.push_back({.route = "audiopk.result",
                                  .member = "payload.eventcount",
                                  .mutation = count,
                                  .check = "goes on",
                                  .reason = "An event whose count is not above the last one applied is dropped before "
                                            "any handler reads it"});
  options.shard = GetParam();
  options.shards = kShares;
  const session::Report report = session::RunSession(game, recorded, options);
  std::fprintf(stderr, "%s\n", report.Summary().c_str());
  EXPECT_TRUE(report.Passed()) << steps << report.Text();
}

// The runs are dealt out to shares, each a test of its own, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Shares, LudoMatchSessionTest, ::testing::Range<std::size_t>(0, kShares));

}  // namespace match_session
}  // namespace Tessaro::TrevikGame::test
