// The horse race signed in against the family-B test server: the round data from the login
// answer, the phase and bet pushes through the Phase and Bet modules, and the bet a tap sends.
// The feature modules of later steps are recording modules.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/HostBridge.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/Toaster.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/FambServerPeer.h"
#include "betting_b/common/tests/FreshGame.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "betting_b/horse/Horse.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/net/NetThread.h"
#include "engine/ui/Widgets.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace betting_b::horse {
namespace {

using betting_b::test::Fresh;
using json = nlohmann::json;
using namespace std::chrono_literals;

// A view that records what it was asked to draw.
struct Recorder final : BetView {
  Recorder(GameContext& ctx, Data& data, const LocalConfigModel& config, std::vector<std::string>& drawn)
      : BetView(ctx, data, config), drawn(drawn) {}
  void update(const std::string& action) override { drawn.push_back("Bet " + action); }
  void clear() override { drawn.push_back("Bet clear"); }
  std::vector<std::string>& drawn;
};
struct RecordingView final : ModViewBase {
  RecordingView(std::string name, std::vector<std::string>& drawn) : name(std::move(name)), drawn(drawn) {}
  void update(const std::string& action) override { drawn.push_back(name + " " + action); }
  std::string name;
  std::vector<std::string>& drawn;
};
// The HUD's model takes every route of the table, as the race's HUD does.
struct EveryRoute final : ModModelBase {
  using ModModelBase::ModModelBase;
  void init() override {
    for (const auto& [key, def] : ServiceDef::ALL) registerService(*def);
  }
};
struct RecordingMod final : ModBase {
  RecordingMod(GameContext& ctx, const std::string& name, std::vector<std::string>& drawn) {
    if (name == "Hud") setModel(std::make_unique<EveryRoute>(ctx));
    setView(std::make_unique<RecordingView>(name, drawn));
  }
};

class HorseLaunchTest : public betting_b::test::FambUiTest, protected betting_b::test::FambServerPeer {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }

  void SetUp() override {
    FambUiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartServer());
  }
  void TearDown() override {
    if (HasFailure()) Dump(log);
    if (stop) stop();
    engine::World::DestroyAll();
    FambUiTest::TearDown();
  }

  // Installs the race `Game` with a recording board and recording modules, signs in and waits
  // for the first full redraw.
  template <class Game>
  bool Launch() {
    engine::GameObject::Create("timer")->AddComponent<Timer<Game>>();
    GameContext& ctx = ContextOf<Game>();
    context_ = &ctx;
    ctx.locale().init(DynValue::Parse(R"({"btn_confirm":"OK","btn_cancel":"Cancel","errorcode_011":"No money","reach_maxbet":"At most %c on a horse"})"));
    ctx.uiLayer().init();
    ctx.setErrorReporter(&ctx.errorTable());
    Install<Game>();
    for (const char* name : kModules) {
      const std::string n(name);
      if (n == "Phase") continue;
      if (n == "Bet") {
        SetModule<Game>(name, [this, &ctx] {
          return std::make_unique<Bet>(ctx, DataOf<Game>::Ins(), LocalConfigModelOf<Game>::Ins(), BetRecordsOf<Game>(),
                                       std::make_unique<Recorder>(ctx, DataOf<Game>::Ins(), LocalConfigModelOf<Game>::Ins(), drawn));
        });
      } else {
        SetModule<Game>(name, [this, &ctx, n] { return std::make_unique<RecordingMod>(ctx, n, drawn); });
      }
    }
    QEGame& game = ctx.qeGame();
    game.env = "alpha";
    game.roomId = "room-7";
    game.ENV = DynValue::Object();
    game.ENV.Set("BASE_URL", DynValue("//127.0.0.1:" + std::to_string(port) + "/horse-race-silver-coin-gate-2"));
    ctx.loginService().servers = ServerSettings::FromOrigin("http://127.0.0.1:" + std::to_string(port));
    stop = [&ctx] {
      ModuleMainOf<Game>::Ins().clean();
      ctx.socket().reset();
      ctx.loginService().offline();
      ctx.gameCenter().clear();
      ctx.setDataModel(nullptr);
      ctx.setErrorReporter(nullptr);
    };
    auto view = std::make_shared<engine::ui::Component>();
    root()->AddChild(view);
    ctx.hooks().startMain(view, Game::profile.startup.codeVersion);
    if (!Pump([&] { return !HostRequests("getCode").empty(); })) return false;
    FakeGameCenter_FireNativeProtocolCallback(HostRequests("getCode")[0].first.c_str(), R"({"code":"host-code"})");
    return Pump([&] { return Has("Hud sync"); });
  }

  // Frames of 2 ms for `seconds` of game time, with nothing to wait for.
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 0.002) {
      engine::PlayerLoop::RunFrame(0.002);
      Drain();
    }
  }
  GameContext& ctx() const { return *context_; }

  bool Has(const std::string& line) const { return std::find(drawn.begin(), drawn.end(), line) != drawn.end(); }
  std::size_t CountOf(const std::string& line) const { return std::count(drawn.begin(), drawn.end(), line); }
  // Sends a push and runs frames until the module `module` has handled it.
  bool Push(const std::string& route, json body, const std::string& module = "Hud") {
    body["code"] = 200;
    const std::size_t before = CountOf(module + " " + route);
    Command({{"cmd", "push"}, {"game", "H"}, {"route", route}, {"body", body}});
    return Pump([&] { return CountOf(module + " " + route) > before; });
  }

  static constexpr const char* kBet = "data.dataHandler.betOn";
  std::vector<std::string> drawn;
  std::function<void()> stop;
  GameContext* context_ = nullptr;
  engine::test::LogCapture log;
};

