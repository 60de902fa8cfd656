// A whole horse race round through the module API, as the host app plays it (the demo's
// content, the stand-in host bridges and the family-B test server's rounds): the viewer's bet is
// a host touch at the screen point of a horse's cell.
#include <gtest/gtest.h>

#include "betting_b/common/Heartbeat.h"
#include "betting_b/common/ModuleMain.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/common/tests/ModuleRound.h"
#include "betting_b/horse/Horse.h"
#include "betting_b/horse/bet/Bet.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"
#include "tests/support/Peers.h"

// Asked by LeakSanitizer before its check at the process's end: off in a death test's child
// that ends mid-way, whose routines still wait (their frames are left to the process's end).
static bool g_endsMidway = false;
extern "C" __attribute__((visibility("default"))) int __lsan_is_turned_off() { return g_endsMidway ? 1 : 0; }

namespace betting_b::horse::test {
namespace {

namespace ui = engine::ui;
using G = HorseGame;

class HorseRoundModuleTest : public betting_b::test::ModuleRoundTest {
 protected:
  // Rounds of a 3 s bet phase, a 4 s race and an 8 s reward phase.
  void SetUp() override { Start("horse", {"--rounds", "3", "4", "8"}); }

  static BetView* Board() {
    for (const auto& m : ModuleMainOf<G>::Ins().modules())
      if (auto* v = dynamic_cast<BetView*>(m->view())) return v;
    return nullptr;
  }
};

TEST_F(HorseRoundModuleTest, TheHostTapsAHorseTheViewerBetsWatchesTheRaceAndIsPaid) {
  FakeSceneBridge_FireLoadGameScene("horse", (content->Url() + "/games/horse/catalog.json").c_str(), "QEL_Horse_Game");
  Data& data = DataOf<G>::Ins();
  ASSERT_TRUE(Live([&] { return Board() && Board()->_listBet && Board()->_status == BetView::S_BET; }));
  EXPECT_EQ(FakeHost_CallCount("GameLoadCompleted"), 1);
  BetView& board = *Board();

  // The host taps the middle of horse 2's cell, the server's winner: the viewer bets the
  // selected chip.
  ui::Node& cell = *board._listBet->GetChildAt(1);
  const glm::vec2 at = cell.LocalToGlobal({cell.width() / 2, cell.height() / 2});
  trevik_touch(TREVIK_TOUCH_BEGIN, at.x, at.y);
  trevik_touch(TREVIK_TOUCH_END, at.x, at.y);
  auto* stake = FieldPath<ui::TextField>(&cell, {"n62", "n83"});
  ASSERT_NE(stake, nullptr);
  ASSERT_TRUE(Live([&] { return stake->text() == "50"; })) << "tapped at " << at.x << ", " << at.y;
  // The server's report of the bet comes over its own pipe, maybe after its answer.
  ASSERT_EQ(Seen("request", "data.dataHandler.betOn", 1), 1u);
  EXPECT_EQ(data.userProfile->diamond, 4950);

  // The race, then the payout: the viewer's reward pop-up.
  ASSERT_TRUE(Live([&] { return data.phase == 2; }));
  ASSERT_TRUE(Live([&] { return data.phase == 3; }));
  const auto& popups = ContextOf<G>().uiLayer().popupLayer()->popups();
  ASSERT_TRUE(Live([&] {
    for (const auto& p : popups)
      if (dynamic_cast<MyRewardPopup*>(p.get())) return true;
    return false;
  }));
  ASSERT_TRUE(Live([&] { return data.phase == 1; }));
  EXPECT_EQ(stake->text(), "0");

  // Unloading tears the game down: the link closed, no module, timer, pop-up, race or listener
  // left.
  FakeSceneBridge_FireUnloadScene();
  ASSERT_TRUE(Live([&] { return FakeHost_CallCount("SceneUnloaded") == 1; }));
  ASSERT_TRUE(Live([&] { return Seen("close") >= 2; }));  // the gate's and the connector's
  EXPECT_TRUE(ModuleMainOf<G>::Ins().modules().empty());
  EXPECT_EQ(Timer<G>::ins(), nullptr);
  EXPECT_TRUE(popups.empty());
  EXPECT_FALSE(HorseModelOf<G>::Ins().isRaceing);
  EXPECT_EQ(ContextOf<G>().heartbeat().count(), 0u);
  for (Signal* s : HorseEventOf<G>::Ins().all()) EXPECT_EQ(s->getNumListeners(), 0);
  EXPECT_TRUE(engine::ContentSystem::ResourceLocators().empty());
}

// A process that ends without the module's quit (std::exit) with the race up: the world's
// teardown destroys what the game holds, and the end stays clean (a sanitizer's report would
// end the process with another status).
TEST_F(HorseRoundModuleTest, AProcessThatEndsWithoutQuitAtTheTableEndsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  EXPECT_EXIT(
      {
        FakeSceneBridge_FireLoadGameScene("horse", (content->Url() + "/games/horse/catalog.json").c_str(),
                                          "QEL_Horse_Game");
        if (!Live([&] { return Board() && Board()->_listBet && Board()->_status == BetView::S_BET; })) {
          trevik::test::EndProcess(3);
        }
        ::g_endsMidway = true;
        trevik::test::EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace betting_b::horse::test
