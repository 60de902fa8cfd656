#pragma once
// A family-A table's session for the session mutation harness (tests/session/Harness.h): the
// game's start-up (the host's answers, the sign-in), the table, the viewer's bet, the round's
// reveal and payout, the history and the next bet phase, recorded once from the family-A test
// server (tests/peers/fama_server.js) and replayed in process. The server's top lists carry a
// player with an avatar picture: player A's from the sign-in on, player B's from the next bet
// phase on, in the same row of the side panel; each picture download is a step of its own.
//
// The game's transfers go through Request::settings().send. While recording they reach the
// server through the engine's HTTP client, each answer kept with its endpoint ("user/ping"); in
// the replay there is no socket: each request waits by endpoint, and a step of the session ends
// the oldest waiting request of its endpoint as the HTTP client ends a transfer, with the
// recorded body (a picture's bytes, which are not mutated; a picture step can come late). The
// host's answers reach the game through the stand-in host bridge.
//
//   TableSession session(fa::GameKind::Dice, qel::dice::Wire, recorded);  // or {} to record
//   session::Report report = session::RunSession(session, recorded, TableOptions());

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "betting_a/common/AudioModel.h"
#include "engine/audio/AudioSource.h"
#include "betting_a/common/CardBet.h"
#include "betting_a/common/CardItem.h"
#include "betting_a/common/Data.h"
#include "betting_a/common/Env.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/Heartbeat.h"
#include "betting_a/common/LocaleManager.h"
#include "betting_a/common/Main.h"
#include "betting_a/common/PhaseModel.h"
#include "betting_a/common/Request.h"
#include "betting_a/common/UiManager.h"
#include "betting_a/common/tests/FakeContent.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/NetThread.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/Scheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/List.h"
#include "engine/ui/Root.h"
#include "engine/ui/TestSupport.h"
#include "engine/ui/Widgets.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "tests/session/Harness.h"
#include "tests/support/Peers.h"

namespace fama_test {

namespace fa = qel::betting_a;
namespace session = trevik::session;

// The game's transfers: recorded from the server, or waiting by endpoint for the session's
// answers.
struct TableLink {
  bool replay = false;
  session::Recorder* recorder = nullptr;
  std::string api;  // the game's API folder ("/teenpatti_api/"): an endpoint is what follows it
  struct Pending {
    std::string route;
    engine::HttpClient::Callback callback;
    bool held = false;  // the request of an answer held back: only that answer ends it
  };
  std::deque<Pending> pending;
  std::size_t requests = 0;  // requests made since the last message
  std::size_t inFlight = 0;  // while recording: requests sent and not answered

  std::string RouteOf(const std::string& url) const {
    const auto at = url.find(api);
    return at == std::string::npos ? url : url.substr(at + api.size());
  }
  engine::HttpHandle Send(engine::HttpRequest request, engine::HttpClient::Callback callback) {
    ++requests;
    std::string route = RouteOf(request.url);
    const bool picture = request.method != "POST";
    if (!replay) {
      ++inFlight;
      return engine::HttpClient::Send(std::move(request), [this, route, picture, callback = std::move(callback)](
                                                              const engine::HttpResponse& r) {
        --inFlight;
        if (recorder && r.Succeeded() && picture)
          recorder->Add({.kind = session::Kind::Picture, .route = route, .payload = r.body, .format = session::Format::None});
        else if (recorder && r.Succeeded())
          recorder->Json(session::Kind::Answer, route, r.body);
        callback(r);
      });
    }
    pending.push_back({std::move(route), std::move(callback)});
    return {};
  }
  // The oldest waiting request of `route` is the one whose answer is held back: later answers
  // of the route end the requests after it, as the server answers each request of its own.
  bool Hold(const std::string& route) {
    for (auto& p : pending) {
      if (p.route != route || p.held) continue;
      p.held = true;
      return true;
    }
    return false;
  }
  // The request of `route` whose answer is held back, taken out of the waiting ones.
  std::optional<Pending> TakeHeld(const std::string& route) {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->route != route || !it->held) continue;
      Pending p = std::move(*it);
      pending.erase(it);
      return p;
    }
    return std::nullopt;
  }
  // Ends the oldest waiting request of `route` (with `held`, the one whose answer was held back).
  session::Delivery Answer(const std::string& route, const std::string& body, bool held = false) {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->route != route || it->held != held) continue;
      engine::HttpClient::Callback callback = std::move(it->callback);
      pending.erase(it);
      engine::HttpResponse response;
      response.outcome = engine::HttpOutcome::Completed;
      response.status = 200;
      response.statusMessage = "OK";
      response.body = body;
      callback(response);
      return session::Delivery::Applied;
    }
    return session::Delivery::NotAsked;
  }
};

