#pragma once
// A family-B game's session for the session mutation harness (tests/session/Harness.h).
//
// The Pomelo client of a session test's game tag (LinkedPomelo) records what the game receives
// from the family-B test server: every data message as the client decodes it (the answers with
// the route of their request; a push that nothing listens to yet is left out), while the test
// records the host's answers it gives. In the
// replay it has no socket: a connection opens in the game's timer as a handshake would end, the
// game's requests wait in it by route, and each step of the session is handed on where the real
// client hands a decoded message on: its body text read by the client's own decoder (the
// engine's JSON door), then the request's callback or the route's listeners, in a zero-delay
// timeout of the game's timer. A new connection or a disconnect drops the waiting requests, as
// the real client does, so an answer of an earlier connection finds nothing.
//
//   struct SessionGreedy {
//     static constexpr GameProfile profile = GreedyGame::profile;
//     static std::unique_ptr<PomeloClient> MakeClient() { return LinkOf<SessionGreedy>().Make(Timer<SessionGreedy>::state(), profile); }
//   };
//
// FambSession is what the family's adapters share: the game's clock (frames of at most 100 ms
// up to each step's time, the engine's UTC clock with them), the host's answers through the
// stand-in host bridge, the player's way out of a refusal (the confirm button of each open
// dialog, then the game's own retry times) and the tear-down.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/ModuleMain.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/PomeloClient.h"
#include "betting_b/common/Protocol.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/FambServerPeer.h"
#include "engine/core/Json.h"
#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/NetThread.h"
#include "engine/ui/Root.h"
#include "engine/ui/TestSupport.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "tests/session/Harness.h"

namespace betting_b::test {

namespace session = trevik::session;

class LinkedPomelo;

// The link's state: one per game tag, for the whole process.
struct PomeloLink {
  bool replay = false;
  session::Recorder* recorder = nullptr;  // while recording
  LinkedPomelo* client = nullptr;
  std::size_t requests = 0;  // requests and notifications sent, counted by the adapter

  std::unique_ptr<PomeloClient> Make(TimerState& timer, const GameProfile& profile);
};

template <class Game>
PomeloLink& LinkOf() {
  static PomeloLink link;
  return link;
}

class LinkedPomelo final : public PomeloClient {
 public:
  LinkedPomelo(TimerState& timer, const GameProfile& profile, PomeloLink& link)
      : PomeloClient(timer, profile), timer_(timer), link_(link) {}

  void init(IInitParams params, InitCallback callback) override {
    if (!link_.replay) {
      params.decode = [this](ByteView bytes) {
        std::optional<Value> message = decode(bytes);
        if (message && link_.recorder) Record(*message);
        return message;
      };
      PomeloClient::init(std::move(params), std::move(callback));
      return;
    }
    // A new connection: what waited on the last one is dropped; the handshake ends in the
    // timer, as the real one's answer would.
    pending_.clear();
    open_ = false;
    const std::uint64_t generation = ++generation_;
    TimerComponent::SetTimeout(timer_, [this, generation, callback = std::move(callback)](double) {
      if (generation != generation_) return;
      open_ = true;
      if (callback) callback(stand_);
    }, 0);
  }
  void request(const std::string& route, const Value& message, ResponseCallback callback) override {
    ++link_.requests;
    if (!link_.replay) return PomeloClient::request(route, message, std::move(callback));
    if (!open_) return;
    std::string target = route;
    if (target.empty() && message.is_object() && message.contains("route") && message["route"].is_string())
      target = message["route"].get<std::string>();
    pending_.push_back({target, std::move(callback)});
  }
  void notify(const std::string& route, const Value& message) override {
    ++link_.requests;
    if (!link_.replay) PomeloClient::notify(route, message);
  }
  void disconnect() override {
    if (!link_.replay) return PomeloClient::disconnect();
    ++generation_;
    pending_.clear();
    open_ = false;
  }
  bool connected() const override { return link_.replay ? open_ : PomeloClient::connected(); }

