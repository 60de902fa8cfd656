// The Bet module against the family-B test server: the bet table and records of the bet,
// other-bet and phase pushes, the repeat bet, and the board's redraws.
#include <gtest/gtest.h>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/greedy/bet/Bet.h"
#include "betting_b/greedy/popups/MyRewardPopup.h"
#include "betting_b/greedy/tests/GreedyFixture.h"
#include "betting_b/common/GameEvent.h"
#include "betting_b/common/HttpDownload.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Timer.h"
#include <glm/geometric.hpp>
#include <cmath>
#include <optional>
#include "engine/core/TestSupport.h"
#include "engine/ui/TestSupport.h"
#include "engine/ui/Widgets.h"

namespace betting_b::greedy::test {
namespace {

namespace ui = engine::ui;

// The board, keeping a copy of every bet record it is given.
struct RecordKeepingBetView final : BetView {
  RecordKeepingBetView(GameContext& ctx, Data& data, DynValue& seen) : BetView(ctx, data), data(data), seen(seen) {}
  void update(const std::string& action) override {
    // Copied before the base class runs, because its redraw takes the records out of the queue.
    for (std::size_t i = 0; i < data.BET_RECORDS.Size(); ++i) seen.Push(data.BET_RECORDS.At(i));
    BetView::update(action);
  }
  Data& data;
  DynValue& seen;
};

// Puts the copying board next to the real `BetModel`. `seen` is kept by reference and must outlive
// the module.
struct RecordKeepingBet final : ModBase {
  RecordKeepingBet(GameContext& ctx, Data& data, DynValue& seen) {
    setModel(std::make_unique<BetModel>(ctx, data));
    setView(std::make_unique<RecordKeepingBetView>(ctx, data, seen));
  }
};

// Launches the Bet module and finds its model and board again in the running module list. Context,
// data and modules are kept per game type, so each test uses a type of its own and starts without
// the state of another.
class BetTest : public GreedyFixture {
 protected:
  // A launch of `Game` with the real Bet module over the edition's main view (the board
  // keeping a copy of the bet records in `seen`).
  template <class Game>
  bool LaunchWithBet(bool keepRecords = false) {
    GameContext& ctx = Start<Game>();
    if (keepRecords) {
      SetModule<Game>("Bet", [&ctx, this] { return std::make_unique<RecordKeepingBet>(ctx, DataOf<Game>::Ins(), seen); });
    } else {
      SetModule<Game>("Bet", [this, &ctx] {
        auto bet = std::make_unique<Bet>(ctx, DataOf<Game>::Ins());
        // The cast also finds the full-screen board, which derives from `BetView`. Sounds are
        // noted by name so that tests can count them, and downloads go to the instance of this
        // game type, where tests can look up which addresses were asked for.
        if (auto* board = dynamic_cast<BetView*>(bet->view())) {
          board->playSound = [this](const std::string& name) { sounds.push_back(name); };
          board->download = &HttpDownloadOf<Game>::ins;
        }
        return bet;
      });
    }
    return Launch<Game>(nullptr, PackageMainView<Game>());
  }
  DynValue seen = DynValue::Array();
  std::vector<std::string> sounds;
  template <class Game>
  BetModel& Model() {
    // Searches by type, so the place of the module in the list does not matter. It throws when
    // none is found, because a reference cannot stand for "missing".
    for (const auto& m : ModuleMainOf<Game>::Ins().modules())
      if (auto* model = dynamic_cast<BetModel*>(m->model())) return *model;
    throw std::logic_error("no bet module");
  }
  template <class Game>
  BetView& View() {
    for (const auto& m : ModuleMainOf<Game>::Ins().modules())
      if (auto* v = dynamic_cast<BetView*>(m->view())) return *v;
    throw std::logic_error("no bet module");
  }
  // `name` must be a text field of `cell`; the result is used without a null check.
  static std::string Text(ui::Node* cell, const char* name) { return FieldOf<ui::TextField>(cell, name)->text(); }

  // A game phase whose end is 10.5 s away on the server's clock, pushed with that clock while
  // the phone's runs `phoneBehind` ms behind it: the light runs for the time left on the
  // server's clock (as the board counts it down), not for an hour or not at all, and the
  // reward comes by the phase's end.
  template <class Game>
  void WheelWithThePhoneOff(std::int64_t phoneBehind) {
    ASSERT_TRUE(LaunchWithBet<Game>());
    FerrisGridView* wheel = View<Game>().wheel();
    ASSERT_NE(wheel, nullptr);
    int rewards = 0;
    // Counted and not just noted, so a reward that is signalled twice fails the test as well.
    ContextOf<Game>().events().signal(GameEventId::COMPLETE_WHEEL_REWARD).add(SignalListener::Keyed(&rewards, [&] {
      ++rewards;
    }));
    // A positive `phoneBehind` puts the server ahead of the phone, a negative one behind it. Both
    // the deadline and "serverTime" are on the server's clock, and the push carries them together.
    const std::int64_t server = TimerComponent::Now() + phoneBehind;
    const std::int64_t end = server + 10'500;
    ASSERT_TRUE(Push("G", "onPhaseChange",
                     {{"status", 2}, {"nextts", end}, {"serverTime", server}, {"phaseData", {{"pos", 6}}}}));
    // After the push the socket must measure the deadline by the server's clock. The 2 s of
    // tolerance cover the real time that the push and this check may take.
    EXPECT_NEAR(static_cast<double>(ContextOf<Game>().socket().timeUntil(end)), 10'500.0, 2'000.0);
    ASSERT_NE(wheel->lightTweener, nullptr);
    // The light's own run takes 6 to 8 s, which fits into the 10.5 s left.
    EXPECT_GE(wheel->lightTweener->duration(), 6);
    EXPECT_LE(wheel->lightTweener->duration(), 8);
    double ran = 0;
    // Steps sixtieths of a second and adds up frame time, not real time. The bound of 20 s makes a
    // light that would run for an hour fail instead of hanging the test.
    while (rewards == 0 && ran < 20) {
      engine::PlayerLoop::RunFrame(1.0 / 60);
      Drain();
      ran += 1.0 / 60;
    }
    EXPECT_EQ(rewards, 1);
    EXPECT_LE(ran, 10.5);
    // Positions count from 1 and wheel indexes from 0, so "pos" 6 is index 5.
    EXPECT_EQ(wheel->wheelIndex, 5);
  }
};

TEST_F(BetTest, BetPushesFillTheTableQueueRecordsAndRedrawTheWheel) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>(true));
  Data& data = DataOf<G>::Ins();
  FerrisGridView* wheel = View<G>().wheel();
  ASSERT_NE(wheel, nullptr);
  ASSERT_EQ(wheel->gridItemViewList.size(), 8u);
  EXPECT_EQ(Text(wheel->gridItemViewList[0].get(), "tf_total_bet"), "100");  // the login's table

  // Cell 3 comes as a number and cell 5 as text, and both end up as text. "totalBet" becomes the
  // viewer's share "my" and "unitTotalBet" the cell's total; the second element has neither, so
  // cell 5 gets 0 for both.
  ASSERT_TRUE(Push("G", "onBetChange", {{"uid", "u-9"}, {"bets", {{{"unit", 3}, {"bet", 200}, {"totalBet", 1200}, {"unitTotalBet", 5000}},
                                                                 {{"unit", "5"}, {"bet", 50}}}}}));
  EXPECT_EQ(seen.Write(), R"([{"unit":"3","bet":200,"uid":"u-9"},{"unit":"5","bet":50,"uid":"u-9"}])");
  EXPECT_EQ(data.bets.Get("3").Write(), R"({"my":1200,"total":5000})");
  EXPECT_EQ(data.bets.Get("5").Write(), R"({"my":0,"total":0})");
  // Cell 3 is index 2 of the list; 1200 is shown shortened as "1.2K".
  EXPECT_EQ(Text(wheel->gridItemViewList[2].get(), "tf_my_bet"), "1.2K");
  EXPECT_EQ(Text(wheel->gridItemViewList[2].get(), "tf_total_bet"), "5K");

