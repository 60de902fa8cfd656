// The horse race's whole round as the family-B test server plays it (sign-in, the bet phase
// with the viewer's bet on horse 2 and another player's on horse 3, the race, the payout and the
// next bet phase), recorded once from the server, then replayed in process through the session
// mutation harness: every member of every message mutated in turn, and what must hold checked
// after each.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/FambServerPeer.h"
#include "betting_b/common/tests/SessionLink.h"
#include "betting_b/horse/tests/HorseFixture.h"
#include "engine/core/TestSupport.h"
#include "engine/net/NetThread.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/TestSupport.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace betting_b::horse::test {
namespace {

// The runs are dealt out to 6 shares, each a test of its own, so that they run side by side
// and each stays short, every run going to the round's end.
constexpr std::size_t kShares = 6;

namespace ui = engine::ui;
using betting_b::test::LinkOf;
namespace session = trevik::session;

// The horse race with the session's link for its client: one tag records, another replays.
template <int N>
struct SessionHorse {
  static constexpr GameProfile profile = HorseGame::profile;
  static std::unique_ptr<PomeloClient> MakeClient() {
    return LinkOf<SessionHorse>().Make(Timer<SessionHorse>::state(), profile);
  }
};
using Recording = SessionHorse<0>;
using Replaying = SessionHorse<1>;

constexpr const char* kBet = "bet on horse 2";
constexpr const char* kTexts = R"({"btn_confirm":"OK","btn_cancel":"Cancel","quest_complete":"Done!",
    "horse_round_win":"Winner","horse_name_002":"Thunder","horse_name_003":"Comet","horse_early_win":"You won %c early",
    "server_shut":"Closing","horse_result_icon":"Results","bet_odds":"x%c"})";

template <class G>
class HorseSession : public betting_b::test::PomeloSession<G> {
 public:
  using betting_b::test::PomeloSession<G>::probes;
  HorseSession(session::Session recorded, int port) : betting_b::test::PomeloSession<G>(std::move(recorded)), port_(port) {
    Data& data = DataOf<G>::Ins();
    probes().Held("diamond", [&data] { return data.userProfile ? std::optional(data.userProfile->diamond) : std::nullopt; },
                  {"user.diamond"});
    probes().Number("paid horse", [this] { return paid_; }, {"phaseData.firstHorseId", "roomInfo.phaseData.firstHorseId"}, 1, 6);
    probes().Derived("race winner", [] { return RaceWinner(); }, {"phaseData.raceResult*", "roomInfo.phaseData.raceResult*"}, 1, 6);
    probes().List("history", [&data] { return data.history.size(); });
    probes().List("top winners", [&data] { return data.topRewardPlayers.Size(); });
    probes().List("racing horses", [] { return HorseModelOf<G>::Ins().horseBattle.Size(); });
    probes().List("coins", [] { return Board() ? Board()->pool().coins().size() : 0; }, 1000);
    probes().List("requests per message", [] { return LinkOf<G>().requests; });
    probes().State("round", [&data] { return std::to_string(data.phase) + " " + data.bets.Write(); });
    this->RoundEnds([&data] { return data.phase; });
  }

  // The launch as the game component makes it: the race's package and main view on the stage,
  // its sample sprite sheets; `replay` chooses the link's side.
  void Launch(bool replay) {
    this->FreshStage();
    this->UseLink(replay);
    // The engine's clock starts again at 0 (a device's never does): so does the timer's.
    Timer<G>::state().cur_time = 0;
    engine::GameObject::Create("timer")->AddComponent<Timer<G>>();
    engine::GameObject::Create("ticker")->AddComponent<Ticker<G>>();
    GameContext& ctx = ContextOf<G>();
    ctx.seedRandom(7);
    ctx.locale().init(DynValue::Parse(kTexts));
    ctx.uiLayer().init();
    ctx.setErrorReporter(&ctx.errorTable());
    Install<G>();
    sheets_ = std::make_unique<SampleSheets>(Ticker<G>::ticks());
    race_ = std::make_unique<RaceParts>(PartsOf<G>().race);
    race_->getSwf = [this](const std::string& name, int fps) { return sheets_->get(name, fps); };
    race_->playSound = [](const std::string&) {};
    SetModule<G>("HorseField", [this] { return std::make_unique<HorseField>(*race_); });
    QEGame& game = ctx.qeGame();
    game.env = "alpha";
    game.roomId = "room-7";
    game.ENV = DynValue::Object();
    game.ENV.Set("BASE_URL", DynValue("//127.0.0.1:" + std::to_string(port_) + "/horse-race-silver-coin-gate-2"));
    ctx.loginService().servers = ServerSettings::FromOrigin("http://127.0.0.1:" + std::to_string(port_));
    ui::Package::RemoveAll();
    ui::ObjectFactory::Clear();
    ui::Package::AddFromFile(std::string(TREVIK_SOURCE_DIR) + "/betting_b/horse/" + kWheelPackageFile);
    GameHooks& hooks = ctx.hooks();
    hooks.bindAll();
    view_ = std::dynamic_pointer_cast<ui::Component>(hooks.createMainView(ScreenType::HalfScreen));
    ui::Root::Instance()->AddChild(view_);
    hooks.startMain(view_, G::profile.startup.codeVersion);
  }