  // A step of the session (an answer or a push) with the body text `text`.
  session::Delivery Receive(const session::Step& step, const std::string& text) {
    // The body as the client reads a data message's body.
    const Bytes body(text.begin(), text.end());
    std::optional<Value> message =
        decode(Protocol::Message::encode(0, Protocol::Message::TYPE_PUSH, false, Route(step.route), body));
    Value value = message && message->contains("body") ? (*message)["body"] : Value();
    if (step.kind == session::Kind::Answer) {
      for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->route != step.route) continue;
        ResponseCallback callback = std::move(it->callback);
        pending_.erase(it);
        TimerComponent::SetTimeout(timer_, [callback, value = std::move(value)](double) {
          if (callback) callback(value);
        }, 0);
        return session::Delivery::Applied;
      }
      return session::Delivery::NotAsked;
    }
    engine::Log::Info("session: push " + step.route + (open_ ? " open" : " closed") + (hasListeners(step.route) ? " heard" : " unheard"));
    if (!open_ || !hasListeners(step.route)) return session::Delivery::NotAsked;
    const std::uint64_t generation = generation_;
    TimerComponent::SetTimeout(timer_, [this, generation, route = step.route, value = std::move(value)](double) {
      if (generation == generation_) emit(route, value);
    }, 0);
    return session::Delivery::Applied;
  }
  // The routes of the requests waiting for their answers, oldest first.
  std::vector<std::string> waiting() const {
    std::vector<std::string> routes;
    for (const Pending& p : pending_) routes.push_back(p.route);
    return routes;
  }

 private:
  struct Pending {
    std::string route;
    ResponseCallback callback;
  };
  void Record(const Value& message) {
    std::int64_t id = 0;
    if (auto it = message.find("id"); it != message.end()) id = engine::JsonInteger<std::int64_t>(*it).value_or(0);
    std::string route;
    if (auto it = message.find("route"); it != message.end()) route = it->is_string() ? it->get<std::string>() : engine::WriteJson(*it);
    // A push that nothing listens to yet changes nothing: it is not kept.
    if (id == 0 && !hasListeners(route)) return;
    const Value body = message.contains("body") ? message.at("body") : Value();
    link_.recorder->Json(id > 0 ? session::Kind::Answer : session::Kind::Push, route, engine::WriteJson(body));
  }

  TimerState& timer_;
  PomeloLink& link_;
  std::deque<Pending> pending_;
  bool open_ = false;
  std::uint64_t generation_ = 0;
  engine::WebSocketClient stand_{"ws://127.0.0.1:9/"};  // handed to the open callback, never connected
};

inline std::unique_ptr<PomeloClient> PomeloLink::Make(TimerState& timer, const GameProfile& profile) {
  auto made = std::make_unique<LinkedPomelo>(timer, profile, *this);
  client = made.get();
  return made;
}

// Where the family's own rules prescribe what a refusal leaves, each with its rule.
inline std::vector<session::Exception> FambExceptions() {
  return {
      {.mutation = "1e300",
       .check = "goes on",
       .reason = "The family reads every body percent-decoded, a \"+\" as a blank: the server's \"1e+300\" leaves a body "
                 "that is not JSON, which the socket facade reports as error 2 and closes the link; "
                 "error 2's button returns to the lobby"},
      {.route = "connector.entryHandler.enter",
       .member = "code",
       .check = "goes on",
       .reason = "A refused sign-in answer (a code other than 200) ends the sign-in; the error table's "
                 "dialog of a code it knows offers its retry, another code shows nothing"},
      {.route = "gate.gateHandler.queryEntry",
       .check = "goes on",
       .reason = "A refused gate answer (a code other than 200; one the error table lacks shows nothing) or "
                 "one without a connector ends the sign-in there, with no retry of its own"},
  };
}

// What the family's adapters share.
class FambSession : public session::Adapter {
 public:
  explicit FambSession(session::Session recorded) : session_(std::move(recorded)) {}

  const session::Session& recorded() const { return session_; }

  // A fresh engine and UI toolkit on a 1125 x 2436 pixel screen scaled to the 750 x 800
  // design, and a fresh stand-in host whose answers reach the game inside the host's call.
  void FreshStage() {
    engine::test::ResetEngine();
    engine::ui::Toolkit::Reset();
    engine::ui::Stage::Instance().SetSize(1125, 2436);
    engine::ui::Root::Instance()->SetContentScaleFactor(750, 800);
    FakeHost_Reset();
    Norbrix::GameCenterBridge::Initialize();
    Norbrix::GameCenterBridge::ClearContext();
    FakeHost_Reset();
    answered_.clear();
    seenPhase_ = 0;
    phasesSeen_ = 0;
  }

  // The round's end (Options::toEnd) for a game whose phase `phase` gives (1 the bet phase, 2
  // the race or the wheel, 3 the payout): the game back in a bet phase after another phase,
  // the round's payout shown (its phase, unless the push that brings it was refused) and the
  // next round's bets open. Each change of phase is noted after each frame and each message.
  void RoundEnds(std::function<std::int32_t()> phase) {
    phase_ = std::move(phase);
    probes().Goal([this] {
      NotePhase();
      return phase_() == 1 && phasesSeen_ >= 3;
    });
  }

