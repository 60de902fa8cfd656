// A whole horse race round of the family-B test server, on the system clock: a bet on the
// winner, the race and its winner pop-up, the payout to the viewer, the next bet phase; and
// nothing left running once the game has gone.
#include <gtest/gtest.h>

#include <chrono>

#include "betting_b/common/Heartbeat.h"
#include "betting_b/horse/tests/HorseFixture.h"
#include "engine/routine/MainThread.h"
#include "engine/ui/List.h"
#include "engine/ui/TestSupport.h"
#include "engine/ui/Widgets.h"

namespace betting_b::horse::test {
namespace {

namespace ui = engine::ui;
using namespace std::chrono_literals;

class HorseRoundTest : public HorseFixture {
 protected:
  HorseRoundTest() {
    liveClock = true;
    serverArgs = {"--rounds", "2.5", "8", "4"};
  }
};

TEST_F(HorseRoundTest, AViewerBetsOnTheWinnerWatchesTheRaceAndIsPaid) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Launch<G>());
  Data& data = DataOf<G>::Ins();
  auto& board = *dynamic_cast<BetView*>(ModuleMainOf<G>::Ins().modules()[5]->view());
  ASSERT_EQ(data.phase, 1);
  ASSERT_TRUE(Live([&] { return board._status == BetView::S_BET; }));
  ui::List* cells = Field<ui::List>({"n80", "n73"});
  ASSERT_TRUE(engine::test::Tap(cells->GetChildAt(1).get()));  // horse 2, the server's winner
  ASSERT_TRUE(Live([&] { return FieldPath<ui::TextField>(cells->GetChildAt(1).get(), {"n62", "n83"})->text() == "50"; }));
  // The server's report of the bet comes over its own pipe, maybe after its answer.
  const auto bets = Requests("data.dataHandler.betOn", 1);
  ASSERT_EQ(bets.size(), 1u);
  EXPECT_EQ(bets[0], json::parse(R"({"unit":"2","bet":50,"id":null})"));
  EXPECT_EQ(data.userProfile->diamond, 4950);

  // The race: the board closes, the field runs the race's end and the winner pop-up opens.
  ASSERT_TRUE(Live([&] { return data.phase == 2; }));
  EXPECT_FALSE(ModuleMainOf<G>::Ins().modules()[5]->isActive());
  const auto& popups = ctx().uiLayer().popupLayer()->popups();
  ASSERT_TRUE(Live([&] { return !popups.empty() && dynamic_cast<PopupWin*>(popups.back().get()); }));
  EXPECT_EQ(data.phase, 2);

  // The payout: the viewer's reward pop-up (50 at x3) and the label of the top winner.
  ASSERT_TRUE(Live([&] { return data.phase == 3; }));
  ASSERT_TRUE(Live([&] {
    for (const auto& p : popups)
      if (dynamic_cast<MyRewardPopup*>(p.get())) return true;
    return false;
  }));
  EXPECT_EQ(FieldPath<ui::TextField>(board._listComRewardNumber[0], {"n121"})->text(), "150");
  ASSERT_TRUE(Live([&] { return data.phase == 1; }));
  EXPECT_EQ(FieldPath<ui::TextField>(cells->GetChildAt(1).get(), {"n62", "n83"})->text(), "0");

  // The game goes: no race clock, no timers of the HUD, no socket.
  ctx().hooks().afterServicesCleared();
  stop();
  stop = nullptr;
  EXPECT_FALSE(HorseModelOf<G>::Ins().isRaceing);
  EXPECT_EQ(ctx().heartbeat().count(), 0u);
  for (Signal* s : HorseEventOf<G>::Ins().all()) EXPECT_EQ(s->getNumListeners(), 0);
}

}  // namespace
}  // namespace betting_b::horse::test
