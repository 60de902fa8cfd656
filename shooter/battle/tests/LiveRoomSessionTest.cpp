// A viewer's client in a live room, its whole stream as the live-room test server sends it: the
// sign-in chain (lobby sign-in, game sign-in, the way back into the running battle), the ready
// answer with the battle's state, the streamer's relayed state frames (enemies made, hit, gone,
// a pickup), the user's update with its cards, a barrage, a tip, the result and the room's end.
// Recorded once from the scripted server over a real socket, then replayed in process through
// the session mutation harness: every member of every message mutated in turn, and what must
// hold checked after each.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/NetThread.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/battle/live/XWorldMgr.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XEnv.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/model/XBackPackageModel.h"
#include "shooter/live/model/XBuffModel.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/net/XNetSocket.h"
#include "shooter/live/room/XRoomCmds.h"
#include "tests/session/Harness.h"
#include "tests/support/Peers.h"

namespace XGame {
namespace {

// The runs are dealt out to 10 shares, each a test of its own, so that they run side by side
// and each stays short, every run going to the session's end.
constexpr std::size_t kShares = 10;

namespace session = trevik::session;
using json = nlohmann::json;
using engine::GameObject;

// A frame body as the server writes one: no compression, the message's text after the header.
Bytes BodyOf(const std::string& text) {
  Bytes body(XServerData::SocketMsg::kHeaderBytes, 0);
  body.insert(body.end(), text.begin(), text.end());
  return body;
}

// The event and id of a packed request: [K][event, K bytes][id i32 BE][P u16 BE][payload][flag].
std::pair<std::string, std::int32_t> RequestOf(std::span<const std::uint8_t> packed) {
  if (packed.empty() || packed.size() < 1u + packed[0] + 4u) return {"", 0};
  const std::size_t k = packed[0];
  std::string event(packed.begin() + 1, packed.begin() + 1 + static_cast<std::ptrdiff_t>(k));
  std::uint32_t id = 0;
  for (std::size_t i = 0; i < 4; ++i) id = (id << 8) | packed[1 + k + i];
  return {event, static_cast<std::int32_t>(id)};
}

// The id at the head of a message's text as the server writes it ({"id":N,...}); none when the
// text does not begin so.
std::optional<std::pair<std::int64_t, std::size_t>> HeadId(const std::string& text) {
  static const std::string head = "{\"id\":";
  if (text.rfind(head, 0) != 0) return std::nullopt;
  const std::size_t end = text.find_first_not_of("0123456789", head.size());
  if (end == std::string::npos || end == head.size() || end - head.size() > 12 || text[end] != ',') return std::nullopt;
  return std::make_pair(std::stoll(text.substr(head.size(), end - head.size())), end);
}

class ReplayLink;

// The session's side of the connection, for the whole process.
struct LinkState {
  bool replay = false;
  session::Recorder* recorder = nullptr;  // while recording
  ReplayLink* link = nullptr;             // while replaying
  std::size_t requests = 0;               // requests sent (keep-alives left out) since the last message
  std::size_t received = 0;               // messages recorded
  std::uint64_t generation = 0;           // connections made
};
LinkState g_link;

// While recording: the real link, whose messages are kept as the game receives them (the
// keep-alive's answers, which change nothing, left out).
class Tap : public ISocket {
 public:
  explicit Tap(ISocket& owner) : owner_(owner) {}
  void OnConnect(bool ok) override { owner_.OnConnect(ok); }
  void OnDisconnected() override { owner_.OnDisconnected(); }
  void OnMsgReceived(const Bytes& body) override {
    Record(body);
    owner_.OnMsgReceived(body);
  }