  // Without "uid"; an element without "unit" is skipped, the next one still counts.
  ASSERT_TRUE(Push("G", "onBetChange", {{"bets", {{{"bet", 10}}, {{"unit", 8}, {"bet", 10}, {"totalBet", 10}}}}}));
  EXPECT_EQ(seen.At(2).Write(), R"({"unit":"8","bet":10,"uid":""})");
  EXPECT_EQ(seen.Size(), 3u);
  EXPECT_TRUE(log.Contains("bet element without \"unit\" skipped"));

  // Others: "totalBet" sets only the totals; the own uid makes no record; uid "0" less the own bet.
  const std::string self = *data.userProfile->uid;
  // "myBets" lists the own bets in cell order, here 300, 0 and 1200. Cell 3 is left with 1500 -
  // 1200 = 300 and cell 1 with 300 - 300 = 0, which makes no record. The 40 of "u-7" stays whole
  // because only uid "0" is reduced, and cell 8 lies beyond the array, so its 70 stays whole too.
  ASSERT_TRUE(Push("G", "onOtherBetChange",
                   {{"totalBet", {{{"unit", 3}, {"bet", 9000}}}},
                    {"bets", {{{"uid", self}, {"unit", 3}, {"bet", 100}},
                              {{"uid", "0"}, {"unit", 3}, {"bet", 1500}},
                              {{"uid", "0"}, {"unit", 1}, {"bet", 300}},
                              {{"uid", "u-7"}, {"unit", 2}, {"bet", 40}},
                              {{"uid", "0"}, {"unit", 8}, {"bet", 70}}}},
                    {"myBets", {{{"bet", 300}}, {{"bet", 0}}, {{"bet", 1200}}}}}));
  EXPECT_EQ(data.bets.Get("3").Write(), R"({"my":1200,"total":9000})");
  EXPECT_EQ(Text(wheel->gridItemViewList[2].get(), "tf_total_bet"), "9K");
  EXPECT_EQ(seen.Size(), 6u);
  EXPECT_EQ(seen.At(3).Write(), R"({"unit":"3","bet":300,"uid":"0"})");
  EXPECT_EQ(seen.At(4).Write(), R"({"unit":"2","bet":40,"uid":"u-7"})");
  EXPECT_EQ(seen.At(5).Write(), R"({"unit":"8","bet":70,"uid":"0"})");  // no myBets entry: 0
  EXPECT_TRUE(log.Contains("[qel.greedy] other bet : 1500"));
  EXPECT_TRUE(log.Contains("[qel.greedy] my bet : 1200"));
  EXPECT_TRUE(log.Contains("no own bet for cell 8: counted as 0"));

  // Without its arrays: skipped whole.
  ASSERT_TRUE(Push("G", "onOtherBetChange", {{"bets", json::array()}}));
  EXPECT_TRUE(log.Contains("onOtherBetChange push without \"totalBet\" or \"bets\" skipped"));
  // Still the six records from before: the skipped push added none.
  EXPECT_EQ(seen.Size(), 6u);

  // Amounts at the ends of their range (as a server that is not JavaScript may send them): the
  // others' share saturates, so it does not wrap into a bet.
  Model<G>().update(DynValue::Parse(
                     R"({"totalBet": [], "bets": [{"uid": "0", "unit": 2, "bet": -9223372036854775807}],
                         "myBets": [{"unit": 1, "bet": 0}, {"unit": 2, "bet": 9223372036854775807}]})"),
                 "onOtherBetChange", DynValue());
  // The share would be -9223372036854775807 - 9223372036854775807. Wrapped to 64 bits that is 2, a
  // positive bet that would make a seventh record; saturated it stays negative and makes none.
  EXPECT_EQ(seen.Size(), 6u);
}

TEST_F(BetTest, PhasePushesClearTheRecordsAndApplyTheEditionsMembers) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  Data& data = DataOf<G>::Ins();
  // A leftover record, so that the clearing by the next push can be seen.
  data.BET_RECORDS.Push(DynValue::Object());
  const DynValue before = data.topRewardPlayers;
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 2}, {"nextts", 0}, {"phaseData", {{"pos", 4}, {"topRewardPlayers", {{{"username", "x"}}}}}}}));
  EXPECT_EQ(data.BET_RECORDS.Size(), 0u);
  EXPECT_TRUE(data.topRewardPlayers.SameAs(before));  // status 2 stops
  // The reward phase replaces the whole bet table, not just the cells it names. Without
  // "otherReward" in the data the stored amount is 0.
  ASSERT_TRUE(Push("G", "onPhaseChange",
                   {{"status", 3}, {"nextts", 0}, {"phaseData", {{"pos", 4}, {"bet", {{"4", {{"my", 7}, {"total", 9}}}}}}}}));
  EXPECT_EQ(data.otherReward, 0);
  EXPECT_EQ(data.bets.Write(), R"({"4":{"my":7,"total":9}})");
  ASSERT_TRUE(Push("G", "onPhaseChange",
                   {{"status", 1}, {"nextts", 0}, {"phaseData", {{"pos", 4}, {"topRewardPlayers", {{{"username", "top2"}}}}}}}));
  // The bet phase does take the member that the push of status 2 left alone.
  EXPECT_EQ(data.topRewardPlayers.Write(), R"([{"username":"top2"}])");
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 3}, {"nextts", 0}, {"phaseData", {{"pos", 4}, {"otherReward", 80}}}}));
  EXPECT_EQ(data.otherReward, 80);
}

TEST_F(BetTest, TheCarnivalEditionActsOnTheRewardPhaseOnly) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  ASSERT_TRUE(LaunchWithBet<C>());
  Data& data = DataOf<C>::Ins();
  // An old list lets the test tell a push that leaves the winners alone from one that replaces or
  // empties them.
  data.maxRewardUsers = DynValue::Parse(R"([{"username":"old"}])");
  ASSERT_TRUE(Push("C", "onPhaseChange", {{"status", 1}, {"nextts", 0}, {"phaseData", {{"pos", 2}, {"bet", {{"1", {{"my", 5}}}}}}}}));
  // The bet table of a phase 1 push is not taken over in this edition.
  EXPECT_NE(data.bets.Write(), R"({"1":{"my":5}})");
  EXPECT_EQ(data.maxRewardUsers.Size(), 1u);
  ASSERT_TRUE(Push("C", "onPhaseChange",
                   {{"status", 3}, {"nextts", 0}, {"phaseData", {{"pos", 2}, {"bet", {{"2", {{"my", 1}, {"total", 2}}}}},
                                                              {"maxRewardUsers", {{{"username", "w"}, {"reward", 9}}}}}}}));
  EXPECT_EQ(data.bets.Write(), R"({"2":{"my":1,"total":2}})");
  ASSERT_EQ(data.maxRewardUsers.Size(), 1u);
  EXPECT_EQ(data.maxRewardUsers.At(0).Get("username").AsText(), "w");
  EXPECT_EQ(data.maxRewardUsers.At(0).Get("reward").AsInt64(), 9);
  ASSERT_TRUE(Push("C", "onPhaseChange", {{"status", 3}, {"nextts", 0}, {"phaseData", {{"pos", 2}}}}));
  // A reward phase without "maxRewardUsers" empties the list, so the winners of the round before
  // are not shown again.
  EXPECT_EQ(data.maxRewardUsers.Size(), 0u);
}

