// A whole round of teen patti through the module API against the scripted game server: the
// viewer bets, the hands are turned, the payout shows the viewer's win, and the next bet phase
// begins.
#include "betting_a/common/tests/RoundFixture.h"
#include "betting_a/teenpatti/CardGame.h"
#include "betting_a/teenpatti/TeenpattiGame.h"

// Asked by LeakSanitizer before its check at the process's end: off in a death test's child
// that ends mid-way, whose routines still wait (their frames are left to the process's end).
static bool g_endsMidway = false;
extern "C" __attribute__((visibility("default"))) int __lsan_is_turned_off() { return g_endsMidway ? 1 : 0; }

namespace fama_test {
namespace {

class TeenpattiRoundTest : public RoundModuleTest {
 protected:
  void SetUp() override {
    Start(qel::teenpatti::GetGame(), {"teenpatti", "TeenpattiMain", "/teenpatti_api/", {100, 500, 1000, 5000, 10000, 50000},
                                      3, "", "[2,1,3]"});
  }
};

TEST_F(TeenpattiRoundTest, TheViewerBetsSeesTheHandsTurnedIsPaidAndTheNextRoundBegins) {
  LoadAndShowTable();
  BetOn(2);

  const std::string result =
      R"(,"rewardCards":[{"cards":[{"number":2,"suit":1},{"number":7,"suit":3},{"number":9,"suit":2}],"rank":0},)"
      R"({"cards":[{"number":5,"suit":1},{"number":5,"suit":3},{"number":12,"suit":2}],"rank":1},)"
      R"({"cards":[{"number":3,"suit":4},{"number":8,"suit":4},{"number":11,"suit":4}],"rank":2}],"prizePos":2)";
  SetPhase(2, 6000, result);
  auto& reveal = game().Instance<qel::teenpatti::CardGame>();
  ASSERT_TRUE(Play([&] { return reveal.finishedHands() == 3; }));
  EXPECT_TRUE(Lit(2));
  EXPECT_FALSE(Lit(1));
  auto* table = view()->Get("n4");
  for (int k = 1; k <= 3; ++k) {
    auto* tag = fa::Field<engine::ui::Node>(table, "cardTag_" + std::to_string(k));
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->visible()) << k;
  }
  EXPECT_EQ(Text(fa::Path<engine::ui::Node>(fa::Field<engine::ui::Node>(table, "cardTag_2"), {"n32", "n33"})), "Pair");

  PayoutAndNextRound(2, result + R"(,"top5Rewards":[],"otherReward":300,"addSilverCoin":200)", 300);
}

// A bet the server answers after the game was quit and loaded again lands nowhere.
TEST_F(TeenpattiRoundTest, ABetHeldAcrossAQuitAndAReloadLandsNowhere) { ExpectABetHeldAcrossAQuitAndAReloadLandsNowhere(2); }

// A process that ends without the module's quit with the teen patti table up ends clean.
TEST_F(TeenpattiRoundTest, AProcessThatEndsWithoutQuitAtTheTableEndsClean) {
  ExpectAnEndWithoutQuitAtTheTableEndsClean(::g_endsMidway);
}

}  // namespace
}  // namespace fama_test
