// A whole round of roulette through the module API against the scripted game server: the
// viewer bets, the ball lands on the number, the winning areas light up, the payout shows the
// viewer's win, and the next bet phase begins.
#include "betting_a/common/tests/RoundFixture.h"
#include "betting_a/roulette/RouletteGame.h"

// Asked by LeakSanitizer before its check at the process's end: off in a death test's child
// that ends mid-way, whose routines still wait (their frames are left to the process's end).
static bool g_endsMidway = false;
extern "C" __attribute__((visibility("default"))) int __lsan_is_turned_off() { return g_endsMidway ? 1 : 0; }

namespace fama_test {
namespace {

class RouletteRoundTest : public RoundModuleTest {
 protected:
  void SetUp() override {
    Start(qel::roulette::GetGame(),
          {"roulette", "RouletteMain", "/silverroulette_api/", {100, 500, 1000, 5000, 10000}, 8,
           R"(,"history":[5,0],"pos1Multi":36,"pos2Multi":3,"pos3Multi":3,"pos4Multi":3,"pos5Multi":2,)"
           R"("pos6Multi":2,"pos7Multi":2,"pos8Multi":2,"betMilliSeconds":20000,"gameMilliSeconds":9000,)"
           R"("awardMilliSeconds":9000)",
           "[5,0,32]"});
  }
};

TEST_F(RouletteRoundTest, TheViewerBetsSeesTheBallLandIsPaidAndTheNextRoundBegins) {
  LoadAndShowTable();
  BetOn(3);  // 13 to 24

  const std::string result = R"(,"rewardNumber":17,"prizePos":[3,6,8])";
  SetPhase(2, 9000, result);
  auto* number = fa::Path<engine::ui::Node>(view(), {"n75", "n76", "n78", "n79"});
  ASSERT_NE(number, nullptr);
  ASSERT_TRUE(Play([&] { return Text(number) == "17"; }));  // the ball has landed
  ASSERT_TRUE(Play([&] { return Lit(3); }));                // the wheel has left the table
  EXPECT_TRUE(Lit(6));
  EXPECT_TRUE(Lit(8));
  EXPECT_FALSE(Lit(2));

  PayoutAndNextRound(3, result + R"(,"top5Rewards":{},"rewards":{"3":{"my":300,"other":0}})", 300);
}

// A bet the server answers after the game was quit and loaded again lands nowhere.
TEST_F(RouletteRoundTest, ABetHeldAcrossAQuitAndAReloadLandsNowhere) { ExpectABetHeldAcrossAQuitAndAReloadLandsNowhere(2); }

// A process that ends without the module's quit with the roulette table up ends clean.
TEST_F(RouletteRoundTest, AProcessThatEndsWithoutQuitAtTheTableEndsClean) {
  ExpectAnEndWithoutQuitAtTheTableEndsClean(::g_endsMidway);
}

}  // namespace
}  // namespace fama_test