 private:
  static void Record(const Bytes& body) {
    if (!g_link.recorder || body.size() < XServerData::SocketMsg::kHeaderBytes) return;
    EXPECT_NE(body[0], XServerData::SocketMsg::kCompressed) << "the session's messages are plain text";
    const std::string text(body.begin() + XServerData::SocketMsg::kHeaderBytes, body.end());
    const auto doc = engine::ParseJson(text);
    if (!doc || !doc->is_object()) return;
    const std::string event = doc->value("event", "");
    const std::int64_t id = engine::JsonInteger<std::int64_t>(doc->value("id", json(0))).value_or(0);
    if (event == XConfig::Socket::Ping) return;
    g_link.recorder->Json(id != 0 ? session::Kind::Answer : session::Kind::Push, event, text);
    ++g_link.received;
  }
  ISocket& owner_;
};

struct TapHolder {
  explicit TapHolder(ISocket& owner) : tap(owner) {}
  Tap tap;
};

class RecordingLink : private TapHolder, public XNetSocket {
 public:
  explicit RecordingLink(ISocket& owner) : TapHolder(owner), XNetSocket(tap) {}
};

// While replaying: the server's end of the link in process. A connect opens at the next
// update; the requests wait by event; each step is handed to the owner as a frame body in the
// link's update, as the real link hands one on. A disconnect drops what waited.
class ReplayLink final : public XNetSocket {
 public:
  explicit ReplayLink(ISocket& owner) : XNetSocket(owner, Detached{}), generation_(++g_link.generation) { g_link.link = this; }
  ~ReplayLink() override {
    *alive_ = false;
    if (g_link.link == this) g_link.link = nullptr;
  }
  bool Connected() const override { return open_; }
  void BeginConnect(const std::string&, int) override {
    pending_.clear();
    queue_.clear();
    connecting_ = true;
  }
  void Send(std::span<const std::uint8_t> packed) override {
    auto request = RequestOf(packed);
    // The keep-alive goes out by the clock, whatever the messages: not one of a message's requests.
    if (request.first != XConfig::Socket::Ping) ++g_link.requests;
    if (!open_) return;
    pending_.push_back(std::move(request));
  }
  void Update() override {
    const std::shared_ptr<bool> alive = alive_;
    if (connecting_) {
      connecting_ = false;
      open_ = true;
      owner().OnConnect(true);
      if (!*alive) return;
    }
    while (open_ && !queue_.empty()) {
      const Bytes body = std::move(queue_.front());
      queue_.pop_front();
      owner().OnMsgReceived(body);
      if (!*alive) return;
    }
  }
  void Disconnect(bool ignoreTips) override {
    connecting_ = false;
    if (!open_) return;
    open_ = false;
    pending_.clear();
    queue_.clear();
    if (!ignoreTips) owner().OnDisconnected();
  }
  std::string RemoteAddr() const override { return open_ ? "127.0.0.1" : ""; }

  std::uint64_t generation() const { return generation_; }
  // A step (its text maybe mutated) handed on: an answer to the oldest request of its event,
  // under that request's id where the text carries the recorded one; a notice as it is.
  session::Delivery Receive(const session::Step& step, std::string text) {
    if (!open_) return session::Delivery::NotAsked;
    if (step.kind == session::Kind::Answer) {
      auto it = pending_.begin();
      while (it != pending_.end() && it->first != step.route) ++it;
      if (it == pending_.end()) return session::Delivery::NotAsked;
      const auto recorded = HeadId(step.payload);
      const auto given = HeadId(text);
      if (recorded && given && given->first == recorded->first) {
        text = "{\"id\":" + std::to_string(it->second) + text.substr(given->second);
        pending_.erase(it);
      }
    }
    queue_.push_back(BodyOf(text));
    return session::Delivery::Applied;
  }
  std::vector<std::string> waiting() const {
    std::vector<std::string> events;
    for (const auto& [event, id] : pending_) events.push_back(event);
    return events;
  }

 private:
  std::uint64_t generation_;
  bool connecting_ = false;
  bool open_ = false;
  std::deque<std::pair<std::string, std::int32_t>> pending_;
  std::deque<Bytes> queue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The screens' part of the session (XGameModel::screens): the way back to the room's home
// noted, everything else shown nowhere.
class Screens final : public ISessionHook {
 public:
  void OnJoin(const XServerData::State&) override {}
  void OnState(const XServerData::State&) override {}
  std::int32_t Leader() const override { return 0; }
  void SetLeader(std::int32_t) override {}
  std::vector<std::string> InitScenePaths(std::int32_t) override { return {}; }
  void OnResult(const XServerData::Result&) override {}
  void WaitPVPMgr() override {}
  void OnReady(const RespGameReady&) override {}
  void ShowNotice(const std::string&) override {}
  void BackMain() override { ++backs; }
  void ShowToast(const std::string&, bool) override {}
  void HideToast() override {}
  void ShowBarrage(std::int32_t, const std::string&) override {}

