// The horse race's payout on the board: its stages planned from the time left, the coins of
// each stage, the payout labels and the player's reward pop-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "betting_b/common/BoardValues.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/tests/PomeloPeer.h"
#include "betting_b/horse/tests/HorseFixture.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/Widgets.h"

namespace betting_b::horse::test {
namespace {

namespace ui = engine::ui;

TEST(HorsePayoutStepsTest, TheFirstStageFollowsTheTimeLeftAndWhereTheStakesLie) {
  struct Row {
    bool losing, winner;
    std::vector<std::int32_t> steps;  // for 7501, 7500, 6001, 6000, 4501, 4500, 3001, 3000, 1, 0
  };
  const std::int64_t gaps[] = {7501, 7500, 6001, 6000, 4501, 4500, 3001, 3000, 1, 0};
  const Row rows[] = {
      {true, true, {10, 11, 11, 12, 12, 13, 13, 14, 14, 15}},
      {true, false, {10, 10, 10, 10, 10, 10, 10, 14, 14, 15}},
      {false, true, {11, 11, 11, 12, 12, 13, 13, 14, 14, 15}},
      {false, false, {14, 14, 14, 14, 14, 14, 14, 14, 14, 15}},
  };
  for (const Row& r : rows)
    for (std::size_t i = 0; i < std::size(gaps); ++i)
      EXPECT_EQ(BetView::EntryStep(gaps[i], r.losing, r.winner), r.steps[i]) << gaps[i] << " " << r.losing << r.winner;
  EXPECT_EQ(BetView::NextStep(12, true, true), 13);
  EXPECT_EQ(BetView::NextStep(11, false, true), 12);
  EXPECT_EQ(BetView::NextStep(10, true, false), 14);
  EXPECT_EQ(BetView::NextStep(14, true, false), 15);
  EXPECT_EQ(BetView::NextStep(14, false, false), 15);
}

class HorsePayoutTest : public HorseFixture {
 protected:
  template <class G>
  BetView& Board() const {
    return *dynamic_cast<BetView*>(ModuleMainOf<G>::Ins().modules()[5]->view());
  }
  // The reward phase with `left` ms to go: horse 2 won (score 150: x3); `bets` the final table.
  template <class G>
  void Reward(std::int64_t left, const char* bets, std::int64_t myReward = 600) {
    Data& data = DataOf<G>::Ins();
    data.phase = 3;
    data.phaseNextTS = clock + left;
    data.bets = DynValue::Parse(bets);
    data.topRewardPlayers = DynValue::Parse(R"([{"uid":"u-9","username":"top","rewardCoin":900}])");
    data.otherReward = 300;
    data.setPhaseEntry(1, DynValue::Parse(R"({"listOfScore":[10,150,10,10,10,10]})"));
    data.setPhaseEntry(3, DynValue::Parse(R"({"firstHorseId":2,"otherReward":300,"my":{"reward":)" + std::to_string(myReward) + "}}"));
    Board<G>().update("onPhaseChange");
  }
  template <class G>
  std::vector<std::string> Stages() const {
    std::vector<std::string> out;
    for (const auto& line : log.lines)
      if (line.text.find("on reward this._status : ") != std::string::npos) out.push_back(line.text.substr(line.text.rfind(' ') + 1));
    return out;
  }
  template <class G>
  bool InWinningCell(const ui::NodePtr& coin) {
    ui::Node* cell = Field<ui::List>({"n80", "n73"})->GetChildAt(1).get();
    const glm::vec2 at = Board<G>().pool().container()->LocalToRoot(coin->xy());
    const glm::vec2 p = cell->parent()->LocalToRoot(cell->xy());
    return at.x >= p.x && at.x <= p.x + cell->width() && at.y >= p.y && at.y <= p.y + cell->height();
  }
  static constexpr const char* kBoth = R"({"1":{"total":500},"2":{"my":200,"total":1200}})";
};

TEST_F(HorsePayoutTest, SixSecondsLeftPaysTheWinnersFromTheirCellThenLabelsAndWaits) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  BetView& board = Board<G>();
  Reward<G>(6000, kBoth);
  EXPECT_EQ(board._status, 12);
  CoinPool& pool = board.pool();
  // Stake and profit of the player (200 and 400), of top winner 1 (300 and 600) and of the
  // others (100 and 200) lie in horse 2's cell; the losers' 500 stays parked above.
  EXPECT_EQ(pool.tagged("pos_my").size(), 3u);
  EXPECT_EQ(pool.tagged("pos_1").size(), 6u);
  EXPECT_EQ(pool.tagged("pos_other").size(), 3u);
  for (const char* tag : {"pos_my", "pos_1", "pos_other"})
    for (const auto& coin : pool.tagged(tag)) EXPECT_TRUE(InWinningCell<G>(coin)) << tag;
  ASSERT_EQ(pool.tagged("no_reward_bet").size(), 4u);
  for (const auto& coin : pool.tagged("no_reward_bet"))
    EXPECT_EQ(pool.container()->LocalToRoot(coin->xy()), glm::vec2(375, -100));