  void Advance(std::int64_t at) override {
    while (now_ < at) {
      const std::int64_t step = std::min<std::int64_t>(frameMs_, at - now_);
      now_ += step;
      session::Frame(static_cast<double>(step) / 1000.0);
      AfterFrame(static_cast<double>(step) / 1000.0);
      NotePhase();
    }
  }
  session::Delivery Deliver(const session::Step& step, const std::string& payload) override {
    session::Delivery d = session::Delivery::NotAsked;
    if (step.kind == session::Kind::Host) {
      d = AnswerHost(step.route, payload);
    } else {
      d = Receive(step, payload);
    }
    Settle();
    NotePhase();
    return d;
  }
  // The player's way out: the open dialog confirmed, then the game's own retries (its host
  // request again after 10 s, its reconnect after 3 s), what it asks again (the host's code,
  // the gate, the sign-in) answered as the session answered it the first time.
  void Recover() override {
    ConfirmDialogs();
    for (int round = 0; round < 8; ++round) {
      Advance(now_ + 1500);
      for (const session::Step& s : recorded().steps)
        if (s.kind == session::Kind::Host) AnswerHost(s.route, s.payload);
      for (const std::string& route : Waiting()) {
        engine::Log::Info("session: the game asks again for " + route);
        for (const session::Step& s : recorded().steps) {
          if (s.kind != session::Kind::Answer || s.route != route) continue;
          Receive(s, s.payload);
          break;
        }
      }
      Settle();
    }
  }

 protected:
  virtual session::Delivery Receive(const session::Step& step, const std::string& payload) = 0;
  // The routes of the requests the game waits on.
  virtual std::vector<std::string> Waiting() const = 0;
  // The game's context, whose dialogs the player's way out confirms.
  virtual GameContext& Context() const = 0;
  // Confirms the first open dialog as a player taps its button.
  void ConfirmDialogs() {
    for (const auto& p : Context().uiLayer().popupLayer()->popups()) {
      if (auto* dialog = dynamic_cast<NotificationPopup*>(p.get())) {
        (void)engine::test::Tap(dialog->confirmButton());
        Settle();
        return;
      }
    }
  }
  // After each frame of Advance (of `delta` seconds): what an adapter does beside the frame (its
  // sprite sheets' ticks) and notes of it (what a payout paid).
  virtual void AfterFrame(double delta) { (void)delta; }

  // Frames without moving the clock, for what the game hands on in its timer.
  static void Settle() {
    for (int i = 0; i < 4; ++i) session::Frame(0);
  }
  // The engine's UTC clock runs with the session's.
  void UseClock(std::int64_t start) {
    now_ = start;
    engine::Time::SetUtcClock([this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(now_)); });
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

  // The engine's state after a session: the world and the toolkit gone, the clock the system's.
  static void ClearStage() {
    engine::World::DestroyAll();
    engine::ui::Toolkit::Reset();
    engine::Time::SetUtcClock({});
  }

  std::int64_t now_ = 0;
  std::int64_t frameMs_ = 100;  // the longest frame of Advance

 private:
  void NotePhase() {
    if (!phase_) return;
    const std::int32_t phase = phase_();
    if (phase < 1 || phase == seenPhase_) return;
    seenPhase_ = phase;
    ++phasesSeen_;
  }

  session::Session session_;
  std::map<std::string, std::size_t> answered_;
  std::function<std::int32_t()> phase_;
  std::int32_t seenPhase_ = 0;
  int phasesSeen_ = 0;
};

// A Pomelo game of the family (the game tag `G`): its steps through the tag's link, and its
// tear-down as the game's own.
template <class G>
class PomeloSession : public FambSession {
 public:
  using FambSession::FambSession;

  void Stop() override {
    GameContext& ctx = ContextOf<G>();
    ModuleMainOf<G>::Ins().clean();
    ctx.socket().reset();
    ctx.loginService().offline();
    ctx.gameCenter().clear();
    ctx.setDataModel(nullptr);
    ctx.setErrorReporter(nullptr);
    StopGame();
    ClearStage();
  }