  int backs = 0;  // the ways back to the room's home
};

constexpr std::int32_t kViewer = 6;
constexpr std::int32_t kStreamer = 5;
constexpr const char* kRoom = "demo-room";
constexpr const char* kReady = "ready for the battle";

// The viewer's client: the battle's scene controller and captain, the live-room world with its
// socket manager, connected (the lobby sign-in sent). Frames of at most 50 ms.
class LiveRoomSession : public session::Adapter {
 public:
  explicit LiveRoomSession(session::Session recorded) : recorded_(std::move(recorded)) {
    probes().Held("gold", [] { return Signed() ? std::optional<std::int64_t>(XUserModel::Ins()->User.gold) : std::nullopt; },
                  {"payload.user.gold"});
    probes().Held("room cards",
                  [] { return Signed() ? std::optional<std::int64_t>(XUserModel::Ins()->User.roomcard) : std::nullopt; },
                  {"payload.user.roomcard"});
    // The session's two cards: the sign-in's first and second rows, the update's first.
    probes().Held("card 11", [] { return Card(11); }, {"payload.props[0].itemn", "payload.prop_update[0].itemn"});
    probes().Held("card 14", [] { return Card(14); }, {"payload.props[1].itemn"});
    probes().Number("wave", [] { return XPlayerFrameModel::Ins() ? std::optional<std::int64_t>(XFrameModel::Wave) : std::nullopt; },
                    {"payload.s.s.w", "payload.f.s.s.w"}, -1, 10);
    probes().List("enemies", [] { return PVPMgr::Ins() ? PVPMgr::Ins()->Enemys.size() : 0; });
    probes().List("pickups", [] { return PVPMgr::Ins() ? PVPMgr::Ins()->Props.size() : 0; });
    probes().List("frame enemies", [] { return Kept([](const auto& f) { return f.s.s.i.size(); }); });
    probes().List("frame pickups", [] { return Kept([](const auto& f) { return f.s.s.p.size(); }); });
    probes().List("frame picks", [] { return Kept([](const auto& f) { return f.s.s.o.size(); }); });
    probes().List("frame buffs", [] { return Kept([](const auto& f) { return f.s.s.b.size(); }); });
    probes().List("frame chicks", [] { return Kept([](const auto& f) { return f.s.c.r.size(); }); });
    probes().List("frame commands", [] { return Kept([](const auto& f) { return f.f.size(); }); });
    probes().List("picked pickups", [] { return XFrameModel::syncPropIds.size(); });
    probes().List("team", [] { return GameData::Roles().size(); });
    probes().List("cards held", [] { return XUserModel::Ins() ? XUserModel::Ins()->Props.size() : 0; });
    probes().List("players", [] { return XUserModel::Ins() ? XUserModel::Ins()->m_players.size() : 0; });
    probes().List("players wanted", [] { return XUserModel::Ins() ? XUserModel::Ins()->m_wantPlays.size() : 0; });
    probes().List("buffs", [] { return XBuffModel::Ins() ? XBuffModel::Ins()->CurBuffData().size() : 0; });
    probes().List("rankings", [] {
      XWorldMgr* w = XWorldMgr::Ins();
      if (!w || !w->gameModel) return std::size_t{0};
      return std::max({w->gameModel->Damage.size(), w->gameModel->Gift.size(), w->gameModel->Barrage.size()});
    });
    probes().List("scene paths", [] {
      XWorldMgr* w = XWorldMgr::Ins();
      return w && w->gameModel ? w->gameModel->ScenePaths.size() : 0;
    });
    probes().List("requests per message", [] { return g_link.requests; });
    probes().List("host requests per message", [this] { return fakehost::ArgumentsOf("NativeProtocol").size() - hostCalls_; });
    probes().State("user", [] {
      const XUserModel* u = XUserModel::Ins();
      return u ? std::to_string(u->UserId) + " " + u->User.nick + " " + std::to_string(u->User.gold) : std::string("none");
    });
    probes().State("battle", [] {
      std::string text = std::to_string(XFrameModel::Wave) + " " + std::to_string(GameData::ChapterLv());
      if (PVPMgr* pvp = PVPMgr::Ins()) text += " " + std::to_string(pvp->Enemys.size());
      return text;
    });
    // The stream's end: the room's end notice took the viewer back to the room's home on the
    // link it came on (a lost link goes back too, its link closed).
    probes().Goal([this] {
      XNetSocketMgr* socket = XNetSocketMgr::Ins();
      return screens_.backs > 0 && socket && socket->Connected();
    });
  }

