// The Bet module against the family-B test server: the bet table and records of the bet,
// other-bet and phase pushes, the repeat bet, and the board's redraws.
#include <gtest/gtest.h>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/greedy/bet/Bet.h"
#include "betting_b/greedy/tests/GreedyFixture.h"
#include "engine/ui/Widgets.h"

namespace betting_b::greedy::test {
namespace {

namespace ui = engine::ui;

class BetTest : public GreedyFixture {
 protected:
  // A launch of `Game` with the real Bet module over the edition's main view.
  template <class Game>
  bool LaunchWithBet() {
    GameContext& ctx = Start<Game>();
    SetModule<Game>("Bet", [&ctx] { return std::make_unique<Bet>(ctx, DataOf<Game>::Ins()); });
    return Launch<Game>(nullptr, PackageMainView<Game>());
  }
  template <class Game>
  BetModel& Model() {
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
  static std::string Text(ui::Node* cell, const char* name) { return FieldOf<ui::TextField>(cell, name)->text(); }
};

TEST_F(BetTest, BetPushesFillTheTableQueueRecordsAndRedrawTheWheel) {
  using G = Fresh<__LINE__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  Data& data = DataOf<G>::Ins();
  FerrisGridView* wheel = View<G>().wheel();
  ASSERT_NE(wheel, nullptr);
  ASSERT_EQ(wheel->gridItemViewList.size(), 8u);
  EXPECT_EQ(Text(wheel->gridItemViewList[0].get(), "tf_total_bet"), "100");  // the login's table

  ASSERT_TRUE(Push("G", "onBetChange", {{"uid", "u-9"}, {"bets", {{{"unit", 3}, {"bet", 200}, {"totalBet", 1200}, {"unitTotalBet", 5000}},
                                                                 {{"unit", "5"}, {"bet", 50}}}}}));
  EXPECT_EQ(data.BET_RECORDS.Write(), R"([{"unit":"3","bet":200,"uid":"u-9"},{"unit":"5","bet":50,"uid":"u-9"}])");
  EXPECT_EQ(data.bets.Get("3").Write(), R"({"my":1200,"total":5000})");
  EXPECT_EQ(data.bets.Get("5").Write(), R"({"my":0,"total":0})");
  EXPECT_EQ(Text(wheel->gridItemViewList[2].get(), "tf_my_bet"), "1.2K");
  EXPECT_EQ(Text(wheel->gridItemViewList[2].get(), "tf_total_bet"), "5K");

  // Without "uid"; an element without "unit" is skipped, the next one still counts.
  ASSERT_TRUE(Push("G", "onBetChange", {{"bets", {{{"bet", 10}}, {{"unit", 8}, {"bet", 10}, {"totalBet", 10}}}}}));
  EXPECT_EQ(data.BET_RECORDS.At(2).Write(), R"({"unit":"8","bet":10,"uid":""})");
  EXPECT_EQ(data.BET_RECORDS.Size(), 3u);
  EXPECT_TRUE(log.Contains("bet element without \"unit\" skipped"));

  // Others: "totalBet" sets only the totals; the own uid makes no record; uid "0" less the own bet.
  const std::string self = *data.userProfile->uid;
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
  EXPECT_EQ(data.BET_RECORDS.Size(), 6u);
  EXPECT_EQ(data.BET_RECORDS.At(3).Write(), R"({"unit":"3","bet":300,"uid":"0"})");
  EXPECT_EQ(data.BET_RECORDS.At(4).Write(), R"({"unit":"2","bet":40,"uid":"u-7"})");
  EXPECT_EQ(data.BET_RECORDS.At(5).Write(), R"({"unit":"8","bet":70,"uid":"0"})");  // no myBets entry: 0
  EXPECT_TRUE(log.Contains("[qel.greedy] other bet : 1500"));
  EXPECT_TRUE(log.Contains("[qel.greedy] my bet : 1200"));
  EXPECT_TRUE(log.Contains("no own bet for cell 8: counted as 0"));

  // Without its arrays: skipped whole.
  ASSERT_TRUE(Push("G", "onOtherBetChange", {{"bets", json::array()}}));
  EXPECT_TRUE(log.Contains("onOtherBetChange push without \"totalBet\" or \"bets\" skipped"));
  EXPECT_EQ(data.BET_RECORDS.Size(), 6u);
}

TEST_F(BetTest, PhasePushesClearTheRecordsAndApplyTheEditionsMembers) {
  using G = Fresh<__LINE__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  Data& data = DataOf<G>::Ins();
  data.BET_RECORDS.Push(DynValue::Object());
  const DynValue before = data.topRewardPlayers;
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 2}, {"nextts", 0}, {"phaseData", {{"pos", 4}, {"topRewardPlayers", {{{"username", "x"}}}}}}}));
  EXPECT_EQ(data.BET_RECORDS.Size(), 0u);
  EXPECT_TRUE(data.topRewardPlayers.SameAs(before));  // status 2 stops
  ASSERT_TRUE(Push("G", "onPhaseChange",
                   {{"status", 3}, {"nextts", 0}, {"phaseData", {{"pos", 4}, {"bet", {{"4", {{"my", 7}, {"total", 9}}}}}}}}));
  EXPECT_EQ(data.otherReward, 0);
  EXPECT_EQ(data.bets.Write(), R"({"4":{"my":7,"total":9}})");
  ASSERT_TRUE(Push("G", "onPhaseChange",
                   {{"status", 1}, {"nextts", 0}, {"phaseData", {{"pos", 4}, {"topRewardPlayers", {{{"username", "top2"}}}}}}}));
  EXPECT_EQ(data.topRewardPlayers.Write(), R"([{"username":"top2"}])");
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 3}, {"nextts", 0}, {"phaseData", {{"pos", 4}, {"otherReward", 80}}}}));
  EXPECT_EQ(data.otherReward, 80);
}