TEST_F(BetTest, TheRepeatBetPlacesTheLastRoundsStakesAgain) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  GameContext& ctx = ContextOf<G>();
  Data& data = DataOf<G>::Ins();
  BetView& bet = View<G>();
  const std::string route = "data.dataHandler.betOn";
  auto* rebet = FieldPath<ui::Button>(view.get(), {"com_game", "com_content", "com_player_info", "btn_rebet"});
  ASSERT_NE(rebet, nullptr);

  // Under the least repeat the button is grayed and takes no finger.
  data.lastGameBet = DynValue::Parse(R"({"3":{"my":40},"7":{"my":9}})");
  // 40 + 9 = 49, one short of the 50 that a repeat needs at least.
  EXPECT_EQ(bet.calcRebetSilver(), 49);
  bet.updateBtnRebet();
  EXPECT_FALSE(engine::test::Tap(rebet));
  // Leaves time for a request to arrive; an immediate check would also pass with one still on its
  // way.
  Run(0.1);
  EXPECT_TRUE(Requests(route).empty());

  // Over the balance likewise; at the balance a tap places the stakes again.
  data.lastGameBet = DynValue::Parse(R"({"3":{"my":200,"total":900},"5":{"total":50},"7":{"my":50}})");
  // Only the "my" amounts count: 200 + 50 = 250. Cell 5 has a total but no stake of the viewer, so
  // it adds nothing here and is missing from the request below. A balance of 249 is one too
  // little.
  data.userProfile->diamond = 249;
  bet.updateBtnRebet();
  EXPECT_FALSE(engine::test::Tap(rebet));
  // The tap on the grayed button does not reach the handler, which would have opened an error
  // pop-up.
  EXPECT_TRUE(ctx.uiLayer().popupLayer()->popups().empty());
  data.userProfile->diamond = 250;
  bet.updateBtnRebet();
  ASSERT_TRUE(engine::test::Tap(rebet));
  ASSERT_TRUE(Pump([&] { return Requests(route).size() == 1; }));
  json body = Requests(route)[0];
  // Only the bets are compared, so the request's "id" is taken out first.
  body.erase("id");
  EXPECT_EQ(body, json::parse(R"({"bets":[{"unit":"3","bet":200},{"unit":"7","bet":50}]})"));
  EXPECT_TRUE(log.Contains(R"([qel.greedy] bet param : {"bets":[{"unit":"3","bet":200},{"unit":"7","bet":50}])"));

  // The chip row sets the chip of the next tap.
  auto* chip = FieldPath<ui::Button>(view.get(), {"com_game", "com_content", "com_bottom", "n23"});
  ASSERT_NE(chip, nullptr);
  ASSERT_TRUE(engine::test::Tap(chip));
  // The chip's value is stored in `Data`, where the next bet reads its amount.
  EXPECT_EQ(data.bet, 10000);
}

// The repeat handler itself (its button is grayed in both cases): under the least repeat it
// places nothing, over the balance it tells the player so.
TEST_F(BetTest, TheRepeatHandlerItselfRefusesTooLittleAndMoreThanTheBalance) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  GameContext& ctx = ContextOf<G>();
  Data& data = DataOf<G>::Ins();
  BetView& bet = View<G>();
  data.lastGameBet = DynValue::Parse(R"({"3":{"my":40},"7":{"my":9}})");
  // Called directly, since a tap would not get through to it.
  bet.onBtnRebetClick();
  Run(0.1);
  EXPECT_TRUE(Requests("data.dataHandler.betOn").empty());
  data.lastGameBet = DynValue::Parse(R"({"3":{"my":200,"total":900},"5":{"total":50},"7":{"my":50}})");
  data.userProfile->diamond = 249;
  bet.onBtnRebetClick();
  EXPECT_TRUE(log.Contains("error code : -2002"));
  // The single pop-up belongs to the second call; the first one refused without telling the
  // player.
  EXPECT_EQ(ctx.uiLayer().popupLayer()->popups().size(), 1u);
}

TEST_F(BetTest, TheCarnivalRepeatButtonOfEachLayoutPlacesTheRoundDatasRequest) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  GameContext& ctx = Start<C>();
  // Set before the launch, which then builds the full-screen board over the full-screen main view.
  ctx.qeGame().screenType = ScreenType::FullScreen;
  SetModule<C>("Bet", [&ctx] { return std::make_unique<Bet>(ctx, DataOf<C>::Ins()); });
  ASSERT_TRUE(Launch<C>(nullptr, PackageMainView<C>(ScreenType::FullScreen)));
  EXPECT_NE(dynamic_cast<BetViewFullScreen*>(&View<C>()), nullptr);
  EXPECT_NE(View<C>().wheel(), nullptr);
  DataOf<C>::Ins().lastGameBet = DynValue::Parse(R"({"2":{"my":10}})");
  // In this layout the player info lies one level deeper, under "n50".
  auto* rebet = FieldPath<ui::Button>(view.get(), {"com_game", "com_content", "n50", "com_player_info", "btn_rebet"});
  ASSERT_NE(rebet, nullptr);
  ASSERT_TRUE(engine::test::Tap(rebet));
  ASSERT_TRUE(Pump([&] { return Requests("data.dataHandler.betOn").size() == 1; }));
  json body = Requests("data.dataHandler.betOn")[0];
  body.erase("id");
  EXPECT_EQ(body, json::parse(R"({"bets":[{"unit":"2","bet":10}]})"));
}

TEST_F(BetTest, TheLightRunsOnTheServersClockWithThePhoneAnHourBehind) {
  // On the phone's own clock the deadline would be 3,610,500 ms away, and the light would run for
  // about an hour.
  WheelWithThePhoneOff<Fresh<__COUNTER__>>(3'600'000);
}

TEST_F(BetTest, TheLightRunsOnTheServersClockWithThePhoneAnHourAhead) {
  // On the phone's own clock the deadline would have passed 3,589,500 ms ago, and no time would be
  // left for the light.
  WheelWithThePhoneOff<Fresh<__COUNTER__>>(-3'600'000);
}

TEST_F(BetTest, ThePhaseRedrawsTheBoardAndRunsTheLightOncePerGamePhase) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  FerrisGridView* wheel = View<G>().wheel();
  ASSERT_NE(wheel, nullptr);
  // The launch may have logged such lines already, so later counts are compared with this one.
  const std::size_t runs = log.CountContaining("wheel reward pos : ");
  const json game = {{"status", 2}, {"nextts", 0}, {"phaseData", {{"pos", 6}}}};
  ASSERT_TRUE(Push("G", "onPhaseChange", game));
  EXPECT_EQ(log.CountContaining("wheel reward pos : "), runs + 1);
  // The index is set with the push itself; no frame has to run first.
  EXPECT_EQ(wheel->wheelIndex, 5);
  ASSERT_TRUE(Push("G", "onPhaseChange", game));  // the same phase again: no second run
  // Gives a sync the time to come, so that a second run started by it would show in the log.
  Run(0.1);                                        // and the sync after it neither
  EXPECT_EQ(log.CountContaining("wheel reward pos : "), runs + 1);
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 3}, {"nextts", 0}, {"phaseData", {{"pos", 6}, {"bet", {{"6", {{"my", 2500}, {"total", 2500}}}}}}}}));
  EXPECT_EQ(Text(wheel->gridItemViewList[5].get(), "tf_my_bet"), "2.5K");
}


// ----- the standard board

TEST(BetBoardSplit, AmountsSplitLargestChipFirstAndAtMostFiftyCoins) {
  // Chips are in rising order, and the split returns their indexes, not their values.
  const std::vector<std::int64_t> chips{50, 200, 1000, 10000, 100000, 1000000};
  using V = std::vector<std::size_t>;
  // 1250 is 1000 + 200 + 50, so indexes 2, 1, 0. A rest below the smallest chip still takes one
  // coin of it: 149 is two coins of 50 and a third for the remaining 49, so the coins can be worth
  // more than the amount. Zero and negative amounts give no coins.
  const std::vector<std::pair<std::int64_t, V>> cases{
      {1250, {2, 1, 0}}, {149, {0, 0, 0}}, {49, {0}}, {0, {}}, {-5, {}}, {1000000, {5}}, {10050, {3, 0}}};
  for (const auto& [amount, want] : cases) EXPECT_EQ(CoinPool::Split(amount, chips), want) << amount;
  // In full this would take a million coins of the largest chip; the limit ends the split at
  // fifty.
  const V huge = CoinPool::Split(1'000'000'000'000, chips);  // 10^12: the first fifty coins
  EXPECT_EQ(huge, V(50, 5));
}

