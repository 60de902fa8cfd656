// The roulette payout: gross winnings per area from the bank, the viewer's win summed over areas.
#include <limits>

#include "betting_a/common/tests/RewardFixture.h"
#include "betting_a/roulette/CardGame.h"
#include "betting_a/roulette/RouletteGame.h"

namespace fama_test {
namespace {

namespace ui = engine::ui;

class RouletteRewardTest : public RewardTest {
 protected:
  RouletteRewardTest() : RewardTest(fa::GameKind::Roulette) {}
  void BeforeView() override {
    qel::roulette::Wire(*game);
    game->hooks.initUiExtensions();
  }
  glm::vec2 Bank() {
    ui::Node* bank = fa::Path<ui::Node>(view.get(), {"n4", "n96"});
    return bet().GetBetPoint(bank) + glm::vec2(bank->width() / 2, bank->height() / 2);
  }
  // A payout of 500 in all on areas 2 and 5 (number 7), the top five's wins given by area.
  static fa::PhaseData PayOnTwoAreas() {
    fa::PhaseData pay;
    pay.prizePos.values = {2, 5};
    pay.prizePos.present = true;
    pay.prizePos.single = false;
    pay.totalReward = 500;
    pay.rewardNumber = 7;
    pay.top5Rewards.isMap = true;
    return pay;
  }
  std::vector<bool> Lit() {
    std::vector<bool> out;
    for (int k = 1; k <= 8; ++k) out.push_back(Area(k)->Ctrl("c1")->selectedIndex() == 1);
    return out;
  }
};

TEST_F(RouletteRewardTest, EachWinningAreaGetsItsOwnChipsFromTheBankAndTheViewersWinIsTheirSum) {
  Phase(1, 10000);
  Top5({{"p1", 0, 0, "", "Pia"}});
  auto lost = Lay(10, 1, "");
  auto stake = Lay(100, 2, "me");
  fa::PhaseData pay = PayOnTwoAreas();
  pay.top5Rewards.byPos["2"] = {{"p1", 10, 100, "", "Pia"}};
  pay.rewards["2"] = {100, 50};
  pay.rewards["5"] = {200, 0};
  Phase(3, 14000, pay);
  EXPECT_EQ(Lit(), (std::vector<bool>{false, true, false, false, true, false, false, false}));
  ASSERT_TRUE(reward()._phaseData->myReward);
  EXPECT_EQ(reward()._phaseData->myReward->silverCoin, 300);
  EXPECT_EQ(reward()._phaseData->myReward->cost, 0);
  // Every chip on the table goes to the bank, the winning areas' too.
  engine::test::RunFrames(35, 0.02);
  EXPECT_EQ(lost->xy(), CentredOn(*lost, Bank()));
  EXPECT_EQ(stake->xy(), CentredOn(*stake, Bank()));
  // The winnings come from the bank, each to its own area.
  RunFor([&] { return reward().bets.size() == 5u; }, 3, 0.02);
  auto brought = reward().bets;
  ASSERT_EQ(brought.size(), 5u);
  std::vector<std::tuple<int32_t, int32_t, std::string>> made;
  for (auto& c : brought) made.emplace_back(c->cost, c->pos, c->uid);
  EXPECT_EQ(made, (std::vector<std::tuple<int32_t, int32_t, std::string>>{
                      {100, 2, "p1"}, {100, 2, "me"}, {50, 2, ""}, {100, 5, "me"}, {100, 5, "me"}}));
  engine::test::RunFrames(1, 0.02);
  EXPECT_NE(brought[3]->xy(), CentredOn(*brought[3], Bank()));
  engine::test::RunFrames(40, 0.02);
  const glm::vec2 region5 = bet().GetBetPoint(Area(5)->Get("n38"));
  EXPECT_GE(brought[3]->x(), region5.x);
  EXPECT_LE(brought[3]->x(), region5.x + Area(5)->Get("n38")->width());
  // Then to their owners: p1's entry shows what its chips are worth, the others' entry theirs.
  engine::test::RunFrames(100, 0.02);
  EXPECT_EQ(Amount(Entry("p1")), "+100");
  EXPECT_TRUE(AmountShown(Entry("p1")));
  EXPECT_EQ(brought[0]->xy(), CentredOn(*brought[0], bet().GetVector2ByUid("p1")));
  EXPECT_EQ(brought[1]->xy(), CentredOn(*brought[1], {400, 750}));
  EXPECT_EQ(brought[4]->xy(), CentredOn(*brought[4], {400, 750}));
  EXPECT_EQ(Amount(Players()), "+50");
  EXPECT_EQ(brought[2]->xy(), CentredOn(*brought[2], bet().GetVector2ByUid("")));
  ASSERT_TRUE(RunFor([&] { return Popup() != nullptr; }, 3, 0.02));
  EXPECT_EQ(fa::Path<ui::TextField>(Popup()->contentPane(), {"n0", "n3"})->text(), "300");
}

// Wins at the top of their range on two areas: the viewer's win is their whole sum, and a top-5
// player's chips, each drawn one carrying what lies past the chip cap, show the top of the range.
TEST_F(RouletteRewardTest, WinsAtTheTopOfTheirRangeOnTwoAreasAddUpWithinTheRange) {
  constexpr int64_t kTop = std::numeric_limits<int64_t>::max();
  constexpr int32_t kTop32 = std::numeric_limits<int32_t>::max();
  Phase(1, 10000);
  Top5({{"p1", 0, 0, "", "Pia"}});
  Lay(100, 2, "p1");
  fa::PhaseData pay = PayOnTwoAreas();
  pay.top5Rewards.byPos["2"] = {{"p1", 10, kTop, "", "Pia"}};
  pay.top5Rewards.byPos["5"] = {{"p1", 10, kTop, "", "Pia"}};
  pay.rewards["2"] = {kTop32, 0};
  pay.rewards["5"] = {kTop32, 0};
  Phase(3, 14000, pay);
  ASSERT_TRUE(reward()._phaseData->myReward);
  EXPECT_EQ(reward()._phaseData->myReward->silverCoin, 2 * int64_t{kTop32});
  ASSERT_TRUE(RunFor([&] { return AmountShown(Entry("p1")); }, 8, 0.02));
  EXPECT_EQ(reward().bets.size(), 4 * fa::CardBet::kMaxChipsPerAmount);
  EXPECT_EQ(Amount(Entry("p1")), "+" + fa::Utils::FormatNumber(static_cast<double>(kTop)));
  EXPECT_TRUE(RunFor([&] { return view->Get("n45")->visible(); }, 8, 0.02));
}

TEST_F(RouletteRewardTest, TheCountdownPlaysThePanelAnimationOnceAtThreeSeconds) {
  Phase(3, 4500);  // nobody won: the countdown follows half a second later
  auto* panel = view->Get("n45");
  auto* t0 = fa::TransOf(panel, "t0");
  ASSERT_TRUE(RunFor([&] { return Text(fa::Field<ui::Node>(panel, "n46")) == "Wait "; }, 1, 0.05));
  EXPECT_EQ(Text(fa::Path<ui::Node>(panel, {"n53", "n55"})), "4");
  EXPECT_FALSE(reward().isplaying);
  RunFor([&] { return reward().isplaying; }, 5, 0.1);
  EXPECT_TRUE(t0->playing());
  EXPECT_EQ(Text(fa::Path<ui::Node>(panel, {"n53", "n55"})), "3");
  engine::test::RunFrames(40, 0.1);  // down to 0 s
  EXPECT_EQ(Text(fa::Path<ui::Node>(panel, {"n53", "n55"})), "0");
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(), [](auto& l) { return l.text.rfind("play   ", 0) == 0; }), 1);
  // The next payout phase stops it and starts over.
  Phase(1, 10000);
  Phase(3, 5000);
  EXPECT_FALSE(reward().isplaying);
  EXPECT_FALSE(t0->playing());
}

TEST_F(RouletteRewardTest, WithoutRewardsNoChipsAreBroughtAndNothingIsSummed) {
  Phase(1, 10000);
  Lay(10, 1, "");
  fa::PhaseData pay;
  pay.totalReward = 10;
  Phase(3, 14000, pay);
  EXPECT_FALSE(reward()._phaseData->myReward);
  EXPECT_EQ(Lit(), std::vector<bool>(8, false));
  RunFor([] { return false; }, 3, 0.05);
  EXPECT_TRUE(reward().bets.empty());
  EXPECT_TRUE(view->Get("n45")->visible());  // the countdown, no pop-up
  EXPECT_EQ(Popup(), nullptr);
}

}  // namespace
}  // namespace fama_test
