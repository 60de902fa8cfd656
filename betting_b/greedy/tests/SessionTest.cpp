// The greedy wheel's whole round as the family-B test server plays it (sign-in, the bet phase
// with the viewer's bet on cell 8 and another player's, the wheel, the payout and the next bet
// phase), recorded once from the server, then replayed in process through the session mutation
// harness: every member of every message mutated in turn, and what must hold checked after each.
// Both editions: the standard wheel and the carnival (signed in with the host's configuration,
// with its ranking).
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/FambServerPeer.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "betting_b/common/tests/SessionLink.h"
#include "betting_b/greedy/Greedy.h"
#include "betting_b/greedy/bet/Bet.h"
#include "betting_b/greedy/ui/GreedyPackages.h"
#include "engine/core/TestSupport.h"
#include "engine/net/NetThread.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/TestSupport.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace betting_b::greedy::test {
namespace {

namespace ui = engine::ui;
using betting_b::test::LinkOf;
namespace session = trevik::session;

// An edition with the session's link for its client: one tag records, another replays, so
// that the replay's launch is the process's first as on a device.
template <int N, class Edition>
struct SessionGreedy {
  static constexpr GameProfile profile = Edition::profile;
  static std::unique_ptr<PomeloClient> MakeClient() {
    return LinkOf<SessionGreedy>().Make(Timer<SessionGreedy>::state(), profile);
  }
};
using Recording = SessionGreedy<0, GreedyGame>;
using Replaying = SessionGreedy<1, GreedyGame>;
using CarnivalRecording = SessionGreedy<2, CarnivalGame>;
using CarnivalReplaying = SessionGreedy<3, CarnivalGame>;

constexpr const char* kBet = "bet on cell 8";

template <class G>
class GreedySession : public betting_b::test::PomeloSession<G> {
  static constexpr bool kCarnival = G::profile.hasScreenType;

 public:
  using betting_b::test::PomeloSession<G>::probes;
  GreedySession(session::Session recorded, int port) : betting_b::test::PomeloSession<G>(std::move(recorded)), port_(port) {
    Data& data = DataOf<G>::Ins();
    probes().Held("diamond", [&data] { return data.userProfile ? std::optional(data.userProfile->diamond) : std::nullopt; },
                  {"user.diamond"});
    probes().List("history", [&data] { return data.history.size(); });
    probes().List("top winners", [&data] { return data.topRewardPlayers.Size(); });
    probes().List("bet records", [&data] { return data.BET_RECORDS.Size(); });
    probes().List("requests per message", [] { return LinkOf<G>().requests; });
    if constexpr (kCarnival) {
      probes().List("biggest winners", [&data] { return data.maxRewardUsers.Size(); });
      probes().List("ranking", [&data] { return data.ranking.Size(); });
      probes().Number("rank", [&data] { return data.rank > 0 ? std::optional<std::int64_t>(data.rank) : std::nullopt; },
                      {"rank"}, 1, std::numeric_limits<std::int32_t>::max());
    }
    probes().Number("winning cell", [&data] { return WinningCell(data); }, {"phaseData.pos", "roomInfo.phaseData.pos"}, 1, 8);
    probes().State("round", [&data] { return std::to_string(data.phase) + " " + data.bets.Write(); });
    this->RoundEnds([&data] { return data.phase; });
  }

  // The launch as the game component makes it, the edition's package and main view on the
  // stage; `replay` chooses the link's side.
  void Launch(bool replay) {
    this->FreshStage();
    this->UseLink(replay);
    // The engine's clock starts again at 0 (a device's never does): so does the timer's.
    Timer<G>::state().cur_time = 0;
    engine::GameObject::Create("timer")->AddComponent<Timer<G>>();
    GameContext& ctx = ContextOf<G>();
    ctx.seedRandom(7);
    ctx.locale().init(DynValue::Parse(R"({"btn_confirm":"OK","btn_cancel":"Cancel","errorcode_011":"No money"})"));
    ctx.uiLayer().init();
    ctx.setErrorReporter(&ctx.errorTable());
    Install<G>();
    QEGame& game = ctx.qeGame();
    game.env = "alpha";
    game.roomId = "room-7";
    game.ENV = DynValue::Object();
    game.ENV.Set("BASE_URL", DynValue("//127.0.0.1:" + std::to_string(port_) + G::profile.testServerPath));
    ctx.loginService().servers = ServerSettings::FromOrigin("http://127.0.0.1:" + std::to_string(port_));
    ui::Package::RemoveAll();
    ui::ObjectFactory::Clear();
    for (GreedyPackage p : {GreedyPackage::Standard, GreedyPackage::Carnival, GreedyPackage::Carnival2})
      if ((p != GreedyPackage::Standard) == kCarnival)
        ui::Package::AddFromFile(std::string(TREVIK_SOURCE_DIR) + "/betting_b/greedy/" + PackageFileOf(p));
    GameHooks& hooks = ctx.hooks();
    hooks.bindAll();
    view_ = std::dynamic_pointer_cast<ui::Component>(hooks.createMainView(ScreenType::HalfScreen));
    ui::Root::Instance()->AddChild(view_);
    hooks.startMain(view_, G::profile.startup.codeVersion);
  }