TEST(BetBoardSteps, TheEntryStepFitsTheTimeLeftAndTheNextStepFollowsTheBets) {
  // `gap` is the time left in milliseconds; the flags say whether there are losing and winning
  // bets to show.
  struct Case {
    bool losing, winning;
    std::int64_t gap;
    std::int32_t step;
  };
  // With both kinds of bets the limits lie 1500 ms apart, and a gap on a limit belongs to the
  // later step: 7501 enters at 10, 7500 at 11. Losing bets alone need only more than 3000 for step
  // 10, as 11 to 13 are left out. Winning bets alone start at 11 even with 9000 left. With
  // neither, only 14 and 15 remain, and from a gap of 0 downwards it is 15.
  const Case cases[] = {
      {true, true, 7501, 10}, {true, true, 7500, 11}, {true, true, 6001, 11}, {true, true, 6000, 12},
      {true, true, 4501, 12}, {true, true, 4500, 13}, {true, true, 3001, 13}, {true, true, 3000, 14},
      {true, true, 1, 14},    {true, true, 0, 15},    {true, false, 3001, 10}, {true, false, 3000, 14},
      {true, false, 0, 15},   {false, true, 9000, 11}, {false, true, 6000, 12}, {false, true, 4500, 13},
      {false, true, 3000, 14}, {false, true, -3, 15}, {false, false, 9000, 14}, {false, false, 0, 15}};
  for (const Case& c : cases)
    EXPECT_EQ(BetView::EntryStep(c.gap, c.losing, c.winning), c.step) << c.losing << c.winning << " " << c.gap;
  for (std::int32_t s = 10; s <= 14; ++s) {
    EXPECT_EQ(BetView::NextStep(s, true, true), s + 1);
    EXPECT_EQ(BetView::NextStep(s, false, true), s + 1);
    // With losing bets alone, step 10 is the only one with something to show and leads straight to
    // 14.
    EXPECT_EQ(BetView::NextStep(s, true, false), s == 10 ? 14 : 15);
    EXPECT_EQ(BetView::NextStep(s, false, false), 15);
  }
}

// Reads the board through its coins: a coin's `customData` says what it is used for and its
// controller page which chip it shows. Together they give the number, place and worth of the coins
// at each step.
class BoardTest : public BetTest {
 protected:
  // The page equals the chip's index, which is why `Value` can use it to look up `_bets`.
  static int Page(const ui::NodePtr& coin) { return coin->As<ui::Component>()->GetController("c1")->selectedIndex(); }
  std::vector<ui::NodePtr> Tagged(BetView& v, const std::string& tag) {
    std::vector<ui::NodePtr> out;
    for (const auto& c : v.silverContainer->children())
      if (c->customData() == tag) out.push_back(c);
    return out;
  }
  // Adds up chip values, not bet amounts. The two agree only when the amount divides into chips
  // without a rest, as 1250 does with 1000 + 200 + 50.
  std::int64_t Value(BetView& v, const std::vector<ui::NodePtr>& coins) {
    std::int64_t sum = 0;
    for (const auto& c : coins) sum += v._bets[static_cast<std::size_t>(Page(c))];
    return sum;
  }
  // The board keeps its fixed points in root coordinates and its coins in those of the container,
  // so a point must be converted before the two are compared.
  static glm::vec2 Local(BetView& v, glm::vec2 stage) { return v.silverContainer->RootToLocal(stage); }
  static bool Near(glm::vec2 a, glm::vec2 b, float tolerance = 0.5f) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
  }
  template <class Game>
  std::int64_t ServerTime() { return ContextOf<Game>().socket().getServerTime(); }
  // Runs 2 ms frames for `seconds`, noting each change of the board's step with its time.
  std::vector<std::pair<std::int32_t, double>> Steps(BetView& v, double seconds) {
    // The step at the call itself is not noted, only changes from it. Times are in frame time from
    // the call on, and the short frames make a tolerance of 0.01 s possible.
    std::vector<std::pair<std::int32_t, double>> out;
    std::int32_t last = v._status;
    for (double t = 0; t < seconds; t += 0.002) {
      engine::PlayerLoop::RunFrame(0.002);
      Drain();
      // Notes the end of the frame. Two changes within one frame give one entry, with the later
      // step.
      if (v._status != last) out.emplace_back(last = v._status, t + 0.002);
    }
    return out;
  }
  // The reward phase push: cell 8 (x45) wins, `left` ms before the next bet phase.
  template <class Game>
  bool RewardPush(std::int64_t left, json bet, json extra = json::object()) {
    json phaseData = {{"pos", 8}, {"bet", std::move(bet)}};
    // Members of `extra` replace members of the same name in the phase data.
    phaseData.update(extra);
    return Push("G", "onPhaseChange", {{"status", 3}, {"nextts", ServerTime<Game>() + left}, {"phaseData", phaseData}});
  }
};

TEST_F(BoardTest, TheCoinPoolTagsItsCoinsAndGrowsToItsLimit) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  BetView& v = View<G>();
  // The launch already fills the pool with 100 coins.
  ASSERT_EQ(v.pool().coins().size(), 100u);
  auto coins = v.getComSilverListFormPoolByTarget("bet", 1250);
  ASSERT_EQ(coins.size(), 3u);
  // 1000, 200 and 50 as chip pages, largest first.
  EXPECT_EQ((std::vector<int>{Page(coins[0]), Page(coins[1]), Page(coins[2])}), (std::vector<int>{2, 1, 0}));
  for (const auto& c : coins) EXPECT_TRUE(c->customData() == "bet" && c->visible() && c->alpha() == 1.f);
  v.freeSilver(coins[1]);
  EXPECT_EQ(coins[1]->customData(), "free");
  EXPECT_FALSE(coins[1]->visible());
  v.freeSilver(coins[1]);  // twice: still one free coin, taken once
  EXPECT_EQ(v.getComSilverListFormPoolByTarget("x", 100).size(), 2u);
  // Had the coin freed twice been handed out twice, the list above would still hold two entries
  // but only one coin would carry the tag.
  EXPECT_EQ(Tagged(v, "x").size(), 2u);

  v.initComSilverFormPool();
  EXPECT_EQ(Tagged(v, "free").size(), 100u);
  // Coins brought back to the pool wait at the banker's point; the eighth coin stands for the
  // others.
  EXPECT_TRUE(Near(v.pool().coins()[7]->xy(), Local(v, v.bankerPos())));
  // Takes the pool's hundred coins one by one, so the next request finds none free.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(v.getComSilverListFormPoolByTarget("a", 50).size(), 1u);
  EXPECT_FALSE(log.Contains("should not create com silver"));
  EXPECT_EQ(v.getComSilverListFormPoolByTarget("a", 50).size(), 1u);  // a new coin of "Greedy"
  EXPECT_TRUE(log.Contains("on reward error! should not create com silver because amount is enough!"));
  EXPECT_EQ(v.pool().coins().size(), 101u);
  EXPECT_EQ(v.silverContainer->numChildren(), 101);
  while (v.pool().coins().size() < BetView::kMaxCoins) ASSERT_FALSE(v.getComSilverListFormPoolByTarget("a", 1250).empty());
  // The loop takes three coins a call from 101 on: 99 calls make 398, and the last one gets just
  // the two that still fit, yet no empty list.
  EXPECT_EQ(v.pool().coins().size(), BetView::kMaxCoins);
  EXPECT_TRUE(v.getComSilverListFormPoolByTarget("a", 1'000'000'000'000).empty());  // full: shows what it has
  EXPECT_TRUE(log.Contains("the coin layer is full: 400 coins"));
}