  // 2000 ms on, the coins fly to the winners' places and go.
  Frames(1.9);
  EXPECT_EQ(Stages<G>(), std::vector<std::string>{});
  Frames(0.2);
  EXPECT_EQ(Stages<G>(), std::vector<std::string>{"12"});
  ui::NodePtr mine = pool.tagged("pos_my").front();
  Frames(1.05);
  const glm::vec2 at = pool.container()->LocalToRoot(mine->xy());
  EXPECT_NEAR(at.x, board.listEndPos[0].x, 0.01);
  EXPECT_NEAR(at.y, board.listEndPos[0].y, 0.01);
  EXPECT_TRUE(pool.tagged("pos_my").empty());
  EXPECT_TRUE(pool.tagged("pos_1").empty());

  // 1500 ms after the flights: the labels and the player's reward.
  Frames(0.7);
  EXPECT_EQ(Stages<G>(), (std::vector<std::string>{"12", "13"}));
  EXPECT_EQ(FieldPath<ui::TextField>(board._listComRewardNumber[0], {"n121"})->text(), "900");
  EXPECT_EQ(FieldPath<ui::TextField>(board._listComRewardNumber[5], {"n121"})->text(), "300");
  EXPECT_TRUE(board._listComRewardNumber[0]->GetTransition("t0")->playing());
  EXPECT_TRUE(board._listComRewardNumber[5]->GetTransition("t1")->playing());
  const auto& popups = ctx().uiLayer().popupLayer()->popups();
  ASSERT_EQ(popups.size(), 1u);
  auto* reward = dynamic_cast<MyRewardPopup*>(popups[0].get());
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(FieldPath<ui::TextField>(reward->view(), {"n0", "n1"})->text(), "600");
  // A sync while the payout runs does not start it again.
  board.update("sync");
  EXPECT_EQ(Stages<G>().size(), 2u);

  // Then the wait for the next round, to the phase's end.
  Frames(1.7);
  EXPECT_EQ(Stages<G>(), (std::vector<std::string>{"12", "13", "14"}));
  EXPECT_EQ(ControllerOf(FieldPath(view.get(), {"n80", "n15"}), "c1")->selectedIndex(), 4);
  EXPECT_TRUE(ctx().uiLayer().popupLayer()->popups().empty());  // closed itself after 2000 ms
  Frames(1.5);
  EXPECT_EQ(board._status, 15);
}

TEST_F(HorsePayoutTest, MoreTimeRunsEveryStageAndFewerStakesFewer) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  BetView& board = Board<G>();
  Reward<G>(8000, kBoth);
  EXPECT_EQ(board._status, 10);
  // The losers' coins lie in horse 1's cell, the profits wait at the banker.
  EXPECT_EQ(board.pool().tagged("no_reward_bet").size(), 4u);
  EXPECT_EQ(board.pool().tagged("banker").size(), 6u);  // 400: 2, 600: 3, 200: 1
  Frames(8.2);
  EXPECT_EQ(Stages<G>(), (std::vector<std::string>{"10", "11", "12", "13", "14"}));
  EXPECT_EQ(board._status, 15);
  ctx().uiLayer().clearAllPopUp();

  log.lines.clear();
  Reward<G>(5000, R"({"1":{"total":500}})");
  EXPECT_EQ(board._status, 10);
  Frames(5.0);
  EXPECT_EQ(Stages<G>(), (std::vector<std::string>{"10", "14"}));