template <class Game>
std::string Records() {
  std::string out;
  for (const DynValue& r : BetRecordsOf<Game>()) out += r.Write();
  return out;
}

TEST_F(HorseLaunchTest, TheLoginAnswerFillsTheRoundAndTheModulesComeInTheRacesOrder) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  ModuleMain& main = ModuleMainOf<G>::Ins();
  ASSERT_EQ(main.modules().size(), 8u);
  EXPECT_NE(dynamic_cast<Phase*>(main.modules()[4].get()), nullptr);
  EXPECT_NE(dynamic_cast<Bet*>(main.modules()[5].get()), nullptr);
  std::vector<std::string> syncs;
  for (const auto& d : drawn)
    if (d.ends_with(" sync")) syncs.push_back(d);
  EXPECT_EQ(syncs, (std::vector<std::string>{"Background sync", "History sync", "Hud sync", "LastReward sync",
                                             "Bet sync", "HorseField sync", "SysNotice sync"}));
  Data& data = DataOf<G>::Ins();
  EXPECT_EQ(data.phase, 1);
  EXPECT_EQ(data.userProfile->diamond, 5000);
  EXPECT_EQ(data.betMax, 100000);
  ASSERT_EQ(data.hrScore.Size(), 3u);
  EXPECT_EQ(LocalConfigModelOf<G>::Ins().getHorseConf(150).Get("multi").AsInt32(), 3);
  EXPECT_EQ(LocalConfigModelOf<G>::Ins().getHorseConf(1000).Get("multi").AsReal(), 1.8);
  ASSERT_EQ(data.history.size(), 3u);
  EXPECT_EQ(data.history[0].Get("index").AsInt32(), 3);
  EXPECT_EQ(data.history[2].Get("score").AsInt32(), 300);
  EXPECT_EQ(data.bets.Write(), R"({"1":{"my":0,"total":100}})");
  EXPECT_EQ(data.topRewardPlayers.Size(), 1u);
  EXPECT_EQ(data.otherReward, 40);

  // The game component's hooks: the swf preloading and its tear-down, and the race ends there.
  GameHooks& hooks = ctx().hooks();
  EXPECT_TRUE(hooks.initAddressables && hooks.deleteAllSwf && hooks.clearTicker);
  HorseModelOf<G>::Ins().isRaceing = true;
  HorseEvents& events = HorseEventOf<G>::Ins();
  for (Signal* s : events.all()) s->add(SignalListener::Keyed(this, [] {}));
  hooks.afterServicesCleared();
  EXPECT_FALSE(HorseModelOf<G>::Ins().isRaceing);
  for (Signal* s : events.all()) EXPECT_EQ(s->getNumListeners(), 0);
  SysNoticeOf<G>() = "Closing";
  hooks.clearNotice();
  EXPECT_TRUE(SysNoticeOf<G>().empty());

  // A sync answer without "hrScore" is refused whole: the round stays as it was.
  ASSERT_TRUE(RoomMembers("H", {{"hrScore", nullptr}, {"betMax", 7}}));
  ctx().loginService().sync();
  ASSERT_TRUE(Pump([&] { return log.Contains("refused the answer of connector.entryHandler.syncData: no \"hrScore\""); }));
  EXPECT_EQ(data.betMax, 100000);
  EXPECT_EQ(data.hrScore.Size(), 3u);
}