TEST_F(BoardTest, BetsFlyFromTheBettorToTheCellAndFreeTheirCoins) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  // Fixed draws: another player's coin waits 0 to 499 ms before it flies, and one that draws 0
  // flies at once, never parked at the banker.
  ContextOf<G>().seedRandom(11);
  BetView& v = View<G>();
  Data& data = DataOf<G>::Ins();
  const std::string self = *data.userProfile->uid;
  // The viewer's own bet: each coin at once at the chip button of its value.
  ASSERT_TRUE(Push("G", "onBetChange", {{"uid", self}, {"bets", {{{"unit", 3}, {"bet", 1250}, {"totalBet", 1250}, {"unitTotalBet", 1250}}}}}));
  EXPECT_TRUE(log.Contains("on bet show bet ani, record count : 1"));
  EXPECT_TRUE(log.Contains("ani itemList count : 3"));
  EXPECT_EQ(Tagged(v, "bet").size(), 3u);
  EXPECT_EQ(sounds.size(), 3u);
  EXPECT_EQ(data.BET_RECORDS.Size(), 0u);
  // Longer than the 1.55 s of the longest flight and fade, so the coins counted next belong to the
  // next bet alone.
  Run(1.6);
  // No frame runs between this call and the checks, so the coins are still at their starting
  // points.
  v.playBetAnim(DynValue::Parse("{\"unit\":\"3\",\"bet\":1250,\"uid\":\"" + self + "\"}"));
  auto mine = Tagged(v, "bet");
  ASSERT_EQ(mine.size(), 3u);
  for (const auto& c : mine) EXPECT_TRUE(Near(c->xy(), Local(v, v.listMySilverPos[Page(c)]))) << Page(c);
  Run(0.75 + 0.25 + 0.5 + 0.05);  // the longest flight and its fade
  EXPECT_TRUE(Tagged(v, "bet").empty());
  for (const auto& c : mine) EXPECT_FALSE(c->visible());

  // Top winner 3 from "pos_3", anybody else from "pos_other", each parked at the banker first.
  data.topRewardPlayers = DynValue::Parse(R"([{"uid":"u-1"},{"uid":"u-2"},{"uid":"u-3"}])");
  v.playBetAnim(DynValue::Parse(R"({"unit":"5","bet":50,"uid":"u-3"})"));
  ASSERT_EQ(Tagged(v, "bet").size(), 1u);
  // Kept apart, because both bets use the same tag and the winner's coin must be the first in
  // `theirs`.
  const ui::NodePtr winners = Tagged(v, "bet")[0];
  v.playBetAnim(DynValue::Parse(R"({"unit":"5","bet":50,"uid":"u-77"})"));
  v.playBetAnim(DynValue::Parse(R"({"unit":"9","bet":50,"uid":"u-77"})"));  // no such cell
  v.playBetAnim(DynValue::Parse(R"({"unit":"5","uid":"u-77"})"));           // no amount
  std::vector<ui::NodePtr> theirs{winners};
  for (const auto& c : Tagged(v, "bet"))
    if (c != winners) theirs.push_back(c);
  ASSERT_EQ(theirs.size(), 2u);
  const glm::vec2 banker = Local(v, v.bankerPos());
  // For each coin, the first place it is seen at away from the banker, which is where its flight
  // begins.
  std::vector<std::optional<glm::vec2>> first(2);
  for (const auto& c : theirs) EXPECT_TRUE(Near(c->xy(), banker));
  // 0.6 s covers the longest wait of 499 ms, and frames of 2 ms catch the coin close to its start.
  for (double t = 0; t < 0.6; t += 0.002) {
    engine::PlayerLoop::RunFrame(0.002);
    for (std::size_t i = 0; i < 2; ++i)
      if (!first[i] && !Near(theirs[i]->xy(), banker)) first[i] = theirs[i]->xy();
  }
  ASSERT_TRUE(first[0] && first[1]);
  // Cell 5 is index 4. Point 3 belongs to the third top winner and point 6 to the other players.
  const glm::vec2 cell = Local(v, v.listBetPos[4]);
  // The tolerance grows with the length of the path, since in one frame a coin on a longer path
  // moves further.
  const float d0 = glm::length(Local(v, v.listEndPos[3]) - cell), d1 = glm::length(Local(v, v.listEndPos[6]) - cell);
  EXPECT_TRUE(Near(*first[0], Local(v, v.listEndPos[3]), d0 * 0.03f));  // at most one frame into the flight
  EXPECT_TRUE(Near(*first[1], Local(v, v.listEndPos[6]), d1 * 0.03f));
  Run(1.6);
  EXPECT_TRUE(Tagged(v, "bet").empty());
  // One sound per coin: 3 of the push, 3 of the repeated own bet and one for each of the other two
  // players. The records without a cell or an amount made none.
  EXPECT_EQ(sounds.size(), 8u);
}

TEST_F(BoardTest, TheFixedPointsFollowTheLayoutAndItsResizes) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  BetView& v = View<G>();
  GameContext& ctx = ContextOf<G>();
  // Half the width and the full height: point 0 lies 100 below the bottom edge and the banker 100
  // above the top, both outside the screen.
  const float w = static_cast<float>(ctx.uiLayer().ACTUAL_WIDTH() / 2), h = static_cast<float>(ctx.uiLayer().ACTUAL_HEIGHT());
  ASSERT_EQ(v.listEndPos.size(), 7u);
  EXPECT_TRUE(Near(v.listEndPos[0], {w, h + 100}));
  EXPECT_TRUE(Near(v.bankerPos(), {w, -100}));
  ui::List* list = v._listTopRewardPlayers;
  const glm::vec2 at = list->parent()->LocalToRoot(list->xy());
  // Points 1 to 5 are the middles of slots 90 wide: the third lies 45 + 180 = 225 to the right of
  // the list's corner.
  for (int k = 1; k <= 5; ++k) EXPECT_TRUE(Near(v.listEndPos[k], at + glm::vec2(45 + 90 * (k - 1), 45))) << k;
  auto* other = FieldOf<ui::Node>(list->parent(), "com_other_player");
  EXPECT_TRUE(Near(v.listEndPos[6], other->parent()->LocalToRoot(other->xy()) + glm::vec2(other->width() / 2, other->height() / 2)));
  ui::Button* chip = v._btns[2];
  EXPECT_TRUE(Near(v.listMySilverPos[2], chip->parent()->LocalToRoot(chip->xy())));
  EXPECT_EQ(chip->customData(), "1000");

  // Moved by hand; the signal below then makes the board measure its points again, and the slot's
  // 45 become 45 + 30 = 75.
  list->SetXY(list->x() + 30, list->y());
  chip->SetXY(chip->x() + 11, chip->y());
  ctx.events().signal(GameEventId::SCREENSIZE_CHANGE).dispatch();
  EXPECT_TRUE(Near(v.listEndPos[1], at + glm::vec2(75, 45)));
  EXPECT_TRUE(Near(v.listMySilverPos[2], chip->parent()->LocalToRoot(chip->xy())));
  // An amount of 1000 is a single coin of page 2, so it must start at the chip button that was
  // just moved.
  v.playBetAnim(DynValue::Parse("{\"unit\":\"1\",\"bet\":1000,\"uid\":\"" + *DataOf<G>::Ins().userProfile->uid + "\"}"));
  ASSERT_EQ(Tagged(v, "bet").size(), 1u);
  EXPECT_TRUE(Near(Tagged(v, "bet")[0]->xy(), Local(v, v.listMySilverPos[2])));
}

