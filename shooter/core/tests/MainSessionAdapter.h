#pragma once
// The shooter's main-server session as the session tests replay it: the loopback main server's
// demo player recorded from the sign-in to a stage's end, with the tables the store loaded in
// front of it as loads, and the adapter that replays it in process (the link in the process,
// the player's sign-in and stage, the game's own retries as the player's way out).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/NetThread.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Scheduler.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/GameConfig.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ProgressRecords.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/GateClient.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/net/TCPClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/core/tests/CoreTestSupport.h"
#include "shooter/messages/Packer.h"
#include "tests/session/Harness.h"
#include "tests/support/Peers.h"

namespace XGame::testing::main_session {

namespace session = trevik::session;
namespace pb = google::protobuf;

inline constexpr const char* kSignIn = "sign in";
inline constexpr const char* kStage = "play stage";

// The replay's gate and main ports: no socket is opened on them.
inline constexpr int kGatePort = 1;
inline constexpr int kMainPort = 2;

inline std::int64_t ClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(engine::Time::UtcNow().time_since_epoch()).count();
}

inline std::string RouteOf(const Bytes& plain) {
  const auto t = Msg::Packer::GetMsgType(plain);
  const std::string name = Msg::MsgType_IsValid(t) ? Msg::MsgType_Name(static_cast<Msg::MsgType>(t)) : "";
  return name.starts_with("The") ? name.substr(3) : name;
}

inline Msg::MsgType TypeOf(const std::string& route) {
  Msg::MsgType type{};
  return Msg::MsgType_Parse("The" + route, &type) ? type : Msg::MsgType{};
}

// While recording: the real transport, whose main-server messages (heartbeats left out) the
// session keeps as answers.
class RecordingLink final : public TCPClient {
 public:
  explicit RecordingLink(session::Recorder& recorder) : recorder_(recorder) {}
  void BeginConnect(const std::string& host, int port) override {
    if (port != GameConfig::GatePort) {
      auto inner = OnMsgReceived;
      OnMsgReceived = [this, inner](const Bytes& plain) {
        Record(plain);
        if (inner) inner(plain);
      };
    }
    TCPClient::BeginConnect(host, port);
  }

 private:
  void Record(const Bytes& plain) {
    const std::string route = RouteOf(plain);
    if (plain.size() < 2 || route == "Beat") return;
    const pb::Descriptor* type = pb::DescriptorPool::generated_pool()->FindMessageTypeByName("Msg." + route);
    if (!type) return;
    recorder_.Add({.kind = session::Kind::Answer,
                   .route = route,
                   .payload = std::string(plain.begin() + 2, plain.end()),
                   .format = session::Format::Protobuf,
                   .type = type});
  }
  session::Recorder& recorder_;
};

// In the replay: a link in the process. A connection opens at its next update; a gate
// question is answered with the replay's main address; what the main server sends is handed
// in by Receive and taken in at the link's next update, as the transport's records are.
class ReplayLink final : public TCPClient {
 public:
  struct Shared {
    ReplayLink* main = nullptr;  // the latest main connection
    std::size_t requests = 0;    // requests sent (heartbeats left out) since the last delivery
  };
  explicit ReplayLink(Shared& shared) : shared_(shared) {}
  ~ReplayLink() override {
    *alive_ = false;
    if (shared_.main == this) shared_.main = nullptr;
  }

  void BeginConnect(const std::string&, int port) override {
    gate_ = port == kGatePort;
    open_ = false;
    events_.clear();
    events_.push_back({Event::Opened, {}});
    if (!gate_) shared_.main = this;
  }
  bool Connected() const override { return open_; }
  bool Unresolved() const override { return false; }
  void Send(std::span<const std::uint8_t> plain) override {
    if (!open_) return;
    if (gate_) {
      const std::string question(plain.begin(), plain.end());
      if (question.starts_with("app_host:")) {
        const std::string answer = "127.0.0.1:" + std::to_string(kMainPort);
        events_.push_back({Event::Frame, Bytes(answer.begin(), answer.end())});
      }
      return;
    }
    if (RouteOf(Bytes(plain.begin(), plain.end())) != "Beat") ++shared_.requests;
  }
  void Update() override {
    const auto alive = alive_;
    while (!events_.empty()) {
      Event e = std::move(events_.front());
      events_.pop_front();
      if (e.kind == Event::Opened) {
        open_ = true;
        if (auto callback = OnResult) callback(true);
      } else if (open_) {
        if (auto callback = OnMsgReceived) callback(e.bytes);
      }
      if (!*alive) return;
    }
  }
  void Disconnect() override {
    const bool held = open_ || !events_.empty();
    open_ = false;
    events_.clear();
    if (!held) return;
    if (auto callback = OnDisconnected) callback();
  }
  std::string RemoteAddr() const override { return open_ ? "127.0.0.1" : ""; }
  int Percent() const override { return 0; }