 protected:
  // What the game's own tear-down adds (its events, its views).
  virtual void StopGame() {}
  // For Replace: an answer of one of `routes` (held back) that comes after the phase it was
  // asked in has moved on: the session delivered up to its next phase push, the state probe
  // "round" the one replaced; none for an answer of another route.
  static std::optional<std::vector<std::string>> ReplaceTheRound(session::Replay& replay, std::size_t held,
                                                                 std::initializer_list<std::string_view> routes) {
    const std::string& route = replay.session().steps[held].route;
    if (std::find(routes.begin(), routes.end(), route) == routes.end()) return std::nullopt;
    while (replay.next() < replay.session().steps.size()) {
      const bool phase = replay.session().steps[replay.next()].route == "onPhaseChange";
      replay.Step();
      if (phase) return std::vector<std::string>{"round"};
    }
    return std::nullopt;
  }
  // The link's side, its counts cleared.
  static void UseLink(bool replay) {
    LinkOf<G>().replay = replay;
    LinkOf<G>().requests = 0;
  }
  GameContext& Context() const override { return ContextOf<G>(); }
  session::Delivery Receive(const session::Step& step, const std::string& payload) override {
    LinkOf<G>().requests = 0;
    return LinkOf<G>().client ? LinkOf<G>().client->Receive(step, payload) : session::Delivery::NotAsked;
  }
  std::vector<std::string> Waiting() const override {
    return LinkOf<G>().client ? LinkOf<G>().client->waiting() : std::vector<std::string>{};
  }
};

// While recording: the host's first request of `method` not answered yet gets `payload`, and the
// session keeps it as a host step; false when the game has not asked.
inline bool AnswerHostRecorded(session::Recorder& recorder, const std::string& method, const std::string& payload) {
  for (const auto& args : fakehost::ArgumentsOf("NativeProtocol")) {
    const auto a = args.find('|'), b = args.find('|', a + 1);
    if (args.substr(0, a) != method) continue;
    recorder.Json(session::Kind::Host, method, payload);
    FakeGameCenter_FireNativeProtocolCallback(args.substr(a + 1, b - a - 1).c_str(), payload.c_str());
    return true;
  }
  return false;
}

// The session's clock while recording: the engine's UTC clock in milliseconds.
inline std::int64_t RecordingClock() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(engine::Time::UtcNow().time_since_epoch()).count();
}

// The recorded session holds each of `kinds` ("answer connector.entryHandler.enter"), then runs
// through the harness with `options`; its summary goes to standard error, its findings to the
// test's failure.
inline void ExpectSessionHolds(FambSession& game, const session::Session& recorded, const session::Options& options,
                               std::initializer_list<const char*> kinds) {
  std::string steps;
  for (const auto& s : recorded.steps) steps += std::string(session::KindName(s.kind)) + " " + s.route + "\n";
  for (const char* kind : kinds) ASSERT_NE(steps.find(kind), std::string::npos) << kind << " in\n" << steps;
  const session::Report report = session::RunSession(game, recorded, options);
  std::fprintf(stderr, "%s\n", report.Summary().c_str());
  EXPECT_TRUE(report.Passed()) << steps << report.Text();
}

// The options of a Pomelo game's round: texts cut between UTF-16 halves (the Pomelo text coding
// writes units), the family's exceptions, each run to the round's end, its lists checked there.
inline session::Options PomeloRoundOptions() {
  session::Options options;
  options.mutations.cut = session::Cut::Utf16Half;
  options.exceptions = FambExceptions();
  options.toEnd = true;
  options.listsToEnd = true;
  return options;
}

// What the host gives a game to sign in with: its login code (by default), or the carnival
// edition's host configuration.
struct HostSignIn {
  const char* method = "getCode";
  const char* payload = R"({"code":"host-code"})";
};
inline constexpr HostSignIn kHostConfigs{"getConfigs", R"({"uid":"u-42","usertoken":"user-token"})"};

// Records a Pomelo game's round from the family-B test server (`peer`'s, started): `game` (an
// adapter of the recording tag `Tag`) launched, the host's sign-in given, the player's action
// `act` once `ready` holds, then the round's phases 2 and 3 and the next bet phase (`phase`);
// then the game, the server and the network stopped, so that the replay forks.
template <class Tag, class Game>
session::Session RecordRound(FambServerPeer& peer, Game& game, std::string name, const char* act,
                             const std::function<bool()>& ready, const std::function<std::int32_t()>& phase,
                             HostSignIn host = {}) {
  session::Recorder recorder(std::move(name), RecordingClock);
  LinkOf<Tag>().recorder = &recorder;
  game.Launch(false);
  EXPECT_TRUE(peer.Live([&] { return AnswerHostRecorded(recorder, host.method, host.payload); }));
  EXPECT_TRUE(peer.Live(ready));
  recorder.Act(act);
  EXPECT_TRUE(game.Act(recorder.session().steps.back()));
  for (const std::int32_t next : {2, 3, 1}) EXPECT_TRUE(peer.Live([&] { return phase() == next; })) << "phase " << next;
  LinkOf<Tag>().recorder = nullptr;
  game.Stop();
  peer.server.reset();
  engine::NetThread::Stop();
  return recorder.Take();
}

}  // namespace betting_b::test