TEST_F(BoardTest, TheHeaderChipsAndRepeatButtonFollowThePhase) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  BetView& v = View<G>();
  Data& data = DataOf<G>::Ins();
  auto* time = FieldOf<ui::TextField>(v._header, "tf_time");
  ui::Controller* page = v._header->GetController("c1");
  Run(0.2);
  EXPECT_EQ(page->selectedIndex(), 0);
  const std::int64_t seconds = (data.phaseNextTS - ServerTime<G>()) / 1000;
  // A second may pass between the drawing of the text and this reading, so one second more is
  // accepted too.
  EXPECT_TRUE(time->text() == std::to_string(seconds) || time->text() == std::to_string(seconds + 1)) << time->text();
  data.phaseNextTS = ServerTime<G>() + 900;
  // Just over a tenth of a second is enough for the header to redraw.
  Run(0.11);
  // Whole seconds are shown: 900 ms left reads "0", while a passed deadline shows no text.
  EXPECT_EQ(time->text(), "0");
  data.phaseNextTS = ServerTime<G>() - 5;
  Run(0.11);
  EXPECT_EQ(time->text(), "");
  // Deadlines at the ends of their range: whole seconds in range, or none shown, never wrapped.
  data.phaseNextTS = INT64_MAX;
  Run(0.11);
  // The subtracted 10^10 s are more than the server's present time in seconds, so the bound holds
  // on whatever day the test runs.
  EXPECT_GE(std::stoll(time->text()), INT64_MAX / 1000 - 10'000'000'000) << time->text();
  data.phaseNextTS = INT64_MIN;
  Run(0.11);
  EXPECT_EQ(time->text(), "");
  // Chip 0 is selected at binding; a tap on chip 3 in the bet phase selects it.
  EXPECT_EQ(data.bet, 50);
  EXPECT_TRUE(v._btns[0]->selected());
  // Emits the click at the button itself; a finger position is not needed.
  v._btns[3]->Emit(ui::EventType::Click);
  EXPECT_EQ(data.bet, 10000);
  EXPECT_TRUE(v._btns[3]->selected() && !v._btns[0]->selected());
  EXPECT_TRUE(log.Contains("[BetView]下注额更新:10000"));

  // Repeat button: phase 1 and 50 <= sum <= balance.
  const std::int64_t balance = data.userProfile->diamond;
  for (const auto& [my, enabled] : std::vector<std::pair<std::int64_t, bool>>{{49, false}, {50, true}, {balance, true}, {balance + 1, false}}) {
    data.lastGameBet = DynValue::Parse("{\"3\":{\"my\":" + std::to_string(my) + "}}");
    // The sync makes the board weigh the changed stakes against the balance again.
    v.update(ViewUpdateActionEnum::SYNC);
    EXPECT_EQ(v._btnRebet->enabled(), enabled) << my;
  }
  data.lastGameBet = DynValue::Parse(R"({"3":{"my":200}})");
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 2}, {"nextts", ServerTime<G>() + 9000}, {"phaseData", {{"pos", 3}}}}));
  Run(0.11);
  EXPECT_EQ(page->selectedIndex(), 1);
  EXPECT_FALSE(v._btnRebet->enabled());
  EXPECT_FALSE(v._btns[3]->enabled() || v._btns[3]->selected());
  // Emitted at the button itself, so the click arrives although the chip is disabled, and the
  // handler has to refuse it.
  v._btns[1]->Emit(ui::EventType::Click);
  EXPECT_EQ(data.bet, 10000);  // no chip outside the bet phase

  // A sync in the bet phase leaves steps 1 to 13 alone and resets the board after the round end.
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 1}, {"nextts", ServerTime<G>() + 9000}, {"phaseData", {{"pos", 3}}}}));
  EXPECT_EQ(v._status, 1);
  EXPECT_TRUE(v._btns[3]->selected());
  for (const auto& [status, reset] : std::vector<std::pair<std::int32_t, bool>>{{1, false}, {13, false}, {14, true}, {15, true}, {-1, true}}) {
    // This coin is the probe: a reset of the board frees it, otherwise it keeps its tag.
    auto coin = v.getComSilverListFormPoolByTarget("bet", 50);
    // Set by hand, to try each step without playing a round up to it.
    v._status = status;
    v.update(ViewUpdateActionEnum::SYNC);
    EXPECT_EQ(coin[0]->customData(), reset ? "free" : "bet") << status;
    EXPECT_EQ(v._status, reset ? 1 : status);
  }
}

TEST_F(BoardTest, AFullRoundEndStepsEveryOneAndHalfSecondsAfterTheLead) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  BetView& v = View<G>();
  Data& data = DataOf<G>::Ins();
  const std::string self = *data.userProfile->uid;
  // 8000 ms are more than 7500 and there are winning and losing bets, so the round end begins at
  // step 10 and passes through each step. Only cell 8 wins, which makes the 1250 on cell 2 the
  // losing bets.
  ASSERT_TRUE(RewardPush<G>(8000, {{"8", {{"my", 100}, {"total", 4700}}}, {"2", {{"my", 0}, {"total", 1250}}}},
                            {{"topRewardPlayers", {{{"uid", "u-1"}, {"rewardCoin", 4500}}, {{"uid", "u-2"}, {"rewardCoin", 900}}}},
                             {"otherReward", 90},
                             {"my", {{"reward", 4500}}}}));
  EXPECT_EQ(v._status, 10);
  EXPECT_EQ(Value(v, Tagged(v, "no_reward_bet")), 1250);
  const auto steps = Steps(v, 8.05);
  // The first change comes after a lead of 2 s and one step of 1.5 s, the others 1.5 s apart.
  const std::vector<std::pair<std::int32_t, double>> want{{11, 3.5}, {12, 5.0}, {13, 6.5}, {14, 8.0}};
  ASSERT_EQ(steps.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(steps[i].first, want[i].first);
    EXPECT_NEAR(steps[i].second, want[i].second, 0.01) << want[i].first;
  }
  EXPECT_TRUE(log.Contains("on reward enter function showNoRewardBetToBanker"));
  EXPECT_TRUE(log.Contains("on reward finish function showNoRewardBetToBanker"));
  EXPECT_TRUE(Tagged(v, "no_reward_bet").empty());
  // Step 13: the winners' numbers, t0 for odd and t1 for even places, and the viewer's pop-up.
  auto label = [&](int k) { return v._listComRewardNumber[k - 1]; };
  // Labels 1 to 5 belong to the top winners and label 6 to the other players; 4500 is shortened,
  // while 900 and 90 are shown as they are.
  EXPECT_EQ(FieldOf<ui::TextField>(label(1), "tf_reward")->text(), "4.5K");
  EXPECT_EQ(FieldOf<ui::TextField>(label(2), "tf_reward")->text(), "900");
  EXPECT_EQ(FieldOf<ui::TextField>(label(6), "tf_reward")->text(), "90");
  const auto& popups = ContextOf<G>().uiLayer().popupLayer()->popups();
  ASSERT_EQ(popups.size(), 1u);
  auto* reward = dynamic_cast<MyRewardPopup*>(popups[0].get());
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(FieldPath<ui::TextField>(reward->rewardView(), {"com_win", "tf_reward"})->text(), "4,500");
  EXPECT_EQ(v._header->GetController("c1")->selectedIndex(), 3);
  // Then the rest of the phase by the server clock (the frames run faster than it).
  const std::int64_t rest = data.phaseNextTS - ServerTime<G>();
  // The 8 s of frames took less real time than that, so the phase is not over by the server's
  // clock, and the wait for step 15 is measured from what is left now.
  const auto end = Steps(v, static_cast<double>(rest) / 1000 + 0.6);
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].first, 15);
  // The wide tolerance allows for the real time that passes between the two readings of the clock.
  EXPECT_NEAR(end[0].second, static_cast<double>(rest) / 1000, 0.5);
  Run(0.6);
  EXPECT_TRUE(ContextOf<G>().uiLayer().popupLayer()->popups().empty());  // closed 2 s after it opened
}