  void Receive(Bytes plain) { events_.push_back({Event::Frame, std::move(plain)}); }

 private:
  struct Event {
    enum Kind { Opened, Frame } kind;
    Bytes bytes;
  };
  Shared& shared_;
  bool gate_ = false;
  bool open_ = false;
  std::deque<Event> events_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

inline const UserDataModel* User() {
  if (!GameData::MyInfo()) return nullptr;
  return MainContainer::Instance().Resolve<UserDataModel>();
}

// The shooter's core as the session's player runs it.
class MainSession : public session::Adapter {
 public:
  explicit MainSession(std::filesystem::path dir, session::Session recorded = {})
      : dir_(std::move(dir)), recorded_(std::move(recorded)) {
    const auto amount = [](std::int64_t UserDataModel::*member) {
      return [member]() -> std::optional<std::int64_t> {
        const UserDataModel* user = User();
        return user ? std::optional(user->*member) : std::nullopt;
      };
    };
    const auto count = [](int UserDataModel::*member) {
      return [member]() -> std::optional<std::int64_t> {
        const UserDataModel* user = User();
        return user ? std::optional<std::int64_t>(user->*member) : std::nullopt;
      };
    };
    probes().Held("gold", amount(&UserDataModel::gold), {{"PlayerInfoA", "info.Gold"}});
    probes().Held("gems", amount(&UserDataModel::gem), {{"PlayerInfoA", "info.Gem"}});
    probes().Held("power", amount(&UserDataModel::power), {{"PlayerInfoA", "info.Energy"}});
    probes().Held("energy", count(&UserDataModel::energy), {{"PlayerInfoA", "info.Power"}});
    probes().List("captains", [] { return GameData::AllLeader().size(); });
    probes().List("chicks", [] { return GameData::AllMember().size(); });
    probes().List("skins", [] { return GameData::AllSkin().size(); });
    probes().List("equipment", [] { return GameData::AllEquipment().size(); });
    probes().List("jobs", [] { return GameData::AllWorkingInfo().size(); });
    probes().List("activities", [] { return GameData::AllActiveInfo().size(); });
    probes().List("daily quests", [] {
      const auto& q = GameData::DailyQuestInfo();
      return q ? static_cast<std::size_t>(q->questinfos_size()) : 0;
    });
    probes().List("event quests", [] {
      const auto& q = GameData::ActiveQuestInfo();
      return q ? static_cast<std::size_t>(q->questinfos_size()) : 0;
    });
    probes().List("pass levels", [] {
      const auto& bp = GameData::BPInfo();
      return bp ? std::max(bp->ReceiveState.size(), bp->ReceiveVipState.size()) : 0;
    });
    probes().List("squad", [] {
      const UserDataModel* user = User();
      return user ? user->chickenIds.size() : 0;
    });
    probes().List("requests per message", [this] { return links_.requests; });
    probes().State("player", [] { return GameData::LastPlayerId(); });
    probes().Goal([this] { return reported_; });
  }

  // The table store built as at the game's start: the cache folder of the session's data
  // folder (or of `dir`) first, then the shipped tables.
  void BuildStore() { BuildStore(dir_); }
  void BuildStore(const std::filesystem::path& dir) {
    CfgMgr::ResetForTesting();
    CfgMgr::Dependencies deps;
    deps.persistentDataPath = dir.string();
    deps.appVersion = "1.0";
    deps.loadAsset = [shipped = CfgMgr::FolderAssetLoader(CfgMgr::ShippedAssetsFolder())](
                         const std::string& asset) -> std::optional<std::string> {
      return shipped(asset);
    };
    CfgMgr::SetDependencies(std::move(deps));
    CfgMgr::Build();
  }