  ~LiveRoomSession() override {
    if (XGameModel::screens == &screens_) XGameModel::screens = nullptr;
  }

  const session::Session& recorded() const { return recorded_; }

  // The battle and the world, as the viewer's client has them before the stream begins; the
  // world connects, and its lobby sign-in waits for its answer.
  void Begin() {
    screens_.backs = 0;
    XGameModel::screens = &screens_;
    XConfig::SocketID = 0;
    g_link.requests = 0;
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
    XFrameModel::ResetForTesting();
    auto* world = GameObject::Create("World");
    world->AddComponent<XNetSocketMgr>();
    XWorldMgr* mgr = world->AddComponent<XWorldMgr>();

    mgr->userModel->UserId = kViewer;
    mgr->gameModel->CreatorId_ = kStreamer;
    mgr->gameModel->SetRoomId(kRoom);
    Settle();
    mgr->ConnectGame();
    Settle();
  }

  void Start() override {
    g_link.replay = true;
    XNetSocketMgr::SetLinkMaker([](ISocket& owner) { return std::make_unique<ReplayLink>(owner); });
    now_ = 0;
    heldStep_ = nullptr;
    delivered_.clear();
    Begin();
  }
  void Stop() override {
    DestroyWorld();
    Settle();
    XGameModel::screens = nullptr;
    XNetSocketMgr::SetLinkMaker({});
    XFrameModel::ResetForTesting();
    GameData::Roles().clear();
  }
  void Advance(std::int64_t at) override {
    while (now_ < at) {
      const std::int64_t step = std::min<std::int64_t>(50, at - now_);
      now_ += step;
      session::Frame(static_cast<double>(step) / 1000.0);
    }
  }
  session::Delivery Deliver(const session::Step& step, const std::string& payload) override {
    g_link.requests = 0;
    hostCalls_ = fakehost::ArgumentsOf("NativeProtocol").size();
    session::Delivery d = session::Delivery::NotAsked;
    ReplayLink* link = g_link.link;
    // An answer held back past a new connection was asked on the old one: nothing waits there.
    const bool stale = &step == heldStep_ && (!link || link->generation() != heldGeneration_);
    if (link && !stale) d = link->Receive(step, payload);
    delivered_.push_back(&step);
    Settle();
    Alone();
    return d;
  }
  bool Act(const session::Step& step) override {
    if (step.route != kReady) return true;
    XNetSocketMgr* socket = XNetSocketMgr::Ins();
    if (!socket || !socket->Connected()) return false;
    XGameReadyCmd::New()->Send();
    Settle();
    if (g_link.replay) Alone();
    return true;
  }
  // The player's way out of an answer that never came (the sign-in, the ready): leaving the
  // room and entering it again, which connects anew and signs in again; what it asks again
  // before the message that found nothing waiting is answered as the session answered it, so
  // that this message, given again, finds its request.
  void Recover() override {
    ReplayLink* link = g_link.link;
    bool waits = false;
    if (link) {
      for (const std::string& event : link->waiting()) waits = waits || event != XConfig::Socket::Ping;
    }
    if (!waits || !XWorldMgr::Ins() || delivered_.empty()) return;
    const std::string astray = delivered_.back()->route;
    XWorldMgr::Ins()->ConnectGame();
    Settle();
    for (int round = 0; round < 8 && g_link.link; ++round) {
      const session::Step* answer = nullptr;
      for (const std::string& event : g_link.link->waiting()) {
        if (event == astray) return;
        for (const session::Step& s : recorded_.steps) {
          if (s.kind == session::Kind::Answer && s.route == event) {
            answer = &s;
            break;
          }
        }
        if (answer) break;
      }
      if (!answer) return;
      g_link.link->Receive(*answer, answer->payload);
      Settle();
      Alone();
    }
  }
  // A late answer: the viewer left the room (the world released) and came back to it (a new
  // world, connected, its sign-in asked again); the answer of the old connection comes then.
  std::optional<std::vector<std::string>> Replace(session::Replay& replay, std::size_t held) override {
    heldStep_ = &replay.session().steps[held];
    heldGeneration_ = g_link.link ? g_link.link->generation() : 0;
    DestroyWorld();
    Settle();
    Begin();
    Alone();
    // The late answer's run and its control count what follows the replacement alike.
    g_link.requests = 0;
    return std::vector<std::string>{};
  }