inline TableLink& LinkOfTable() {
  static TableLink link;
  return link;
}

// The entry scene's components for a game made by the test.
class SessionMain : public fa::Main {
 public:
  static inline fa::Game* current = nullptr;
  fa::Game& game() override { return *current; }
};
class SessionAudio : public fa::GameAudioModel {
 public:
  SessionAudio() {
    homePath = "Entry/home";
    betPath = "Entry/bet";
    winPath = "Entry/win";
    ownPath = "Entry/own";
  }
  fa::Game& game() override { return *SessionMain::current; }
};

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The host's answers of a table's start-up and of the links the player opens.
inline const std::map<std::string, std::string>& HostAnswers() {
  static const std::map<std::string, std::string> answers = {
      {"getCode", R"({"code":"session-code","openId":"o1"})"},
      {"getGameConfigs", R"({"env":"2","language":"en-US"})"},
      {"getGameAudioRoomInfo", R"({"roomId":"room-1","LiveModelType":"0"})"},
      {"myGameRoomState", "{}"},
      {"gameRoomState", "{}"},
      {"clearScreen", "{}"},
      {"setRoomScrollEnable", "{}"},
      {"dismissLoading", R"({"result":true})"},
      {"openWallet", R"({"result":false})"},
      {"openUrl", R"({"result":true})"},
  };
  return answers;
}

constexpr const char* kBetAction = "bet on area 2";

class TableSession : public session::Adapter {
 public:
  TableSession(fa::GameKind kind, void (*wire)(fa::Game&), session::Session recorded, int port = 9)
      : kind_(kind), wire_(wire), recorded_(std::move(recorded)), port_(port) {
    probes().Held("silver", [this] { return Silver(); }, {"data.userInfo.silverCoin", {"openWallet", "silver"}});
    probes().List("requests per message", [] { return LinkOfTable().requests; });
    probes().List("chips of a bet area", [this] { return LargestPile(); });
    probes().List("chips to show", [this] { return game_ ? Data().betList.size() : 0; });
    probes().List("top 5", [this] { return game_ ? Data().top5UserList.size() : 0; });
    probes().List("history", [this] {
      if (!game_) return std::size_t{0};
      auto& p = game_->Instance<fa::PhaseModel>();
      return std::max({p.history ? p.history->size() : 0, p.diceHistory ? p.diceHistory->size() : 0, Data().history.size()});
    });
    probes().List("bet areas", [this] { return game_ ? Data().posStat.size() : 0; });
    probes().List("timers", [this] { return game_ ? game_->heartbeat().count() : 0; });
    probes().Number("phase", [this] { return Phase(); }, {"data.phase"}, 1, 3);
    probes().State("round", [this] { return Round(); });
    probes().State("pictures", [this] { return Pictures(); });
    probes().Goal([this] { return game_ && Data().phase == 1 && phasesSeen_ >= 3; });
  }
  ~TableSession() override {
    if (game_) Stop();
  }