TEST_F(BetTest, TheCarnivalEditionActsOnTheRewardPhaseOnly) {
  using C = Fresh<__LINE__, CarnivalGame>;
  ASSERT_TRUE(LaunchWithBet<C>());
  Data& data = DataOf<C>::Ins();
  data.maxRewardUsers = DynValue::Parse(R"([{"username":"old"}])");
  ASSERT_TRUE(Push("C", "onPhaseChange", {{"status", 1}, {"nextts", 0}, {"phaseData", {{"pos", 2}, {"bet", {{"1", {{"my", 5}}}}}}}}));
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
  EXPECT_EQ(data.maxRewardUsers.Size(), 0u);
}

TEST_F(BetTest, TheRepeatBetPlacesTheLastRoundsStakesAgain) {
  using G = Fresh<__LINE__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  GameContext& ctx = ContextOf<G>();
  Data& data = DataOf<G>::Ins();
  BetView& bet = View<G>();
  const std::string route = "data.dataHandler.betOn";
  auto* rebet = FieldPath<ui::Button>(view.get(), {"com_game", "com_content", "com_player_info", "btn_rebet"});
  ASSERT_NE(rebet, nullptr);

  data.lastGameBet = DynValue::Parse(R"({"3":{"my":40},"7":{"my":9}})");
  EXPECT_EQ(bet.calcRebetSilver(), 49);
  rebet->onClick().Invoke(*std::make_shared<ui::EventContext>());
  Run(0.1);
  EXPECT_TRUE(Requests(route).empty());

  data.lastGameBet = DynValue::Parse(R"({"3":{"my":200,"total":900},"5":{"total":50},"7":{"my":50}})");
  data.userProfile->diamond = 249;
  rebet->onClick().Invoke(*std::make_shared<ui::EventContext>());
  EXPECT_TRUE(log.Contains("error code : -2002"));
  EXPECT_EQ(ctx.uiLayer().popupLayer()->popups().size(), 1u);

  data.userProfile->diamond = 250;
  rebet->onClick().Invoke(*std::make_shared<ui::EventContext>());
  ASSERT_TRUE(Pump([&] { return Requests(route).size() == 1; }));
  json body = Requests(route)[0];
  body.erase("id");
  EXPECT_EQ(body, json::parse(R"({"bets":[{"unit":"3","bet":200},{"unit":"7","bet":50}]})"));
  EXPECT_TRUE(log.Contains(R"([qel.greedy] bet param : {"bets":[{"unit":"3","bet":200},{"unit":"7","bet":50}])"));

  // The chip row sets the chip of the next tap.
  auto* chip = FieldPath<ui::Button>(view.get(), {"com_game", "com_content", "com_bottom", "n23"});
  ASSERT_NE(chip, nullptr);
  chip->onClick().Invoke(*std::make_shared<ui::EventContext>());
  EXPECT_EQ(data.bet, 10000);
}