  // A fresh engine, player store and table store (the shipped tables),
  // the link that `maker` makes, the login scene with the gate and the main client.
  void Fresh(TCPClient::Maker maker) {
    engine::test::ResetEngine();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Settings::application().persistentDataPath = dir_.string();
    engine::Prefs::Load(dir_.string());
    CfgMgr::ResetForTesting();
    GameData::ResetForTesting();
    SoundHelper::ResetForTesting();
    StatisticalHelper::ResetForTesting();
    MainContainer::ResetForTesting();
    BuildStore();
    TCPClient::SetMaker(std::move(maker));
    engine::World::SetActiveScene(engine::World::CreateScene(MainClient::kLoginScene));
    engine::GameObject::Create("GateClient")->AddComponent<GateClient>();
    engine::GameObject::Create("MainClient")->AddComponent<MainClient>();
    reported_ = false;
    session::Frame(0);
  }

  void Start() override {
    now_ = recorded_.steps.front().at;
    engine::Time::SetUtcClock([this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(now_)); });
    GameConfig::GateHost = "127.0.0.1";
    GameConfig::GatePort = kGatePort;
    links_ = {};
    Fresh([this] { return std::make_unique<ReplayLink>(links_); });
  }
  void Stop() override {
    if (MainClient* client = MainClient::Ins()) client->EndSession();
    engine::World::DestroyAll();
    engine::Scheduler::DestroyAllFrames();
    XSdkMgr::EndSession();
    TCPClient::SetMaker({});
    MainContainer::ResetForTesting();
    GameData::ResetForTesting();
    CfgMgr::ResetForTesting();
    GameConfig::MainHost.clear();
    GameConfig::GateHost.clear();
    engine::Time::SetUtcClock({});
    std::filesystem::remove_all(dir_);
  }
  void Advance(std::int64_t at) override {
    while (now_ < at) {
      const std::int64_t step = std::min<std::int64_t>(100, at - now_);
      now_ += step;
      session::Frame(static_cast<double>(step) / 1000.0);
    }
  }
  session::Delivery Deliver(const session::Step& step, const std::string& payload) override {
    links_.requests = 0;
    if (step.kind == session::Kind::Load) {
      // A table as the store takes one the server sends.
      CfgMgr::SaveTable(step.route, payload);
      Settle();
      return session::Delivery::Applied;
    }
    MainClient* client = MainClient::Ins();
    if (!client || !links_.main || !links_.main->Connected()) return session::Delivery::NotAsked;
    const session::Delivery d =
        client->Waiting(TypeOf(step.route)) ? session::Delivery::Applied : session::Delivery::NotAsked;
    if (d == session::Delivery::NotAsked) awaited_ = step.route;
    Bytes plain(2);
    const auto t = static_cast<std::uint16_t>(TypeOf(step.route));
    plain[0] = static_cast<std::uint8_t>(t & 0xff);
    plain[1] = static_cast<std::uint8_t>(t >> 8);
    plain.insert(plain.end(), payload.begin(), payload.end());
    links_.main->Receive(std::move(plain));
    Settle();
    return d;
  }
  bool Act(const session::Step& step) override {
    MainClient* client = MainClient::Ins();
    if (!client) return false;
    if (step.route == kSignIn) {
      client->ReConnect(false);
    } else if (step.route == kStage) {
      if (!client->Connected() || client->SigningIn()) return false;
      stage_ = engine::StartRoutine(PlayStage(*client));
    }
    Settle();
    return true;
  }
  // The game's own retries (the next try of the sign-in a second later) with each request
  // that waits answered as the session answered it the first time, until the message that
  // found nothing waiting is asked for; a battle start the server refused is tapped again.
  void Recover() override {
    MainClient* client = MainClient::Ins();
    const Msg::MsgType awaited = TypeOf(awaited_);
    const auto stage = std::ranges::find(recorded_.steps, std::string(kStage), &session::Step::route);
    const bool ofTheStage =
        std::any_of(stage, recorded_.steps.end(), [this](const session::Step& s) { return s.route == awaited_; });
    for (int round = 0; client && round < 20 && !client->Waiting(awaited); ++round) {
      if (ofTheStage && !client->SigningIn() && !AnyWaiting() && !stage_.IsRunning() && !reported_) {
        stage_ = engine::StartRoutine(PlayStage(*client));
        Settle();
        continue;
      }
      Advance(now_ + 1100);
      AnswerWaiting(awaited);
    }
  }
  // An answer held back while the link was lost and the player signed in again: it comes on
  // the new link, after the new sign-in and its first sets.
  std::optional<std::vector<std::string>> Replace(session::Replay&, std::size_t) override {
    MainClient* client = MainClient::Ins();
    if (!client) return std::nullopt;
    client->Disconnect();
    Settle();
    client->ReConnect(false);
    for (int round = 0; round < 40 && (client->SigningIn() || AnyWaiting()); ++round) {
      Advance(now_ + 1100);
      AnswerWaiting();
    }
    return std::vector<std::string>{};
  }

