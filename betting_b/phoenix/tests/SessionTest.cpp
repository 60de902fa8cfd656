// The phoenix slot's session as the family-B test server's phoenix API plays it (sign-in, a spin
// in the 100 room, the move to the 1000 room and a spin there), recorded once from the server,
// then replayed in process through the session mutation harness: every member of every answer
// mutated in turn, and what must hold checked after each. The answers reach the game where its
// HTTP client's answers do: the HTTP manager's transfer (its sender, the tag's SendHttp) ends
// with the recorded body, and the request's routine reads it as it reads the network's.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/FambServerPeer.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "betting_b/common/tests/SessionLink.h"
#include "betting_b/phoenix/Phoenix.h"
#include "betting_b/phoenix/ui/PhoenixBinder.h"
#include "betting_b/phoenix/view/SlotViewMain.h"
#include "engine/core/TestSupport.h"
#include "engine/net/NetThread.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/TestSupport.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace betting_b::phoenix::test {
namespace {

// The runs are dealt out to 15 shares, each a test of its own, so that they run side by side
// and each stays short, every run going to the session's end.
constexpr std::size_t kShares = 15;

namespace ui = engine::ui;
using betting_b::test::FambSession;
namespace session = trevik::session;

// The game's HTTP link: while recording, the engine's client with each answer kept; in the
// replay, the requests wait by path for the session's answers.
struct HttpLink {
  bool replay = false;
  session::Recorder* recorder = nullptr;
  std::string base;  // the API's address, in front of each path
  struct Pending {
    std::string path;
    engine::HttpClient::Callback callback;
  };
  std::deque<Pending> pending;
  std::size_t requests = 0;
  std::size_t inFlight = 0;  // while recording: requests sent and not answered

  engine::HttpHandle Send(engine::HttpRequest request, engine::HttpClient::Callback callback) {
    ++requests;
    std::string path = request.url.rfind(base, 0) == 0 ? request.url.substr(base.size()) : request.url;
    if (!replay) {
      ++inFlight;
      return engine::HttpClient::Send(std::move(request), [this, path, callback = std::move(callback)](const engine::HttpResponse& r) {
        --inFlight;
        if (recorder && r.Succeeded()) recorder->Json(session::Kind::Answer, path, r.body);
        callback(r);
      });
    }
    pending.push_back({std::move(path), std::move(callback)});
    return {};
  }
  session::Delivery Answer(const std::string& path, const std::string& body) {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->path != path) continue;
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

template <int N>
struct SessionPhoenix {
  static constexpr GameProfile profile = PhoenixGame::profile;
  static HttpLink& link() {
    static HttpLink l;
    return l;
  }
  static engine::HttpHandle SendHttp(engine::HttpRequest request, engine::HttpClient::Callback callback) {
    return link().Send(std::move(request), std::move(callback));
  }
};
using Recording = SessionPhoenix<0>;
using Replaying = SessionPhoenix<1>;

constexpr const char* kSpin = "spin";
constexpr const char* kRoom = "room 1000";

Value ReadJson(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return Value::parse(s.str(), nullptr, false);
}

template <class G>
class PhoenixSession : public FambSession {
 public:
  PhoenixSession(session::Session recorded, int port) : FambSession(std::move(recorded)), port_(port) {
    UserModel& user = UserModelOf<G>::Ins();
    probes().Held("diamond", [&user] { return std::optional<std::int64_t>(user.userProfile.diamond); }, {"user.diamond"});
    probes().Held("coin", [&user] { return std::optional<std::int64_t>(user.userProfile.coin); }, {"user.coin"});
    probes().List("history", [&user] { return user.queryHistoryInfo ? user.queryHistoryInfo->history.size() : 0; });
    probes().List("win lines", [&user] { return user.wheel.LINES ? user.wheel.LINES->size() : 0; });
    probes().List("reel strips", [&user] { return user.wheel.UNITS ? user.wheel.UNITS->size() : 0; });
    probes().List("rooms", [&user] { return user.roomConfig ? user.roomConfig->size() : 0; });
    probes().List("requests per message", [] { return G::link().requests; });
    probes().State("room", [&user] {
      return std::to_string(user.changeRoomId) + " " + std::to_string(user.room001.roomId) + " monster " +
             std::to_string(user.monsterInfo.index) + " " + std::to_string(user.monsterInfo.currentHP) + "/" +
             std::to_string(user.monsterInfo.totalHP);
    });
    // The session's end: every spin the player could ask for has ended (the last one's reels
    // given up to 30 s to stop), the slot idle, in the 1000 room chosen.
    probes().Goal([this, &user] {
      for (int i = 0; i < 300 && SlotControlsOf<G>::Ins().button.running(); ++i) Advance(now_ + 100);
      return completes_ >= spinsAsked_ && !SlotControlsOf<G>::Ins().button.running() && user.room001.roomId == 1000;
    });
  }