  // The world released and every object the stream made gone; the battle's scene controller,
  // its captain and its kept templates stay (made once, while the content was served).
  static void DestroyWorld() {
    XWorldMgr::ReleaseWorld();
    for (GameObject* root : engine::World::ActiveScene().GetRootGameObjects()) {
      if (root->GetComponent<BattleResources>() || root->GetComponent<PVPMgr>() || root->GetComponent<Leader>()) continue;
      engine::World::Destroy(root);
    }
  }
  static bool Signed() { return XUserModel::Ins() && XUserModel::Ins()->User.id != 0; }
  // The count of the first held card of `id`; none while it is not held.
  static std::optional<std::int64_t> Card(std::int32_t id) {
    const XUserModel* u = XUserModel::Ins();
    if (!u || !Signed()) return std::nullopt;
    for (const auto& p : u->Props)
      if (p.itemid == id) return p.itemn;
    return std::nullopt;
  }
  template <class F>
  static std::size_t Kept(F f) {
    const XPlayerFrameModel* v = XPlayerFrameModel::Ins();
    return v && v->m_frame ? f(v->m_frame->f) : 0;
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) session::Frame(0);
  }
  // The scenes the stream loads (the battle's, the room's home) find no content server in the
  // replay and are given up, the content's threads with them: the replay runs on the main
  // thread alone, so that its runs fork from a process of one thread (a fork beside a running
  // thread may take a lock that thread held, and wait for it for ever).
  static void Alone() { engine::ContentSystem::Shutdown(); }