  // The battle as the login scene starts it and the battle's end reports it: the battle
  // start, the scene's setting, the report of a won stage.
  engine::Routine PlayStage(MainClient& client) {
    auto fight = client.IFight(false, 0);
    const auto started = co_await fight;
    if (!Succeeded(started)) co_return;
    auto setting = client.ISceneSetting("Scenes/level_1", 0);
    co_await setting;
    auto report = client.IFinishFight(true, GameData::Chapter(), GameData::ChapterLv(), "1,2", 0, {}, {}, {});
    const auto reported = co_await report;
    reported_ = reported.answered;
  }

  // Recording: `tables` as the store loaded them, then the sign-in and the stage, over the
  // demo server's gate (at `gatePort`) and main server.
  session::Session Record(int gatePort, const std::vector<std::string>& tables) {
    session::Recorder recorder("shooter main server", ClockMs);
    engine::Time::SetUtcClock({});
    GameConfig::GateHost = "127.0.0.1";
    GameConfig::GatePort = gatePort;
    Fresh([&recorder] { return std::make_unique<RecordingLink>(recorder); });
    for (const std::string& name : tables) {
      const auto table = CfgMgr::GetTableByName("Config." + name);
      recorder.Add({.kind = session::Kind::Load,
                    .route = name,
                    .payload = table->SerializeAsString(),
                    .format = session::Format::Protobuf,
                    .type = table->GetDescriptor()});
    }
    MainClient* client = MainClient::Ins();
    recorder.Act(kSignIn);
    EXPECT_TRUE(Act(recorder.session().steps.back()));
    EXPECT_TRUE(Pump([&] { return !client->SigningIn() && GameData::BPInfo() && GameData::AdPromotionInfo(); }))
        << "signed in";
    recorder.Act(kStage);
    EXPECT_TRUE(Act(recorder.session().steps.back()));
    EXPECT_TRUE(Pump([&] { return reported_; })) << "stage reported";
    Stop();
    return recorder.Take();
  }

  const session::Session& recorded() const { return recorded_; }
  const std::filesystem::path& dir() const { return dir_; }

 protected:
  static void Settle() {
    for (int i = 0; i < 4; ++i) session::Frame(0);
  }
  static bool Pump(const std::function<bool()>& done) {
    return engine::test::WaitUntil([&] {
      engine::test::RunFrames(1, 0.0);
      return done();
    });
  }
  bool AnyWaiting() const {
    MainClient* client = MainClient::Ins();
    if (!client) return false;
    for (const session::Step& s : recorded_.steps)
      if (s.kind == session::Kind::Answer && client->Waiting(TypeOf(s.route))) return true;
    return false;
  }
  void AnswerWaiting(Msg::MsgType spared = Msg::MsgType{}) {
    MainClient* client = MainClient::Ins();
    if (!client) return;
    std::vector<std::string> done;
    for (const session::Step& s : recorded_.steps) {
      if (s.kind != session::Kind::Answer || std::ranges::find(done, s.route) != done.end()) continue;
      if (!client->Waiting(TypeOf(s.route)) || (spared != Msg::MsgType{} && TypeOf(s.route) == spared)) continue;
      done.push_back(s.route);
      Deliver(s, s.payload);
    }
  }

  std::filesystem::path dir_;
  session::Session recorded_;
  ReplayLink::Shared links_;
  engine::RoutineHandle stage_;
  bool reported_ = false;
  std::string awaited_;  // the route of the last message that found nothing waiting
  std::int64_t now_ = 0;
};

// The session recorded once from the loopback demo server over the real link: `tables` as the
// store loaded them, then the sign-in and the stage.
inline session::Session Record(const std::filesystem::path& dir, const std::vector<std::string>& tables) {
  trevik::test::EventPeer server("shooter_main_server.js",
                                 {"--key", kTestKeyHex, "--schema", TREVIK_MESSAGES_DIR, "--gate", "--demo"});
  const auto ports = server.Expect("ports");
  EXPECT_TRUE(ports);
  if (!ports) return {};
  MainSession recording(dir);
  session::Session recorded = recording.Record(ports->value("gate", 0), tables);
  engine::NetThread::Stop();
  return recorded;
}

}  // namespace XGame::testing::main_session