  log.lines.clear();
  Reward<G>(5000, "{}");
  EXPECT_EQ(board._status, 14);
  EXPECT_TRUE(board.pool().tagged(CoinPool::kFree).size() == board.pool().coins().size());
  Reward<G>(0, "{}");
  EXPECT_EQ(board._status, 15);
}

TEST_F(HorsePayoutTest, TheBankersCoinsFanInWithinTwoSeconds) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  BetView& board = Board<G>();
  for (const std::size_t count : {150u, 50u}) {
    Reward<G>(100000, "{}");
    board.initComSilverFormPool();
    board.reward_com_bet = Field<ui::List>({"n80", "n73"})->GetChildAt(1).get();
    std::vector<ui::NodePtr> coins;
    for (std::size_t i = 0; i < count; ++i) {
      auto c = board.getComSilverListFormPoolByTarget(BetView::POS_BANKER, 50);
      c.front()->SetName("pos_my");
      coins.push_back(c.front());
    }
    const glm::vec2 parked = coins[0]->xy();
    board.showBankerToRewardBet(1500);
    Frames(0.5);
    // 150 coins start 2/150 s apart (coin 30 at 0.4 s), 50 coins 0.02 s apart (coin 30 at 0.6 s).
    EXPECT_EQ(coins[30]->xy() != parked, count == 150) << count;
    EXPECT_EQ(coins[20]->xy() != parked, true) << count;
    EXPECT_EQ(coins[0]->customData(), "pos_my");
  }
}

TEST_F(HorsePayoutTest, ThePlayersRewardIsGroupedAndClosesAfterTwoSeconds) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  DataOf<G>::Ins().setPhaseEntry(3, DynValue::Parse(R"({"my":{"reward":1234567}})"));
  auto popup = std::make_shared<MyRewardPopup>(ctx(), DataOf<G>::Ins());
  ctx().uiLayer().popup(popup);
  EXPECT_EQ(FieldPath<ui::TextField>(popup->view(), {"n0", "n1"})->text(), "1,234,567");
  EXPECT_FALSE(popup->closeWhenClickOutside());
  Frames(1.9);
  EXPECT_TRUE(popup->window().isShowing());
  Frames(0.2);
  EXPECT_FALSE(popup->window().isShowing());

  // A top winner who is the player gets no coins of his own: his share is the player's.
  const std::string me = *DataOf<G>::Ins().userProfile->uid;
  Data& data = DataOf<G>::Ins();
  data.phase = 3;
  data.phaseNextTS = clock + 6000;
  data.bets = DynValue::Parse(R"({"2":{"my":100,"total":100}})");
  data.topRewardPlayers = DynValue::Parse(R"([{"uid":")" + me + R"(","rewardCoin":300}])");
  data.otherReward = 0;
  data.setPhaseEntry(3, DynValue::Parse(R"({"firstHorseId":2,"my":{"reward":300}})"));
  Board<G>().update("onPhaseChange");
  EXPECT_TRUE(Board<G>().pool().tagged("pos_1").empty());
  // No "listOfScore": score 50, x5.5 rounded up to 6; stake 100 (50, 50), profit 500 (200, 200, 50, 50).
  EXPECT_EQ(Board<G>().pool().tagged("pos_my").size(), 6u);
}

