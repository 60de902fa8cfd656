// A whole round of dice through the module API against the scripted game server: the viewer
// bets, the cup reveals the three dice, the payout shows the viewer's win, and the next bet
// phase begins.
#include "betting_a/common/tests/RoundFixture.h"
#include "betting_a/dice/DiceGame.h"

// Asked by LeakSanitizer before its check at the process's end: off in a death test's child
// that ends mid-way, whose routines still wait (their frames are left to the process's end).
static bool g_endsMidway = false;
extern "C" __attribute__((visibility("default"))) int __lsan_is_turned_off() { return g_endsMidway ? 1 : 0; }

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

// A bet the server answers after the game was quit and loaded again lands nowhere.
TEST_F(DiceRoundTest, ABetHeldAcrossAQuitAndAReloadLandsNowhere) { ExpectABetHeldAcrossAQuitAndAReloadLandsNowhere(2); }

// A process that ends without the module's quit with the dice table up ends clean.
TEST_F(DiceRoundTest, AProcessThatEndsWithoutQuitAtTheTableEndsClean) {
  ExpectAnEndWithoutQuitAtTheTableEndsClean(::g_endsMidway);
}

}  // namespace
}  // namespace fama_test