TEST_F(BetTest, TheCarnivalRepeatButtonOfEachLayoutPlacesTheRoundDatasRequest) {
  using C = Fresh<__LINE__, CarnivalGame>;
  GameContext& ctx = Start<C>();
  ctx.qeGame().screenType = ScreenType::FullScreen;
  SetModule<C>("Bet", [&ctx] { return std::make_unique<Bet>(ctx, DataOf<C>::Ins()); });
  ASSERT_TRUE(Launch<C>(nullptr, PackageMainView<C>(ScreenType::FullScreen)));
  EXPECT_NE(dynamic_cast<BetViewFullScreen*>(&View<C>()), nullptr);
  EXPECT_NE(View<C>().wheel(), nullptr);
  DataOf<C>::Ins().lastGameBet = DynValue::Parse(R"({"2":{"my":10}})");
  auto* rebet = FieldPath<ui::Button>(view.get(), {"com_game", "com_content", "n50", "com_player_info", "btn_rebet"});
  ASSERT_NE(rebet, nullptr);
  rebet->onClick().Invoke(*std::make_shared<ui::EventContext>());
  ASSERT_TRUE(Pump([&] { return Requests("data.dataHandler.betOn").size() == 1; }));
  json body = Requests("data.dataHandler.betOn")[0];
  body.erase("id");
  EXPECT_EQ(body, json::parse(R"({"bets":[{"unit":"2","bet":10}]})"));
}

TEST_F(BetTest, ThePhaseRedrawsTheBoardAndRunsTheLightOncePerGamePhase) {
  using G = Fresh<__LINE__>;
  ASSERT_TRUE(LaunchWithBet<G>());
  FerrisGridView* wheel = View<G>().wheel();
  ASSERT_NE(wheel, nullptr);
  const std::size_t runs = log.CountContaining("wheel reward pos : ");
  const json game = {{"status", 2}, {"nextts", 0}, {"phaseData", {{"pos", 6}}}};
  ASSERT_TRUE(Push("G", "onPhaseChange", game));
  EXPECT_EQ(log.CountContaining("wheel reward pos : "), runs + 1);
  EXPECT_EQ(wheel->wheelIndex, 5);
  ASSERT_TRUE(Push("G", "onPhaseChange", game));  // the same phase again: no second run
  Run(0.1);                                        // and the sync after it neither
  EXPECT_EQ(log.CountContaining("wheel reward pos : "), runs + 1);
  ASSERT_TRUE(Push("G", "onPhaseChange", {{"status", 3}, {"nextts", 0}, {"phaseData", {{"pos", 6}, {"bet", {{"6", {{"my", 2500}, {"total", 2500}}}}}}}}));
  EXPECT_EQ(Text(wheel->gridItemViewList[5].get(), "tf_my_bet"), "2.5K");
}

}  // namespace
}  // namespace betting_b::greedy::test