  void Start() override {
    this->UseClock(this->recorded().steps.front().at);
    Launch(true);
    this->Settle();
  }
  bool Act(const session::Step& step) override {
    if (step.route != kBet) return true;
    BetView* board = Board();
    if (!board || !board->wheel() || board->wheel()->gridItemViewList.size() < 8) return false;
    const std::size_t before = LinkOf<G>().requests;
    const bool tapped = static_cast<bool>(engine::test::Tap(board->wheel()->gridItemViewList[7].get()));
    this->Settle();
    // The game may rightly refuse the bet (no bet phase, no money): then nothing is asked.
    return tapped && LinkOf<G>().requests > before;
  }
  std::optional<std::vector<std::string>> Replace(session::Replay& replay, std::size_t held) override {
    // A bet's, a sync's or the carnival rank's answer.
    return this->ReplaceTheRound(replay, held, {"data.dataHandler.betOn", Data::kSyncRoute, "data.dataHandler.getMyRanking"});
  }

  static BetView* Board() {
    for (const auto& m : ModuleMainOf<G>::Ins().modules())
      if (auto* v = dynamic_cast<BetView*>(m->view())) return v;
    return nullptr;
  }

 protected:
  void StopGame() override { view_.reset(); }

 private:
  // The round's winning cell as the wheel and the payout take it, from the wheel phase on;
  // none before, or while there is none (0).
  static std::optional<std::int64_t> WinningCell(const Data& data) {
    if (data.phase < 2 || data.pos == 0) return std::nullopt;
    return data.pos;
  }

  int port_;
  ui::Ptr<ui::Component> view_;
};

// Records a round from the family-B test server: the sign-in, the bet on cell 8 early in the
// bet phase, the wheel, the payout, and the next bet phase.
class GreedySessionTest : public ::testing::TestWithParam<std::size_t>, protected betting_b::test::FambServerPeer {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void TearDown() override {
    if (HasFailure() || std::getenv("TREVIK_SESSION_LOG")) Dump(log);
  }

  template <class R>
  session::Session Record(std::string name, betting_b::test::HostSignIn host = {}) {
    serverArgs = {"--rounds", "3", "2", "4"};
    StartServer();
    GreedySession<R> game({}, port);
    Data& data = DataOf<R>::Ins();
    return betting_b::test::RecordRound<R>(
        *this, game, std::move(name), kBet,
        [&] {
          BetView* board = GreedySession<R>::Board();
          return board && board->wheel() && data.phase == 1 && board->_status == BetView::S_BET &&
                 ModuleMainOf<R>::Ins().modsUpdated();
        },
        [&] { return data.phase; }, host);
  }

  // The round replayed with the share GetParam() of `shares` of its runs.
  template <class R>
  void ExpectHolds(const session::Session& recorded, std::size_t shares, const std::vector<session::Exception>& more = {}) {
    GreedySession<R> game(recorded, port);
    session::Options options = betting_b::test::PomeloRoundOptions();
    options.exceptions.insert(options.exceptions.end(), more.begin(), more.end());
    options.shard = GetParam();
    options.shards = shares;
    // The round as the server played it: the host's sign-in, the gate, the sign-in, the bet and
    // its echo, another player's bet and the three phases.
    betting_b::test::ExpectSessionHolds(game, recorded, options,
                                        {"answer connector.entryHandler.enter", "answer data.dataHandler.betOn", "push onPhaseChange"});
  }

  engine::test::LogCapture log;
};

class CarnivalSessionTest : public GreedySessionTest {};

TEST_P(GreedySessionTest, EveryMemberOfEveryMessageOfARoundMutatedKeepsWhatMustHold) {
  const session::Session recorded = Record<Recording>("greedy round");
  ASSERT_FALSE(HasFailure());
  ExpectHolds<Replaying>(recorded, 3);
}

TEST_P(CarnivalSessionTest, EveryMemberOfEveryMessageOfARoundMutatedKeepsWhatMustHold) {
  const session::Session recorded = Record<CarnivalRecording>("carnival round", betting_b::test::kHostConfigs);
  ASSERT_FALSE(HasFailure());
  ExpectHolds<CarnivalReplaying>(
      recorded, 3,
      {{.route = "getConfigs",
        .check = "goes on",
        .reason = "A host configuration without \"uid\" or \"usertoken\" is ignored and asked for again "
                  "after 10 s; the player's way out answers it as the session did, and the gate's answer that the "
                  "sign-in then asks for is taken inside the way out"},
       {.route = "connector.entryHandler.enter",
        .member = "minForceUpdateVersion",
        .check = "goes on",
        .reason = "A minimum version above the edition's code version (0.0.9) shows the update notice "
                  "and makes no module: the round goes on only in an updated game"},
       {.route = "onPhaseChange",
        .check = "goes on",
        .reason = "The viewer's own rank is asked when a round enters its reward phase; a phase push "
                  "refused or of another phase asks nothing, so the rank's answer finds nothing waiting, and the "
                  "next phase push applies",
        .what = "*getMyRanking*"}});
}

// The runs are dealt out to shares, each a test of its own, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Shares, GreedySessionTest, ::testing::Range<std::size_t>(0, 3));
INSTANTIATE_TEST_SUITE_P(Shares, CarnivalSessionTest, ::testing::Range<std::size_t>(0, 3));

}  // namespace
}  // namespace betting_b::greedy::test