  // The slot as its scene starts it: the binding table's package, the main view on the stage,
  // the sample sprite sheets; `replay` chooses the link's side.
  void Launch(bool replay) {
    FreshStage();
    ui::Package::Add(betting_b::test::PopupPackage("gr", "Greedy"));
    ui::Package::Add(BuildPhoenixPackage());
    HttpLink& link = G::link();
    link.replay = replay;
    link.requests = 0;
    link.pending.clear();
    link.base = "http://127.0.0.1:" + std::to_string(port_) + "/lu_silver_phoenix_api/";
    Timer<G>::state().cur_time = 0;  // the engine's clock starts again at 0: so does the timer's
    auto holder = engine::GameObject::Create("phoenix");
    holder->AddComponent<Timer<G>>();
    holder->AddComponent<HttpManagerFor<G>>();
    GameContext& ctx = ContextOf<G>();
    ctx.seedRandom(7);
    DynValue texts = DynValue::Object();
    for (const char* key : {"phoenix_refresh_game", "errorcode_001", "errorcode_002", "errorcode_003", "errorcode_007",
                            "errorcode_010", "errorcode_011", "errorcode_012", "btn_confirm", "btn_cancel"})
      texts.Set(key, DynValue(std::string("T:") + key));
    ctx.locale().init(texts);
    ctx.uiLayer().init();
    ctx.errorTable().initActionMap();
    Install<G>();
    QEGame& game = ctx.qeGame();
    game.env = "alpha";
    game.roomId = "room-7";
    game.ENV = DynValue::Object();
    game.ENV.Set("BASE_URL", DynValue(link.base));
    SwfPlayerCaches& caches = SwfPlayerOf<G>::caches();
    caches.loadSheet = [this](const std::string& name, int) -> std::shared_ptr<Swf> {
      if (auto it = sheets_.find(name); it != sheets_.end()) return it->second;
      const std::string base = std::string(TREVIK_PHOENIX_ASSETS) + "/swf/" + name + "/" + name;
      const Value data = ReadJson(base + "_swf.json"), table = ReadJson(base + "_json.json");
      if (!data.is_object()) return nullptr;
      return sheets_[name] = Swf::Create(data, table, std::make_shared<SwfAssetManager>(), ticks_, 24, true);
    };
    BindPhoenixClasses(ctx, caches);
    main_ = CreateInstance<ui::Component>("Main");
    ui::Root::Instance()->AddChild(main_);
    completes_ = 0;
    spinsAsked_ = 0;
    shown_ = false;
    // The session listens for this launch only: the game's events outlive it.
    launch_.emplace();
    UIEventOf<G>::Ins().SLOT_COMPLETE.add(SignalListener::Keyed(&completes_, [this] { ++completes_; }), 0, launch_->token());
    UIEventOf<G>::Ins().BET.add(SignalListener::Keyed(&shown_, [this] { shown_ = true; }), 0, launch_->token());
    engine::PlayerLoop::RunFrame(0.01);  // the timer's clock starts at a frame
    SlotViewMainOf<G>::Ins().init(main_, "0.0.6");
  }

  void Start() override {
    UseClock(recorded().steps.front().at);
    Launch(true);
    Settle();
  }
  void Stop() override {
    // The game's own tear-down: its popups, timers and tweens go with it, so that none of a
    // session's fires in the next one's, and its movie players with the sheets they play. The
    // views' listeners stay, as the game's do: each view listens once in the process and goes
    // on listening when the game is opened again; the session's own end with its launch.
    launch_.reset();
    GameContext& ctx = ContextOf<G>();
    ctx.uiLayer().clearAllPopUp();
    engine::Tweens::KillAll();
    TimerComponent::ClearAll(ctx.timer());
    ctx.gameCenter().clear();
    SwfPlayerOf<G>::ClearAll();
    main_.reset();
    sheets_.clear();
    ClearStage();
  }
  bool Act(const session::Step& step) override {
    HttpLink& link = G::link();
    // While recording, an answer that comes in the frames below is added to the steps: the
    // action's name is read before.
    const std::string action = step.route;
    // The player waits for the spin under way to end (up to 30 s), as one who taps once it has.
    for (int i = 0; i < 300 && SlotControlsOf<G>::Ins().button.running(); ++i) Advance(now_ + 100);
    const std::size_t before = link.requests;
    bool tapped = false;
    if (action == kSpin) tapped = static_cast<bool>(engine::test::Tap(FieldPath(main_.get(), {"n9", "n12"})));
    // The room tabs of the package switch the main view's room page (its controller "c1").
    if (action == kRoom) tapped = Room(1);
    Settle();
    // The game may rightly refuse (no money, a spin running): then nothing is asked.
    const bool asked = tapped && link.requests > before;
    if (asked && action == kSpin) ++spinsAsked_;
    return asked;
  }
  // A room's monster that comes after the player chose another room: the other room chosen.
  std::optional<std::vector<std::string>> Replace(session::Replay& replay, std::size_t held) override {
    if (replay.session().steps[held].route != "queryMonster") return std::nullopt;
    if (!Room(2)) return std::nullopt;
    Settle();
    return std::vector<std::string>{"room"};
  }