TEST_F(BoardTest, ALateEntryLaysTheCoinsOutAsTheEarlierStepsLeftThem) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  BetView& v = View<G>();
  Data& data = DataOf<G>::Ins();
  // A top winner's 4500 on the x45 cell: 100 of stake and 4400 of payout, all to "pos_1".
  ASSERT_TRUE(RewardPush<G>(5000, {{"8", {{"my", 0}, {"total", 100}}}, {"2", {{"my", 0}, {"total", 1250}}}},
                            {{"topRewardPlayers", {{{"uid", "u-1"}, {"rewardCoin", 4500}}}}}));
  // 5000 lies above 4500 and not above 6000, so the entry is at step 12, and the results of steps
  // 10 and 11 must already be there.
  EXPECT_EQ(v._status, 12);
  EXPECT_EQ(Value(v, Tagged(v, "pos_1")), 4500);
  // The payout does not wait at the banker any more: it already lies on the cell, tagged for its
  // winner.
  EXPECT_TRUE(Tagged(v, "banker").empty());
  const auto losers = Tagged(v, "no_reward_bet");
  EXPECT_EQ(Value(v, losers), 1250);
  // The losing coins are laid out at the end of their flight, not on their cell.
  for (const auto& c : losers) EXPECT_TRUE(Near(c->xy(), Local(v, v.bankerPos())));
  auto* cell = v.wheel()->gridItemViewList[7].get();
  const glm::vec2 centre = Local(v, v.listBetPos[7]);
  for (const auto& c : Tagged(v, "pos_1")) {
    // Half the cell's size to either side of its centre.
    EXPECT_LE(std::abs(c->x() - centre.x), cell->width() / 2) << "in the cell's box";
    EXPECT_LE(std::abs(c->y() - centre.y), cell->height() / 2);
  }
  const auto payouts = Tagged(v, "pos_1");
  // Stops just short of the 2 s lead, when no coin may have left yet.
  Run(1.99);
  EXPECT_EQ(Tagged(v, "pos_1").size(), payouts.size());  // still waiting for the lead
  // The rest of the lead, a flight of 0.75 s and 0.05 s more for each coin.
  Run(0.01 + 0.75 + 0.05 * static_cast<double>(payouts.size()));
  EXPECT_TRUE(Tagged(v, "pos_1").empty());
  // Freed coins stay where their flight ended, so the saved list can still be checked.
  for (const auto& c : payouts) EXPECT_TRUE(Near(c->xy(), Local(v, v.listEndPos[1]), 1.f));
  (void)data;
}

TEST_F(BoardTest, LosingBetsOnlyGoToTheBankerWhenThereIsTime) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  BetView& v = View<G>();
  // Only losing bets: 5000 is more than 3000, which is enough for step 10.
  ASSERT_TRUE(RewardPush<G>(5000, {{"2", {{"total", 1250}}}}));
  EXPECT_EQ(v._status, 10);
  const auto steps = Steps(v, 3.6);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].first, 14);
  // The 2 s lead and one step of 1.5 s; then 11 to 13 are left out.
  EXPECT_NEAR(steps[0].second, 3.5, 0.01);

  // Back to a bet phase, so that the next reward push enters a new round end.
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 1}, {"nextts", ServerTime<G>() + 9000}, {"phaseData", {{"pos", 3}}}}));
  ASSERT_TRUE(RewardPush<G>(2000, {{"2", {{"total", 1250}}}}));
  // With 2000 ms left there is no time for step 10, so the losing coins are not laid out at all.
  EXPECT_EQ(v._status, 14);
  EXPECT_TRUE(Tagged(v, "no_reward_bet").empty());  // never shown
  // A winning cell of multiplier 0: stakes only, logged.
  DataOf<G>::Ins().multis = std::vector<std::int32_t>{5, 5, 5, 5, 10, 15, 25, 0};
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 1}, {"nextts", ServerTime<G>() + 9000}, {"phaseData", {{"pos", 3}}}}));
  ASSERT_TRUE(RewardPush<G>(5000, {{"8", {{"my", 300}, {"total", 300}}}}, {{"otherReward", 1000}}));
  EXPECT_EQ(Value(v, Tagged(v, "pos_my")), 300);
  EXPECT_TRUE(Tagged(v, "banker").empty() && Tagged(v, "pos_other").empty());
  EXPECT_TRUE(log.Contains("winning cell 8 has multiplier 0: no payout"));
}

TEST_F(BoardTest, TheOwnRewardPopupShowsGroupedDigitsAndClosesItselfOnly) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  GameContext& ctx = ContextOf<G>();
  Data& data = DataOf<G>::Ins();
  for (const auto& [reward, text] : std::vector<std::pair<std::int64_t, std::string>>{{1234567, "1,234,567"}, {999, "999"}, {1000, "1,000"}}) {
    // Stored directly as the data of phase 3, where the pop-up reads its amount; no push is
    // needed.
    data.setPhaseEntry(3, DynValue::Parse("{\"my\":{\"reward\":" + std::to_string(reward) + "}}"));
    auto popup = std::make_shared<MyRewardPopup>(ctx, data);
    ctx.uiLayer().popup(popup, std::nullopt);
    ASSERT_TRUE(popup->hasLoaded());
    EXPECT_EQ(FieldPath<ui::TextField>(popup->rewardView(), {"com_win", "tf_reward"})->text(), text);
    EXPECT_TRUE(popup->rewardView()->GetTransition("t0")->playing());
    EXPECT_FALSE(popup->rewardView()->opaque());
    // The pop-up must still be on the stage after this tap, which the check 1.9 s later shows.
    popup->backgroundHolder()->Emit(ui::EventType::Click);  // a tap outside
    Run(1.9);
    EXPECT_TRUE(popup->onStage()) << reward;
    // 1.9 s and 2.1 s lie on both sides of the 2000 ms time-out.
    Run(0.2);
    EXPECT_FALSE(popup->onStage()) << reward;
  }
}


TEST_F(BoardTest, OutlandishPushesNeitherFreezeNorCrashTheBoard) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  BetView& v = View<G>();
  // 10^12 on a cell: fifty coins fly; cells 0 and 9 fly nothing.
  ASSERT_TRUE(Push("G", "onOtherBetChange", {{"totalBet", {{{"unit", 4}, {"bet", 1'000'000'000'000}}}},
                                             {"bets", {{{"uid", "u-5"}, {"unit", 4}, {"bet", 1'000'000'000'000}},
                                                       {{"uid", "u-5"}, {"unit", 0}, {"bet", 50}},
                                                       {{"uid", "u-5"}, {"unit", 9}, {"bet", 50}}}}}));
  // The pool's hundred coins would allow more, so the limit per split is what holds here. Cells
  // run from 1 to 8, so the other two bets add no coin.
  EXPECT_EQ(Tagged(v, "bet").size(), BetView::kMaxCoinsPerSplit);
  Run(1.6);
  EXPECT_TRUE(Tagged(v, "bet").empty());
  // Seven top winners: the strip shows its five; the sixth and seventh get no slot, no number
  // and no avatar download, and their bets fly from "pos_other". The avatars' addresses fail:
  // the names still show.
  json winners = json::array();
  for (int k = 1; k <= 7; ++k)
    winners.push_back({{"uid", "u-" + std::to_string(k)}, {"username", "w" + std::to_string(k)},
                       {"avatar", "http://127.0.0.1:1/a" + std::to_string(k) + ".png"}, {"rewardCoin", 2250}});
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 1}, {"nextts", ServerTime<G>() + 9000}, {"phaseData", {{"pos", 3}, {"topRewardPlayers", winners}}}}));
  ASSERT_EQ(v._listTopRewardPlayers->numItems(), 5);
  EXPECT_TRUE(log.Contains("top winners: 7 entries, the first 5 shown"));
  Run(0.2);
  EXPECT_EQ(FieldOf<ui::TextField>(v._listTopRewardPlayers->GetChildAt(4).get(), "tf_name")->text(), "w5");
  EXPECT_NE(HttpDownloadOf<G>::ins().entry("http://127.0.0.1:1/a5.png"), nullptr);
  // Without an entry the download was not even asked for, while the fifth winner's was.
  EXPECT_EQ(HttpDownloadOf<G>::ins().entry("http://127.0.0.1:1/a6.png"), nullptr);
  // "u-7" is in the list of winners but has no slot, so its coin must start at point 6 like that
  // of an unknown player.
  v.playBetAnim(DynValue::Parse(R"({"unit":"2","bet":50,"uid":"u-7"})"));
  const auto coin = Tagged(v, "bet");
  ASSERT_EQ(coin.size(), 1u);
  std::optional<glm::vec2> first;
  const glm::vec2 banker = Local(v, v.bankerPos());
  // Ends at the first frame in which the coin has left the banker.
  for (double t = 0; t < 0.6 && !first; t += 0.002) {
    engine::PlayerLoop::RunFrame(0.002);
    if (!Near(coin[0]->xy(), banker)) first = coin[0]->xy();
  }
  ASSERT_TRUE(first);
  EXPECT_TRUE(Near(*first, Local(v, v.listEndPos[6]), 10.f));
  // Seven winners with 2250 each make a total of 15750; the sixth and seventh must get no coins of
  // their own.
  ASSERT_TRUE(RewardPush<G>(5000, {{"8", {{"my", 0}, {"total", 7 * 2250}}}}, {{"topRewardPlayers", winners}}));
  EXPECT_EQ(v._status, 12);
  EXPECT_EQ(Value(v, Tagged(v, "pos_5")), 2250);
  EXPECT_TRUE(Tagged(v, "pos_6").empty() && Tagged(v, "pos_7").empty());
  Run(2.0 + 1.5 + 0.1);  // through step 13
  // Label 5 belongs to the last slot shown; 2250 reads "2.2K", not "2.3K".
  EXPECT_EQ(FieldOf<ui::TextField>(v._listComRewardNumber[4], "tf_reward")->text(), "2.2K");
  EXPECT_EQ(FieldOf<ui::TextField>(v._listComRewardNumber[5], "tf_reward")->text(), "");  // no otherReward
}