TEST_F(HorseLaunchTest, PhaseAndBetPushesKeepTheBetTableAndQueueRecords) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  Data& data = DataOf<G>::Ins();
  IMod& bet = *ModuleMainOf<G>::Ins().modules()[5];
  const std::string me = *data.userProfile->uid;

  ASSERT_TRUE(Push("onBetChange", {{"unit", "2"}, {"uid", "u-other"}, {"bet", 50}, {"totalBet", 70}, {"unitTotalBet", 300}}));
  EXPECT_EQ(data.bets.Get("2").Write(), R"({"total":300})");
  ASSERT_TRUE(Push("onBetChange", {{"unit", 2}, {"uid", me}, {"bet", 200}, {"totalBet", 5000000000LL}, {"unitTotalBet", 5000000300LL}}));
  EXPECT_EQ(data.bets.Get("2").Write(), R"({"total":5000000300,"my":5000000000})");
  EXPECT_EQ(Records<G>(), R"({"unit":"2","bet":50,"uid":"u-other"}{"unit":"2","bet":200,"uid":")" + me + "\"}");
  EXPECT_EQ(CountOf("Bet onBetChange"), 2u);

  // The race: the records go, the board closes and is not told of bets until the next round.
  ASSERT_TRUE(Push("onPhaseChange", {{"status", 2}, {"nextts", 1}, {"phaseData", {{"startTime", 1}}}}));
  EXPECT_TRUE(BetRecordsOf<G>().empty());
  EXPECT_FALSE(bet.isActive());
  EXPECT_TRUE(Has("Bet clear"));
  EXPECT_EQ(CountOf("Bet onPhaseChange"), 0u);
  ASSERT_TRUE(Push("onOtherBetChange",
                   {{"totalBet", {{{"unit", "3"}, {"bet", 900}}, {{"unit", 1}, {"bet", 150}}}},
                    {"bets",
                     {{{"uid", "0"}, {"unit", "3"}, {"bet", 700}},    // with the player's own 200 in it
                      {{"uid", "0"}, {"unit", 2}, {"bet", 200}},      // only the player's own
                      {{"uid", "0"}, {"unit", 6}, {"bet", 40}},       // no "myBets" entry: all others'
                      {{"uid", me}, {"unit", "4"}, {"bet", 10}},       // the player's own: never
                      {{"uid", "u-7"}, {"unit", "5"}, {"bet", 0}},     // nothing staked
                      {{"uid", "u-7"}, {"unit", "5"}, {"bet", 30}}}},
                    {"myBets", {{{"bet", 0}}, {{"bet", 200}}, {{"bet", 200}}}}}));
  EXPECT_EQ(data.bets.Get("3").Write(), R"({"total":900})");
  EXPECT_EQ(data.bets.Get("1").Write(), R"({"my":0,"total":150})");
  EXPECT_EQ(Records<G>(),
            R"({"unit":"3","bet":500,"uid":"0"}{"unit":"6","bet":40,"uid":"0"}{"unit":"5","bet":30,"uid":"u-7"})");
  EXPECT_TRUE(log.Contains("other bet : 700"));
  EXPECT_TRUE(log.Contains("my bet : 200"));
  EXPECT_EQ(CountOf("Bet onOtherBetChange"), 0u);

  // The reward phase: the final table and the winners; "otherReward" absent counts 0.
  ASSERT_TRUE(Push("onPhaseChange", {{"status", 3}, {"nextts", 2},
                                     {"phaseData", {{"bet", {{"4", {{"my", 9}, {"total", 9}}}}},
                                                    {"topRewardPlayers", json::array({{{"uid", "a"}}, {{"uid", "b"}}})}}}}));
  EXPECT_TRUE(bet.isActive());
  EXPECT_TRUE(BetRecordsOf<G>().empty());
  EXPECT_EQ(CountOf("Bet onPhaseChange"), 1u);
  EXPECT_EQ(data.bets.Write(), R"({"4":{"my":9,"total":9}})");
  EXPECT_EQ(data.otherReward, 0);
  EXPECT_EQ(data.topRewardPlayers.Size(), 2u);
  // The next round starts without bets.
  ASSERT_TRUE(Push("onPhaseChange", {{"status", 1}, {"nextts", 3}}));
  EXPECT_EQ(data.bets.Write(), "{}");
  EXPECT_EQ(CountOf("Bet onPhaseChange"), 2u);

  // A phase push that the phase module refuses reaches no module: the board keeps its round.
  const std::size_t skipped = log.CountContaining("phase push skipped"), hudTold = CountOf("Hud onPhaseChange");
  Command({{"cmd", "push"}, {"game", "H"}, {"route", "onPhaseChange"},
           {"body", {{"code", 200}, {"nextts", 4}, {"phaseData", {{"bet", {{"5", {{"my", 1}, {"total", 1}}}}}}}}}});
  ASSERT_TRUE(Pump([&] { return log.CountContaining("phase push skipped") > skipped; }));
  EXPECT_EQ(data.phase, 1);
  EXPECT_EQ(data.bets.Write(), "{}");
  EXPECT_TRUE(bet.isActive());
  EXPECT_EQ(CountOf("Bet onPhaseChange"), 2u);
  EXPECT_EQ(CountOf("Hud onPhaseChange"), hudTold);

  // Bad pushes are logged and change nothing.
  ASSERT_TRUE(Push("onBetChange", {{"unit", "1"}, {"uid", "x"}, {"bet", "lots"}}));
  EXPECT_TRUE(log.Contains("bet push onBetChange skipped"));
  EXPECT_EQ(data.bets.Write(), "{}");
}