  // The game made and started as the host's scene starts it; `replay` chooses the link's side.
  void Launch(bool replay) {
    engine::test::ResetEngine();
    engine::ui::Toolkit::Reset();
    engine::ui::Stage::Instance().SetSize(1080, 1920);
    dir_ = std::filesystem::temp_directory_path() / ("fama-session-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Settings::application().persistentDataPath = dir_.string();
    folderOf_ = ::getpid();
    engine::Prefs::Load(dir_.string());
    FakeHost_Reset();
    Norbrix::GameCenterBridge::Initialize();
    Norbrix::GameCenterBridge::ClearContext();
    FakeHost_Reset();
    answered_.clear();
    seenPhase_ = -1;
    heldStep_ = nullptr;
    phasesSeen_ = 0;

    fa::Env::settings().scheme = "http";
    fa::Env::settings().productionHost = fa::Env::settings().stagingHost = "127.0.0.1:" + std::to_string(port_);
    TableLink& link = LinkOfTable();
    link.replay = replay;
    link.requests = 0;
    link.pending.clear();
    link.api = fa::Profile::For(kind_).apiPath;
    fa::Request::settings().send = [](engine::HttpRequest r, engine::HttpClient::Callback c) {
      return LinkOfTable().Send(std::move(r), std::move(c));
    };

    game_ = std::make_unique<fa::Game>(fa::Profile::For(kind_));
    wire_(*game_);
    SessionMain::current = game_.get();
    auto content = std::make_unique<FakeContent>();
    const fa::Profile& p = game_->profile();
    const std::filesystem::path source(TREVIK_SOURCE_DIR);
    const std::string folder = p.name + "_main";
    content->AddText(p.name, ReadText(source / "betting_a" / p.name / "assets" / (p.name + ".json")));
    content->AddText(p.assetName("version"), "1.0.7");
    // The demo's texts stand for every language's table (a host without a language asks for
    // the game's default one).
    const std::string texts = ReadText(source / "tools/hostsim/demo/games" / p.name / folder / "translate.en.json");
    for (const std::string& locale : fa::LocaleManager::supportLan) content->AddText(p.assetName("translate." + locale), texts);
    content->AddClip(p.assetName("drop_card"));
    content->AddClip(p.assetName("score2"));
    content->AddClip(p.assetName(p.ownEffectClip));
    content->AddClip(p.assetName(p.musicClip));
    content->labels[p.preloadLabel()] = {{p.name, fa::AssetKind::Text}, {p.assetName("drop_card"), fa::AssetKind::Other}};
    game_->SetContentSource(std::move(content));

    entry_ = engine::GameObject::Create("Entry");
    for (const char* name : {"home", "bet", "win", "own"})
      engine::GameObject::Create(name, entry_)->AddComponent<engine::AudioSource>();
    entry_->AddComponent<SessionAudio>();
    entry_->AddComponent<SessionMain>();
  }

  // --- the harness's side

  void Start() override {
    now_ = 0;  // the engine's clock at the launch, as the recording's was
    engine::Time::SetUtcClock([this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(now_)); });
    Launch(true);
    Settle();
  }
  void Stop() override {
    if (game_) {
      game_->frame().GameReleaseHandler();
      game_.reset();
    }
    SessionMain::current = nullptr;
    entry_ = nullptr;
    engine::World::DestroyAll();
    engine::Scheduler::DestroyAllFrames();
    engine::ui::Toolkit::Reset();
    engine::Time::SetUtcClock({});
    fa::Env::settings() = fa::EnvSettings{};
    LinkOfTable().pending.clear();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Advance(std::int64_t at) override {
    OwnFolder();
    while (now_ < at) {
      const std::int64_t step = std::min<std::int64_t>(100, at - now_);
      now_ += step;
      session::Frame(static_cast<double>(step) / 1000.0);
      Note();
    }
  }
  session::Delivery Deliver(const session::Step& step, const std::string& payload) override {
    OwnFolder();
    LinkOfTable().requests = 0;
    session::Delivery d = session::Delivery::NotAsked;
    if (step.kind == session::Kind::Host) {
      d = AnswerHost(step.route, payload);
    } else if (&step == heldStep_) {
      // The held answer ends the request it was the answer to.
      heldStep_ = nullptr;
      d = LinkOfTable().Answer(step.route, payload, true);
    } else {
      AwaitRequest(step.route);
      d = LinkOfTable().Answer(step.route, payload);
      // A picture of an address that no top player has any more (the member that named it
      // was changed) is rightly never asked for: the session goes on without it.
      if (d == session::Delivery::NotAsked && step.kind == session::Kind::Picture && !Names(step.route))
        d = session::Delivery::Applied;
    }
    Settle();
    return d;
  }
  bool Act(const session::Step& step) override {
    OwnFolder();
    if (step.route != kBetAction) return true;
    fa::CardItem* area = game_ && TableShown() ? game_->Instance<fa::CardBet>().Area(2) : nullptr;
    if (!area) return false;
    const std::size_t before = LinkOfTable().requests;
    const bool tapped = static_cast<bool>(engine::test::Tap(area));
    Settle();
    // The game may rightly refuse the bet (no bet phase, no money): then nothing is asked.
    return tapped && LinkOfTable().requests > before;
  }
  // The player's way out: the game's own retries (the poll each second, a new sign-in with
  // the host's code asked again) run; a host request the session asked fewer times gets the
  // session's answer. The refused answer itself the harness delivers again.
  void Recover() override {
    for (int round = 0; round < 8; ++round) {
      Advance(now_ + 200);
      std::map<std::string, std::size_t> asked, inSession;
      for (const auto& args : fakehost::ArgumentsOf("NativeProtocol")) ++asked[args.substr(0, args.find('|'))];
      for (const session::Step& s : recorded_.steps)
        if (s.kind == session::Kind::Host) ++inSession[s.route];
      for (const session::Step& s : recorded_.steps)
        if (s.kind == session::Kind::Host && asked[s.route] > inSession[s.route]) AnswerHost(s.route, s.payload);
      Settle();
      if (!LinkOfTable().pending.empty()) return;
    }
  }
  // A poll's answer that comes after the phase it was asked in has moved on, a bet's after its
  // round has, a top player's picture after the row that asked for it shows another player (or,
  // when none comes, after the game quit and another started).
  std::optional<std::vector<std::string>> Replace(session::Replay& replay, std::size_t held) override {
    const std::string& route = replay.session().steps[held].route;
    if (replay.session().steps[held].kind == session::Kind::Picture) {
      AwaitRequest(route);
      if (!LinkOfTable().Hold(route)) return std::nullopt;
      heldStep_ = &replay.session().steps[held];
      while (replay.next() < replay.session().steps.size()) {
        replay.Step();
        if (!Asks(route)) return std::vector<std::string>{"pictures"};
      }
      // No later step shows another player in its row: the game quits and another starts, the
      // download still under way; nothing of the new game changes when it ends.
      std::optional<TableLink::Pending> kept = LinkOfTable().TakeHeld(route);
      if (!kept) return std::nullopt;
      const session::Step* heldStep = heldStep_;
      Stop();
      Start();
      LinkOfTable().pending.push_back(std::move(*kept));
      heldStep_ = heldStep;
      return std::vector<std::string>{};
    }
    if (route != "user/bet" && route != "user/ping") return std::nullopt;
    AwaitRequest(route);
    if (!LinkOfTable().Hold(route)) return std::nullopt;
    heldStep_ = &replay.session().steps[held];
    // A poll's state is its phase; a bet's is its round (the stake counts in the round's reveal
    // and payout): the next round's bet phase replaces it.
    const bool bet = route == "user/bet";
    std::int32_t phase = game_ ? Data().phase : -1;
    while (replay.next() < replay.session().steps.size()) {
      replay.Step();
      if (!game_ || Data().phase < 1 || Data().phase == phase) continue;
      phase = Data().phase;
      if (!bet || phase == 1) return std::vector<std::string>{"round"};
    }
    return std::nullopt;
  }

  // A run forked from the kept state keeps the game's files (the picture cache) in a folder of
  // its own: a picture another run downloaded and stored is not found there instead of asked.
  void OwnFolder() {
    if (folderOf_ == ::getpid()) return;
    folderOf_ = ::getpid();
    const std::filesystem::path own = dir_ / ("run-" + std::to_string(folderOf_));
    std::filesystem::create_directories(own);
    engine::Settings::application().persistentDataPath = own.string();
  }

  // A request the game made later here than in the recording (the frames of a replay end
  // elsewhere than the recording's; a way out moved the clock on): up to a second and a half of
  // frames until one of `route` waits (the poll asks each second).
  void AwaitRequest(const std::string& route) {
    auto waits = [&] {
      for (const auto& p : LinkOfTable().pending)
        if (p.route == route) return true;
      return false;
    };
    for (int i = 0; i < 150 && !waits(); ++i) {
      now_ += 10;
      session::Frame(0.01);
      Note();
    }
  }

  // --- what a recording and the probes read

  fa::Game* game() const { return game_.get(); }
  fa::Data& Data() const { return game_->Instance<fa::Data>(); }
  bool TableShown() const {
    if (!game_) return false;
    auto view = game_->Instance<fa::UiManager>().CurrentView();
    return view && view->onStage();
  }
  std::optional<std::int64_t> Silver() const {
    if (!game_ || !game_->global().model.userInfo) return std::nullopt;
    return game_->global().model.userInfo->silverCoin;
  }
  std::size_t Chips() const {
    if (!game_) return 0;
    std::size_t n = 0;
    for (const auto& [pos, pile] : game_->Instance<fa::CardBet>().bets) n += pile.size();
    return n;
  }
  std::size_t LargestPile() const {
    if (!game_) return 0;
    std::size_t n = 0;
    for (const auto& [pos, pile] : game_->Instance<fa::CardBet>().bets) n = std::max(n, pile.size());
    return n;
  }
  std::optional<std::int64_t> Phase() const {
    if (!game_ || Data().phase < 1) return std::nullopt;
    return Data().phase;
  }
  // The avatar loaders of the side panel's top players, each with its address and what it shows
  // (a picture by its size: each player's has a size of its own).
  std::vector<engine::ui::Loader*> Avatars() const {
    std::vector<engine::ui::Loader*> out;
    engine::ui::List* list = game_ ? game_->Instance<fa::CardBet>().top5List() : nullptr;
    std::function<void(const engine::ui::Node&)> walk = [&](const engine::ui::Node& node) {
      const auto* container = dynamic_cast<const engine::ui::Component*>(&node);
      if (!container) return;
      for (const auto& child : container->children()) {
        if (auto* loader = dynamic_cast<engine::ui::Loader*>(child.get())) out.push_back(loader);
        walk(*child);
      }
    };
    if (list) walk(*list);
    return out;
  }
  std::string Pictures() const {
    std::string s;
    for (const engine::ui::Loader* loader : Avatars()) {
      if (loader->url().empty()) continue;
      s += " " + loader->url() + ":";
      if (const auto t = loader->texture()) {
        s += std::to_string(t->width) + "x" + std::to_string(t->height);
      } else {
        s += loader->loading() ? "loading" : loader->loadFailed() ? "failed" : "none";
      }
    }
    return s;
  }
  // Whether a top player the game keeps (shown or to be shown) has the picture at `url`.
  bool Names(const std::string& url) const {
    if (!game_) return false;
    for (const auto* list : {&Data().top5UserList, &Data().lastTop5UserList})
      for (const auto& player : *list)
        if (player.avatar == url) return true;
    return false;
  }
  // Whether a row of the side panel still asks for the picture at `url`.
  bool Asks(const std::string& url) const {
    for (const engine::ui::Loader* loader : Avatars())
      if (loader->url() == url) return true;
    return false;
  }
  std::string Round() const {
    if (!game_) return "none";
    std::string s = std::to_string(Data().phase);
    for (const auto& [pos, pile] : game_->Instance<fa::CardBet>().bets) s += " " + std::to_string(pos) + ":" + std::to_string(pile.size());
    return s;
  }
  // The phases the game has been in, counted as they change (the round's bet, reveal, payout
  // and the next bet phase make 4).
  void Note() {
    if (!game_ || Data().phase < 1 || Data().phase == seenPhase_) return;
    seenPhase_ = Data().phase;
    ++phasesSeen_;
  }
  int phasesSeen() const { return phasesSeen_; }

  // Frames without moving the clock, for what the game takes in a frame later.
  void Settle() {
    for (int i = 0; i < 4; ++i) session::Frame(0);
    Note();
  }
  // The next host request of `method` not answered yet gets `payload`.
  session::Delivery AnswerHost(const std::string& method, const std::string& payload) {
    std::vector<std::string> names;
    for (const auto& args : fakehost::ArgumentsOf("NativeProtocol")) {
      const auto a = args.find('|'), b = args.find('|', a + 1);
      if (args.substr(0, a) == method) names.push_back(args.substr(a + 1, b - a - 1));
    }
    std::size_t& answered = answered_[method];
    if (names.size() <= answered) return session::Delivery::NotAsked;
    FakeGameCenter_FireNativeProtocolCallback(names[answered++].c_str(), payload.c_str());
    return session::Delivery::Applied;
  }
  // While recording: every host request not answered yet gets its answer, kept as a host step.
  void AnswerHostRecorded(session::Recorder& recorder) {
    std::map<std::string, std::size_t> seen;
    for (const auto& args : fakehost::ArgumentsOf("NativeProtocol")) {
      const auto a = args.find('|'), b = args.find('|', a + 1);
      const std::string method = args.substr(0, a);
      const std::size_t n = seen[method]++;
      if (n < answered_[method]) continue;
      ++answered_[method];
      auto it = HostAnswers().find(method);
      if (it == HostAnswers().end()) continue;
      recorder.Json(session::Kind::Host, method, it->second);
      FakeGameCenter_FireNativeProtocolCallback(args.substr(a + 1, b - a - 1).c_str(), it->second.c_str());
    }
  }

 private:
  fa::GameKind kind_;
  void (*wire_)(fa::Game&);
  session::Session recorded_;
  int port_;
  std::unique_ptr<fa::Game> game_;
  engine::GameObject* entry_ = nullptr;
  std::filesystem::path dir_;
  std::map<std::string, std::size_t> answered_;
  std::int64_t now_ = 0;
  std::int32_t seenPhase_ = -1;
  int phasesSeen_ = 0;
  const session::Step* heldStep_ = nullptr;  // the step whose answer is held back (Replace)
  pid_t folderOf_ = 0;                       // the process whose folder the game's files go to
};

// The session's clock while recording: the engine's frame time in milliseconds.
inline std::int64_t TableClock() { return std::llround(engine::Time::realtimeSinceStartup() * 1000.0); }

// Records a round of `kind` from the family-A test server: the start-up and sign-in, the
// viewer's bet on area 2 in the bet phase, the reveal, the payout and the next bet phase.
inline session::Session RecordTable(fa::GameKind kind, void (*wire)(fa::Game&), const std::string& name) {
  trevik::test::PeerProcess peer("fama_server.js",
                                 {"--round-clock", "0.15", "--bet", "20", "--reveal", "10", "--reward", "18", "--pictures"});
  auto listening = peer.Next(engine::test::kEventDeadline);
  EXPECT_TRUE(listening && listening->contains("http")) << "fama_server.js did not start";
  if (!listening || !listening->contains("http")) return {};
  session::Recorder recorder(name, TableClock);
  TableSession game(kind, wire, {}, listening->at("http").get<int>());
  LinkOfTable().recorder = &recorder;
  game.Launch(false);
  auto live = [&](const std::function<bool()>& done) {
    return engine::test::WaitUntil(
        [&] {
          game.AnswerHostRecorded(recorder);
          while (peer.Poll()) {
          }
          return done();
        },
        [&, delta = engine::test::RealTimeDelta()]() mutable {
          engine::PlayerLoop::RunFrame(delta());
          game.Note();
        });
  };
  EXPECT_TRUE(live([&] { return game.TableShown() && game.Data().phase == 1 && LinkOfTable().inFlight == 0; }))
      << "the table in the bet phase";
  recorder.Act(kBetAction);
  EXPECT_TRUE(game.Act(recorder.session().steps.back())) << "the bet";
  EXPECT_TRUE(live([&] { return game.Chips() > 0 && LinkOfTable().inFlight == 0; })) << "the bet laid";
  for (const std::int32_t next : {2, 3, 1})
    EXPECT_TRUE(live([&] { return game.Data().phase == next; })) << "phase " << next;
  EXPECT_TRUE(live([&] { return LinkOfTable().inFlight == 0; }));
  LinkOfTable().recorder = nullptr;
  game.Stop();
  engine::NetThread::Stop();
  return recorder.Take();
}

// The options of a table's session: each run to the round's end, its lists checked there, and
// what the family's error table prescribes.
inline session::Options TableOptions() {
  session::Options options;
  options.toEnd = true;
  options.listsToEnd = true;
  options.exceptions = {
      {.check = "screen",
       .reason = "the error table's codes -1 (a time-out: also every transfer that failed and every answer that is no "
                 "envelope) and -10 (an empty answer) show their dialog \"Network Error:\" with the code itself",
       .what = "*Network Error:-1*"},
  };
  return options;
}

// The recorded session holds each of `kinds` ("answer user/bet") and both top players' picture
// downloads, then runs through the harness with `options`; its summary goes to standard error,
// its findings to the test's failure.
inline void ExpectTableHolds(TableSession& game, const session::Session& recorded, const session::Options& options,
                             std::initializer_list<const char*> kinds) {
  std::string steps;
  for (const auto& s : recorded.steps) {
    steps += std::string(session::KindName(s.kind)) + " " + s.route;
    // A poll's phase and the time left in it, to read a report by.
    if (s.route == "user/ping") {
      const std::optional<fa::Json> doc = engine::ParseJson<fa::Json>(s.payload);
      const fa::Json* data = doc && doc->contains("data") ? &doc->at("data") : nullptr;
      if (data && data->is_object() && data->contains("phase") && data->contains("nextTime") && doc->contains("serverTime"))
        steps += " (phase " + engine::WriteJson(data->at("phase")) + ", " +
                 std::to_string(engine::JsonInteger<std::int64_t>(data->at("nextTime")).value_or(0) -
                                engine::JsonInteger<std::int64_t>(doc->at("serverTime")).value_or(0)) +
                 " ms left)";
    }
    steps += "\n";
  }
  for (const char* kind : kinds) ASSERT_NE(steps.find(kind), std::string::npos) << kind << " in\n" << steps;
  // Both top players' pictures were downloaded while recording, each a step.
  for (const char* picture : {"/avatars/a.png\n", "/avatars/b.png\n"})
    ASSERT_NE(steps.find(picture), std::string::npos) << "the picture " << picture << " in\n" << steps;
  const session::Report report = session::RunSession(game, recorded, options);
  std::fprintf(stderr, "%s\n", report.Summary().c_str());
  if (std::getenv("TREVIK_SESSION_LOG")) std::fprintf(stderr, "%s", steps.c_str());
  if (std::getenv("TREVIK_SESSION_LOG"))
    for (const auto& f : report.findings) std::fprintf(stderr, "finding: %s\n", f.Text().c_str());
  EXPECT_TRUE(report.Passed()) << steps << report.Text();
}

}  // namespace fama_test