 private:
  session::Session recorded_;
  std::int64_t now_ = 0;
  const session::Step* heldStep_ = nullptr;
  std::uint64_t heldGeneration_ = 0;
  std::size_t hostCalls_ = 0;
  std::vector<const session::Step*> delivered_;
  Screens screens_;
};

// The stream of a room whose battle runs: the sign-in chain answered by the scripted server,
// the viewer's ready, then the notices the server relays.
class LiveRoomSessionTest : public testing::BattleTest, public ::testing::WithParamInterface<std::size_t> {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    content.ServeTemplates({
        {"Monsters/1001", R"({"name": "m1001", "components": [{"type": "XGame.Monster"}]})"},
        {"Props/HP", R"({"name": "bread", "components": [{"type": "XGame.Prop"}]})"},
    });
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1 }\n");
    Table<Config::settings>("records { id: 1 touch_delta: 0.5 }\n");
    Table<Config::item>("records { id: 11 table_name: 'monsters' table_id: 1001 }\n");
    Table<Config::roles>("records { id: 3 } records { id: 4 }\n");
    Table<Config::scenes>("records { id: '1-1' } records { id: '1-2' }\n");
    GameMgr::ResetForTesting();
    StartBattleStore();
    GameBehaviour::Clear();
    SceneMgr::ResetForTesting();
    XFrameModel::ResetForTesting();
    savedDynamicId = XEnv::DynamicEnemyId;
    FakeHost_Reset();
    Norbrix::GameCenterBridge::Initialize();
    FakeHost_Reset();
    // The templates the stream asks for are loaded while the content server runs, and kept.
    auto* resources = GameObject::Create("Battle")->AddComponent<BattleResources>();
    for (GameObject* made : {resources->MonsterIns(1001), resources->PropIns("HP")}) {
      ASSERT_NE(made, nullptr);
      engine::World::Destroy(made);
    }
    // The battle's scene controller and the captain the frames steer.
    PVPMgr* pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    auto* go = GameObject::Create("Leader");
    go->layer = kLeader;
    go->AddComponent<Mover>();
    auto* leader = go->AddComponent<Leader>();
    leader->Init(1);
    pvp->Leader = leader;
    engine::test::RunFrames(1);
  }
  void TearDown() override {
    if (HasFailure() || std::getenv("TREVIK_SESSION_LOG")) {
      for (const auto& line : log.lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
    }
    XNetSocketMgr::SetLinkMaker({});
    g_link = {};
    ::unsetenv("TREVIK_LIVEROOM_SOCKET");
    XEnv::DynamicEnemyId = savedDynamicId;
    XFrameModel::ResetForTesting();
    SceneMgr::ResetForTesting();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }

  static std::string Enemy(std::int64_t id, std::int64_t hp, const std::string& at = "1000:0:4000") {
    return json({{"id", id}, {"cid", 1001}, {"pid", 9}, {"oid", 0}, {"pa", 0}, {"t", 1}, {"p", at},
                 {"s", "1000:1000:1000"}, {"hp", hp}})
        .dump();
  }
  // A relayed state frame's payload: its enemies, pickups, picked ids and commands.
  static json State(std::int32_t wave, const std::string& enemies, const std::string& props = "",
                    const std::string& picked = "") {
    return json::parse(R"({"e": {"a": 100000010}, "s": {"lv": 1, "w": )" + std::to_string(wave) +
                       R"(, "wt": 2.5, "b": [{"type": 1, "time": 3.0, "pid": 9}], "t": 0, "pn": 1, "ql": 2, "id": 0,
                       "p": [)" + props + R"(], "i": [)" + enemies + R"(], "o": [)" + picked +
                       R"(]}, "c": {"hp": 900, "p": "0:0:0", "r": [3]}})");
  }
  static json Notice(const std::string& event, const json& payload) {
    return {{"id", 0}, {"event", event}, {"payload", payload}};
  }

  // Sends the server's messages and waits until the game has received each.
  void SendAll(const std::vector<json>& messages) {
    for (const json& m : messages) {
      const std::size_t before = g_link.received;
      json list = json::array();
      list.push_back({{"json", m}});
      ASSERT_TRUE(peer->Do({{"cmd", "send"}, {"messages", list}}));
      ASSERT_TRUE(FramesUntil([&] { return g_link.received > before; })) << m.dump();
      engine::test::RunFrames(2, 0.05);
    }
  }
  static bool FramesUntil(const std::function<bool()>& done) {
    return engine::test::WaitUntil([&] {
      engine::test::RunFrames(1, 0.05);
      return done();
    });
  }

  session::Session Record() {
    const int port = peer->Expect("listening").value().value("port", 0);
    ::setenv("TREVIK_LIVEROOM_SOCKET", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    const json states = {{"leader", 1}, {"chapter", 1}, {"chapterLv", 1}, {"paths", {"Scenes/battle_1", "Scenes/battle_2"}},
                         {"roomid", kRoom}, {"creator", kStreamer}, {"randomseed", 5}, {"openid", "open-5"}};
    const json user = {{"id", kViewer}, {"nick", "Viv"}, {"avatar", ""}, {"openid", "open-6"}, {"sex", "1"},
                       {"gold", 120}, {"roomcard", 4}, {"gamelv", 2}, {"gameexp", 10}, {"gamecoin", 0}};
    const json ready = {{"idx", 3}, {"s", State(0, Enemy(100000001, 50))}};
    json answers = {
        {"lobby.signin",
         {{"payload",
           {{"user", user},
            {"props", {{{"itemid", 11}, {"itemn", 3}}, {{"itemid", 14}, {"itemn", 1}}}},
            {"infos", {{"gameid", "shooter"}, {"roomid", kRoom}, {"states", states}, {"openid", "open-6"}}},
            {"gameData", {{"items", {{{"id", 11}, {"cardtype", 1}, {"price", 10}, {"cardnum", 1}, {"show", 1}}}},
                          {"gameCfg", {{"limitMonster", 20}, {"limitItem", 10}}}}}}}}},
        {"signin", {{"payload", json::object()}}},
        {"pkgame.back", {{"payload", {{"gamename", "shooter"}, {"state", 1}, {"deskinfo", {{"states", states}}}}}}},
        {"pkgame.ready", {{"payload", ready}}},
    };
    EXPECT_TRUE(peer->Do({{"cmd", "script"}, {"clear", true}, {"answers", answers}}));

    session::Recorder recorder("live room viewer", [] { return static_cast<std::int64_t>(engine::Time::time() * 1000.0); });
    g_link = {};
    g_link.recorder = &recorder;
    XNetSocketMgr::SetLinkMaker([](ISocket& owner) { return std::make_unique<RecordingLink>(owner); });
    LiveRoomSession game({});
    game.Begin();
    EXPECT_TRUE(FramesUntil([] { return g_link.received >= 3; }));  // lobby sign-in, sign-in, back
    recorder.Act(kReady);
    EXPECT_TRUE(game.Act(recorder.session().steps.back()));
    EXPECT_TRUE(FramesUntil([] { return g_link.received >= 4; }));
    engine::test::RunFrames(3, 0.05);

    const std::string e1 = Enemy(100000001, 40), e2 = Enemy(100000002, 60, "-1000:0:5000"), e3 = Enemy(100000003, 30);
    const std::string bread = R"({"id": 200000001, "iid": 1, "pid": 9, "p": "0:0:2000"})";
    auto frame = [](std::int32_t idx, const json& state, const json& cmds) {
      return Notice("f", {{"idx", idx}, {"f", {{"s", state}, {"f", cmds}}}});
    };
    SendAll({
        frame(4, State(0, e1 + "," + e2, bread), json::array()),
        frame(5, State(0, e1 + "," + e2 + "," + e3, bread),
              {{{"c", "e1"}, {"p", {{"p1", json::array()}, {"p2", {0, 100000002, 20}}}}}}),
        Notice("cast.user.update", {{"prop_update", {{{"itemid", 11}, {"itemn", 5}}}},
                                    {"info_update", {{"gold", 110}, {"roomcard", 4}}}}),
        frame(6, State(1, e2 + "," + e3, "", "200000001"), json::array()),
        Notice("barrage", {{"type", 1}, {"msg", "gönder ✓"}, {"lang", ""}}),
        Notice("tips", {{"nick", "Ayşe 👋 Kaya"}, {"itemid", 11}}),
        frame(7, State(1, e3), json::array()),
        Notice("pkgame.result",
               {{"wave", 2}, {"luckyWinner", {{"id", 8001}, {"nick", "Ada"}}},
                {"ranks", {{"gift", {{{"id", 8001}, {"rank", 1}, {"val", 30}, {"nick", "Ada"}, {"avatar", ""}}}},
                           {"damage", json::array()}, {"barrage", json::array()}}}}),
        Notice("pkgame.destroydesk", json::object()),
    });
    g_link.recorder = nullptr;
    game.Stop();
    peer.reset();
    engine::NetThread::Stop();
    return recorder.Take();
  }

  testing::TemplateContent content;
  std::unique_ptr<trevik::test::EventPeer> peer = std::make_unique<trevik::test::EventPeer>("liveroom_server.js");
  engine::test::LogCapture log;
  std::int32_t savedDynamicId = 0;
};

TEST_P(LiveRoomSessionTest, EveryMemberOfEveryMessageOfTheViewersStreamMutatedKeepsWhatMustHold) {
  const session::Session recorded = Record();
  ASSERT_FALSE(HasFailure());
  std::string steps;
  for (const auto& s : recorded.steps) steps += std::string(session::KindName(s.kind)) + " " + s.route + "\n";
  for (const char* kind : {"answer lobby.signin", "answer pkgame.ready", "push f", "push cast.user.update", "push pkgame.result"})
    ASSERT_NE(steps.find(kind), std::string::npos) << kind << " in\n" << steps;
  // The content has done its work (the templates are kept): the replay forks from one thread.
  engine::ContentSystem::Shutdown();
  content.server->Stop();
  content.server.reset();
  LiveRoomSession game(recorded);
  session::Options options;
  options.toEnd = true;
  options.listsToEnd = true;
  options.exceptions = {
      {.route = "lobby.signin",
       .member = "payload.infos.states.roomid",
       .check = "goes on",
       .reason = "A lobby sign-in whose room state names a room other than this one (any other id, none among them) asks "
                 "with the two-button tip whether to move to that room or to quit; the battle of this room is not joined "
                 "again"},
  };
  options.shard = GetParam();
  options.shards = kShares;
  const session::Report report = session::RunSession(game, recorded, options);
  std::fprintf(stderr, "%s\n", report.Summary().c_str());
  EXPECT_TRUE(report.Passed()) << steps << report.Text();
}

INSTANTIATE_TEST_SUITE_P(Shares, LiveRoomSessionTest, ::testing::Range<std::size_t>(0, kShares));

}  // namespace
}  // namespace XGame
