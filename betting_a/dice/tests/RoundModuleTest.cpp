// A whole round of dice through the module API against the scripted game server: the viewer
// bets, the cup reveals the three dice, the payout shows the viewer's win, and the next bet
// phase begins.
#include "betting_a/common/tests/RoundFixture.h"
#include "betting_a/dice/DiceGame.h"

namespace fama_test {
namespace {

class DiceRoundTest : public RoundModuleTest {
 protected:
  void SetUp() override {
    Start(qel::dice::GetGame(), {"dice", "DiceMain", "/trevikdice_api/", {100, 500, 1000, 5000, 10000, 50000}, 3,
                                 R"(,"pos1Multi":2,"pos2Multi":24,"pos3Multi":2)",
                                 R"([{"prizePos":1,"dices":[1,2,4]},{"prizePos":3,"dices":[6,5,1]}])"});
  }
  int Face(const char* die) {
    auto* c1 = fa::CtrlOf(fa::Path<engine::ui::Node>(view(), {"n66", die}), "c1");
    return c1 ? c1->selectedIndex() + 1 : 0;
  }
};

TEST_F(DiceRoundTest, TheViewerBetsSeesTheDiceIsPaidAndTheNextRoundBegins) {
  LoadAndShowTable();
  BetOn(3);

  const std::string result = R"(,"rewardDices":[6,4,3],"prizePos":3)";
  SetPhase(2, 8000, result);
  ASSERT_TRUE(Play([&] { return Lit(3); }));  // once the cup has been lifted
  EXPECT_FALSE(Lit(1));
  EXPECT_EQ(Face("n71"), 6);
  EXPECT_EQ(Face("n73"), 4);
  EXPECT_EQ(Face("n72"), 3);

  PayoutAndNextRound(3, result + R"(,"top5Rewards":[],"otherReward":200,"addSilverCoin":100)", 200);
}

}  // namespace
}  // namespace fama_test