TEST_F(HorseLaunchTest, ATapChecksBalanceAndLimitThenSendsTheSingleBet) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  Data& data = DataOf<G>::Ins();
  GameContext& c = ctx();
  auto& board = *dynamic_cast<BetView*>(ModuleMainOf<G>::Ins().modules()[5]->view());
  data.betMax = 1000;
  data.bet = 200;

  // Not while the board is closed.
  board._status = 2;
  board.onBet(DynValue("3"));
  EXPECT_TRUE(log.Contains("enter function onBet"));
  EXPECT_TRUE(log.Contains("this._status : 2"));
  board._status = BetView::S_BET;

  data.userProfile->diamond = 100;
  board.onBet(DynValue("3"));
  const auto& popups = c.uiLayer().popupLayer()->popups();
  ASSERT_EQ(popups.size(), 1u);
  auto* dialog = dynamic_cast<NotificationPopup*>(popups[0].get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->view()->GetChild<engine::ui::TextField>("n3")->text(), "No money");
  EXPECT_TRUE(log.Contains("error code : 2002"));
  c.uiLayer().clearAllPopUp();

  data.userProfile->diamond = 5000;
  data.bets.Set("3", DynValue::Parse(R"({"my":900,"total":900})"));
  board.onBet(DynValue("3"));
  ASSERT_TRUE(c.toasts().current);
  engine::ui::TextField* toast = c.toasts().current->text();
  EXPECT_EQ(toast->text(), "At most 1000 on a horse");
  EXPECT_EQ(toast->fontSize(), 35);
  EXPECT_EQ(toast->y(), root()->height() / 2 - 40);
  EXPECT_EQ(toast->parent(), root());
  // A stake so large that adding the chip would wrap still meets the limit.
  data.bets.Set("3", DynValue::Parse(R"({"my":9223372036854775800})"));
  board.onBet(DynValue("3"));

  data.bets.Set("3", DynValue::Parse(R"({"my":800,"total":900})"));
  board.onBet(DynValue(3));
  ASSERT_TRUE(Pump([&] { return Requests(kBet).size() == 1; }));
  // "id" is the round data's user id, which only the development sign-in sets.
  EXPECT_EQ(Requests(kBet)[0], json::parse(R"({"unit":"3","bet":200,"id":null})"));
  Run(0.2);  // the server takes the single-bet form: no error dialog
  EXPECT_EQ(Requests(kBet).size(), 1u);
  EXPECT_TRUE(c.uiLayer().popupLayer()->popups().empty());
  EXPECT_EQ(data.bets.Get("3").Get("my").AsInt64(), 800);  // the push moves the table, not the tap
}

}  // namespace
}  // namespace betting_b::horse