  // Chooses the room of tab `page` as the tab does.
  bool Room(int page) {
    ui::Controller* tabs = main_ ? CtrlOf(main_.get(), "c1") : nullptr;
    if (!tabs || tabs->selectedIndex() == page) return false;
    tabs->SetSelectedIndex(page);
    return tabs->selectedIndex() == page;
  }
  int completes() const { return completes_; }
  // Whether the main view of this launch is shown: signed in, its room chosen.
  bool shown() const { return shown_; }
  const ui::Ptr<ui::Component>& main() const { return main_; }
  SwfTicks& ticks() { return ticks_; }

 protected:
  GameContext& Context() const override { return ContextOf<G>(); }
  session::Delivery Receive(const session::Step& step, const std::string& payload) override {
    G::link().requests = 0;
    return G::link().Answer(step.route, payload);
  }
  std::vector<std::string> Waiting() const override {
    std::vector<std::string> paths;
    for (const auto& p : G::link().pending) paths.push_back(p.path);
    return paths;
  }
  void AfterFrame(double delta) override { ticks_.tick(delta); }

 private:
  int port_;
  SwfTicks ticks_{SwfProfile{.fractionalTime = true, .tickerIgnoresRepeat = true, .checksJsonFirst = true,
                             .logsPreloadKeys = false, .tweenMovesY = true}};
  std::map<std::string, std::shared_ptr<Swf>> sheets_;
  ui::Ptr<ui::Component> main_;
  int completes_ = 0;
  int spinsAsked_ = 0;  // the spins whose tap asked for a spin
  bool shown_ = false;
  std::optional<Lifetime> launch_;  // the session's listeners of the launch
};

class PhoenixSessionTest : public ::testing::TestWithParam<std::size_t>, protected betting_b::test::FambServerPeer {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void TearDown() override {
    if (HasFailure() || std::getenv("TREVIK_SESSION_LOG")) Dump(log);
  }

  // Frames as long as the real time that passed, the sheets ticking and the server's lines
  // taken in, until `done`.
  bool Live(PhoenixSession<Recording>& game, const std::function<bool()>& done) {
    return engine::test::WaitUntil(done, [&, delta = engine::test::RealTimeDelta()]() mutable {
      const double dt = delta();
      engine::PlayerLoop::RunFrame(dt);
      game.ticks().tick(dt);
      Drain();
    });
  }

  // Records from the server's phoenix API: the sign-in, a spin in the 100 room, the move to
  // the 1000 room and a spin there, each spin to its end.
  session::Session Record() {
    serverArgs = {"--rounds", "3", "3", "3"};
    StartServer();
    session::Recorder recorder("phoenix session", betting_b::test::RecordingClock);
    Recording::link().recorder = &recorder;
    PhoenixSession<Recording> game({}, port);
    game.Launch(false);
    EXPECT_TRUE(Live(game, [&] { return betting_b::test::AnswerHostRecorded(recorder, "getCode", R"({"code":"host-code"})"); }));
    UserModel& user = UserModelOf<Recording>::Ins();
    // The model keeps the last launch's sign-in: the view's own showing tells this one's.
    EXPECT_TRUE(Live(game, [&] { return game.shown() && Recording::link().inFlight == 0; }));
    for (const char* action : {kSpin, kRoom, kSpin}) {
      const int completes = game.completes();
      recorder.Act(action);
      EXPECT_TRUE(game.Act(recorder.session().steps.back())) << action;
      if (std::string(action) == kSpin) {
        EXPECT_TRUE(Live(game, [&] {
          return game.completes() > completes && !SlotControlsOf<Recording>::Ins().button.running() &&
                 Recording::link().inFlight == 0;
        })) << action;
      } else {
        EXPECT_TRUE(Live(game, [&] { return Recording::link().inFlight == 0 && user.room001.roomId == 1000; })) << action;
      }
    }
    Recording::link().recorder = nullptr;
    game.Stop();
    server.reset();
    engine::NetThread::Stop();
    return recorder.Take();
  }

  engine::test::LogCapture log;
};

TEST_P(PhoenixSessionTest, EveryMemberOfEveryAnswerOfASessionMutatedKeepsWhatMustHold) {
  const session::Session recorded = Record();
  ASSERT_FALSE(HasFailure());
  PhoenixSession<Replaying> game(recorded, port);
  session::Options options;
  options.toEnd = true;
  options.listsToEnd = true;
  options.exceptions = {
      {.member = "error",
       .check = "goes on",
       .reason = "An answer whose envelope \"error\" is 1 or more is refused; the error table's dialog of a code "
                 "it knows offers its retry, another code shows nothing"},
      {.check = "screen",
       .reason = "An attack's label is \"-\" and the damage it does (the hit points it takes)",
       .what = "a negative number*at *.tf_atk"},
  };
  // The sign-in's reel strips name sixty units each, read alike; every member of the rest.
  options.alike = {"unitConfig[0].unit*"};
  options.shard = GetParam();
  options.shards = kShares;
  betting_b::test::ExpectSessionHolds(game, recorded, options, {"answer login", "answer getSlotElement", "answer queryMonster"});
}

INSTANTIATE_TEST_SUITE_P(Shares, PhoenixSessionTest, ::testing::Range<std::size_t>(0, kShares));

}  // namespace
}  // namespace betting_b::phoenix::test