TEST_F(HorsePayoutTest, OutlandishRewardRecordsNeitherFreezeNorCrashThePayout) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  BetView& board = Board<G>();
  Data& data = DataOf<G>::Ins();
  // 10^12 on the winner and on a loser: at most fifty coins a split.
  Reward<G>(6000, R"({"1":{"total":1000000000000},"2":{"my":1000000000000,"total":1000000000000}})");
  EXPECT_EQ(board._status, 12);
  EXPECT_EQ(board.pool().tagged("no_reward_bet").size(), 50u);
  EXPECT_LE(board.pool().coins().size(), CoinPool::kMaxCoins);

  // A band of multiple 0, a winner without a score, a winner that is no horse: no payout coins,
  // a line, the stages still run.
  data.hrScore = DynValue::Parse(R"([{"scoreMin":0,"scoreMax":999,"multi":0}])");
  Reward<G>(6000, kBoth);
  EXPECT_TRUE(board.pool().tagged("pos_my").empty());
  EXPECT_TRUE(log.Contains("has no multiple above 0"));
  data.hrScore = DynValue::Parse(R"([{"scoreMin":0,"scoreMax":999,"multi":3}])");
  data.setPhaseEntry(1, DynValue::Parse(R"({"listOfScore":[10]})"));
  DataOf<G>::Ins().phase = 3;
  board.update("onPhaseChange");
  EXPECT_TRUE(log.Contains("no payout coins: no score of horse 2"));
  data.setPhaseEntry(3, DynValue::Parse(R"({"firstHorseId":9})"));
  board.update("onPhaseChange");
  EXPECT_TRUE(log.Contains("no payout coins: no horse 9"));
  EXPECT_EQ(board._status, 10);  // every stake is a losing one
  Frames(6.5);
  EXPECT_EQ(board._status, 15);

  // Seven top winners: the sixth and seventh are paid with the other players.
  data.setPhaseEntry(1, DynValue::Parse(R"({"listOfScore":[10,10,10,10,10,10]})"));
  data.setPhaseEntry(3, DynValue::Parse(R"({"firstHorseId":2})"));
  DynValue winners = DynValue::Array();
  for (int k = 1; k <= 7; ++k) winners.Push(DynValue::Parse(R"({"uid":"w)" + std::to_string(k) + R"(","rewardCoin":150})"));
  data.topRewardPlayers = winners;
  data.otherReward = 0;
  data.bets = DynValue::Parse(R"({"2":{"total":1050}})");
  data.phaseNextTS = clock + 6000;
  board.update("onPhaseChange");
  EXPECT_EQ(board.pool().tagged("pos_5").size(), 3u);      // 150 / 3: a stake of 50, a profit of 100 (50, 50)
  EXPECT_EQ(board.pool().tagged("pos_other").size(), 6u);  // the sixth's and the seventh's
}

// A reward push of the race's server whose top winner's name the server cut inside an emoji (the
// lone high half in its three bytes, each UTF-16 unit encoded on its own) is taken with its
// other members: the name reads with U+FFFD for the half, the winner's amount is shown, no
// dialog opens and the link stays up.
TEST_F(HorsePayoutTest, ARewardPushWithANameCutInsideAnEmojiIsTakenWhole) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  Data& data = DataOf<G>::Ins();
  const std::string body = R"({"code":200,"status":3,"nextts":)" + std::to_string(clock + 6000) +
                           R"(,"phaseData":{"bet":{"2":{"total":1200}},"firstHorseId":2,"otherReward":300,)"
                           R"("topRewardPlayers":[{"uid":"u-9","username":"ab%s","rewardCoin":900}]}})";
  Command({{"cmd", "push"}, {"game", "H"}, {"route", "onPhaseChange"},
           {"units", betting_b::test::PomeloPeer::UnitsWith(body, 0xD83D)}});
  ASSERT_TRUE(Pump([&] { return data.phase == 3; }));
  ASSERT_EQ(data.topRewardPlayers.Size(), 1u);
  EXPECT_EQ(board::TextOf(data.topRewardPlayers.At(0).Get("username")), "ab\uFFFD");
  EXPECT_EQ(data.otherReward, 300);
  EXPECT_EQ(data.bets.Write(), R"({"2":{"total":1200}})");
  Frames(4.0);  // the payout's labels, as for any reward phase of 6 s
  EXPECT_EQ(FieldPath<ui::TextField>(Board<G>()._listComRewardNumber[0], {"n121"})->text(), "900");
  EXPECT_EQ(FieldPath<ui::TextField>(Board<G>()._listComRewardNumber[5], {"n121"})->text(), "300");
  for (const auto& p : ctx().uiLayer().popupLayer()->popups()) EXPECT_EQ(dynamic_cast<NotificationPopup*>(p.get()), nullptr);
  EXPECT_FALSE(log.Contains("JSON Parse"));
  EXPECT_FALSE(log.Contains("phase push skipped"));
  EXPECT_TRUE(ctx().socket().isConnected());
}

}  // namespace
}  // namespace betting_b::horse::test