TEST_F(BoardTest, ANewBetPhaseEndsTheRoundEndThatWasStillWaiting) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  BetView& v = View<G>();
  ASSERT_TRUE(RewardPush<G>(2000, {{"2", {{"total", 1250}}}}));
  // Losing bets alone with 2000 ms left skip straight to step 14.
  EXPECT_EQ(v._status, 14);
  Run(2.1);  // the lead is over: the countdown to the next bet phase is waiting
  // -1 means that no countdown is waiting, so this makes sure there is one for the new bet phase
  // to stop.
  ASSERT_NE(v._timeoutId, -1);
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 1}, {"nextts", ServerTime<G>() + 9000}, {"phaseData", {{"pos", 3}}}}));
  EXPECT_EQ(v._status, 1);
  EXPECT_EQ(v._timeoutId, -1);
  // Longer than the whole 2000 ms of the ended phase, so the old countdown would have fired by now
  // if it were still running.
  Run(2.5);
  EXPECT_EQ(v._status, 1);  // the old countdown does not end the new round
  auto coin = v.getComSilverListFormPoolByTarget("bet", 50);
  v.update(ViewUpdateActionEnum::SYNC);
  EXPECT_EQ(coin[0]->customData(), "bet");  // and a sync leaves the bet phase's coins alone
}


TEST_F(BoardTest, TopWinnersShowTheirNamesAndDownloadedAvatars) {
  using G = Fresh<__COUNTER__>;
  // Serves the avatar pictures for as long as this local lives, so it has to stay until the
  // downloads are done.
  trevik::test::PeerProcess pictures("net_server.js");
  // The port is known only once the process has reported it, and the avatar addresses are built
  // from it.
  const auto listening = pictures.Next(engine::test::kEventDeadline);
  ASSERT_TRUE(listening && listening->contains("http"));
  const std::string base = "http://127.0.0.1:" + std::to_string(listening->at("http").get<int>());
  ASSERT_TRUE(LaunchWithBet<G>());
  BetView& v = View<G>();
  const json winners = {{{"uid", "u-1"}, {"username", "ann"}, {"avatar", base + "/png?w=3&h=2&seed=9"}},
                        {{"uid", "u-2"}, {"avatar", base + "/png?w=1&h=1&seed=4"}}};
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 1}, {"nextts", ServerTime<G>() + 9000}, {"phaseData", {{"pos", 3}, {"topRewardPlayers", winners}}}}));
  ASSERT_EQ(v._listTopRewardPlayers->numItems(), 2);
  auto header = [&](int i) {
    return FieldOf<ui::Loader>(FieldOf<ui::Component>(v._listTopRewardPlayers->GetChildAt(i).get(), "com_header"), "img_header");
  };
  // Downloads finish some time after the push. The second winner has no name, and that must not
  // keep its picture from loading.
  ASSERT_TRUE(Pump([&] { return header(0)->texture() && header(1)->texture(); }));
  // The first picture was asked for 3 wide and the second 1 wide, so the width shows that each
  // went to its own row.
  EXPECT_EQ(header(0)->texture()->width, 3);
  EXPECT_EQ(FieldOf<ui::TextField>(v._listTopRewardPlayers->GetChildAt(0).get(), "tf_name")->text(), "ann");
  EXPECT_EQ(FieldOf<ui::TextField>(v._listTopRewardPlayers->GetChildAt(1).get(), "tf_name")->text(), "");  // no name
}


// Lets the test server play rounds by itself. The arguments are set in the constructor, so they
// are there before a test launches the game; the last value is the reward phase of 4 s.
class RoundsTest : public BoardTest {
 protected:
  RoundsTest() { serverArgs = {"--rounds", "1.5", "1", "4"}; }
};

TEST_F(RoundsTest, AViewerBetsOnTheWinningCellAndIsPaidInTheServersRound) {
  using G = Fresh<__COUNTER__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  BetView& v = View<G>();
  Data& data = DataOf<G>::Ins();
  // The launch has to land in the bet phase, since the bet below is taken only there.
  ASSERT_EQ(data.phase, 1);
  FerrisGridView* wheel = v.wheel();
  // Bets the chip selected at binding, 50.
  wheel->gridItemViewList[7]->onBetClick();  // the seeded first result: cell 8 (x45)
  ASSERT_TRUE(Live([&] { return Text(wheel->gridItemViewList[7].get(), "tf_my_bet") == "50"; }));
  // The stake of 50 has left the balance of 5000.
  EXPECT_EQ(data.userProfile->diamond, 4950);
  ASSERT_TRUE(Live([&] { return data.phase == 2; }));
  // Cell 8 is index 7, the cell that was bet on.
  EXPECT_EQ(wheel->wheelIndex, 7);
  ASSERT_TRUE(Live([&] { return data.phase == 3; }));
  // About 4000 ms are left, more than 3000 and not more than 4500, so the entry is at step 13.
  EXPECT_EQ(v._status, 13);  // 4 s left: the reward numbers and the pop-up are still shown
  // A reference to the layer's own list, so the wait below sees a pop-up that opens later.
  const auto& popups = ContextOf<G>().uiLayer().popupLayer()->popups();
  ASSERT_TRUE(Live([&] { return !popups.empty(); }));
  auto* reward = dynamic_cast<MyRewardPopup*>(popups[0].get());
  ASSERT_NE(reward, nullptr);
  // 50 x 45 = 2250, in full with grouped digits here and shortened in the label of the first
  // winner.
  EXPECT_EQ(FieldPath<ui::TextField>(reward->rewardView(), {"com_win", "tf_reward"})->text(), "2,250");
  EXPECT_EQ(FieldOf<ui::TextField>(v._listComRewardNumber[0], "tf_reward")->text(), "2.2K");
  ASSERT_TRUE(Live([&] { return data.phase == 1; }));  // the next bet phase
  EXPECT_EQ(v._status, 1);
  EXPECT_EQ(Text(wheel->gridItemViewList[7].get(), "tf_my_bet"), "0");  // a new table
}

}  // namespace
}  // namespace betting_b::greedy::test