  void Start() override {
    paid_.reset();
    this->UseClock(this->recorded().steps.front().at);
    Launch(true);
    this->Settle();
  }
  bool Act(const session::Step& step) override {
    if (step.route != kBet) return true;
    BetView* board = Board();
    if (!board || !board->_listBet || board->_listBet->numChildren() < 2) return false;
    const std::size_t before = LinkOf<G>().requests;
    const bool tapped = static_cast<bool>(engine::test::Tap(board->_listBet->GetChildAt(1).get()));
    this->Settle();
    // The game may rightly refuse the bet (no bet phase, no money): then nothing is asked.
    return tapped && LinkOf<G>().requests > before;
  }
  std::optional<std::vector<std::string>> Replace(session::Replay& replay, std::size_t held) override {
    // A bet's or a sync's answer.
    return this->ReplaceTheRound(replay, held, {"data.dataHandler.betOn", "connector.entryHandler.syncData"});
  }

  static BetView* Board() {
    for (const auto& m : ModuleMainOf<G>::Ins().modules())
      if (auto* v = dynamic_cast<BetView*>(m->view())) return v;
    return nullptr;
  }

 protected:
  void StopGame() override {
    HorseEventOf<G>::Ins().removeAll();
    view_.reset();
  }
  // The horse whose cell a payout paid into, the last one of the session.
  void AfterFrame(double) override {
    if (const std::optional<std::int64_t> horse = PaidHorse()) paid_ = horse;
  }

 private:
  // The horse whose cell the payout pays into, 1 to 6; none before the payout picks one.
  static std::optional<std::int64_t> PaidHorse() {
    BetView* board = Board();
    if (!board || !board->_listBet || !board->reward_com_bet) return std::nullopt;
    for (int i = 0; i < board->_listBet->numChildren(); ++i)
      if (board->_listBet->GetChildAt(i).get() == board->reward_com_bet) return i + 1;
    return std::nullopt;
  }
  // The race's winner as the race shows it; none before a race, or without one (0).
  static std::optional<std::int64_t> RaceWinner() {
    const DynValue champion = HorseModelOf<G>::Ins().championObj;
    if (!champion.IsObject() || !champion.Has("index")) return std::nullopt;
    try {
      const std::int64_t index = champion.Get("index").AsInt64();
      return index == 0 ? std::nullopt : std::optional<std::int64_t>(index);
    } catch (const DynValueError&) {
      return std::nullopt;
    }
  }

  int port_;
  std::optional<std::int64_t> paid_;
  ui::Ptr<ui::Component> view_;
  std::unique_ptr<SampleSheets> sheets_;
  std::unique_ptr<RaceParts> race_;
};

class HorseSessionTest : public ::testing::TestWithParam<std::size_t>, protected betting_b::test::FambServerPeer {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void TearDown() override {
    if (HasFailure() || std::getenv("TREVIK_SESSION_LOG")) Dump(log);
  }

  // Records a round from the family-B test server: the sign-in, the bet on horse 2 early in the
  // bet phase, the race, the payout, and the next bet phase.
  session::Session Record() {
    serverArgs = {"--rounds", "3", "4", "8"};  // a reward phase long enough for every payout step
    StartServer();
    HorseSession<Recording> game({}, port);
    Data& data = DataOf<Recording>::Ins();
    return betting_b::test::RecordRound<Recording>(
        *this, game, "horse round", kBet,
        [&] {
          BetView* board = HorseSession<Recording>::Board();
          return board && board->_listBet && data.phase == 1 && board->_status == BetView::S_BET;
        },
        [&] { return data.phase; });
  }

  engine::test::LogCapture log;
};

TEST_P(HorseSessionTest, EveryMemberOfEveryMessageOfARoundMutatedKeepsWhatMustHold) {
  const session::Session recorded = Record();
  ASSERT_FALSE(HasFailure());
  HorseSession<Replaying> game(recorded, port);
  session::Options options = betting_b::test::PomeloRoundOptions();
  options.shard = GetParam();
  options.shards = kShares;
  betting_b::test::ExpectSessionHolds(game, recorded, options,
                                      {"answer connector.entryHandler.enter", "answer data.dataHandler.betOn", "push onPhaseChange"});
}

INSTANTIATE_TEST_SUITE_P(Shares, HorseSessionTest, ::testing::Range<std::size_t>(0, kShares));

}  // namespace
}  // namespace betting_b::horse::test
