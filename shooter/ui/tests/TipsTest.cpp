// Toasts: the queue, toasts beside it, reuse, the persistent toast and a scene change.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/TipsMgr.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiStartup.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Toasts are recognised by the component name BattleNotice, and their text is read from the child
// n0. The tests look straight into the static state of TipsMgr: m_Tips holds the waiting texts,
// mShowTipsStack the components in use, mHideTipsStack the idle ones, and m_isShow tells whether
// the queue has a toast playing.
class TipsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Battle");
  }
  // The texts of the toasts on the root, bottom first.
  std::vector<std::string> OnScreen() {
    std::vector<std::string> texts;
    for (const auto& child : root()->children()) {
      // The cast gives null for a child that is not a component; such children are skipped, as are
      // toasts that sit on the root but are invisible.
      auto* c = dynamic_cast<ui::Component*>(child.get());
      if (c && c->name() == "BattleNotice" && c->visible()) texts.push_back(Text(c, "n0"));
    }
    return texts;
  }
  // Real time through one toast's animation (1.5 s).
  void ToastTime() { RealSeconds(1.5); }
};

TEST_F(TipsTest, QueuedToastsPlayOneAfterAnotherInRequestOrderCentredAtOrder100) {
  TipsMgr::ShowTips("one");
  TipsMgr::ShowTips("two");
  TipsMgr::ShowTips("three");
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"one"});
  // The first request does not wait because nothing is playing, so m_Tips holds just the two texts
  // behind it.
  EXPECT_EQ(TipsMgr::m_Tips(), (std::vector<std::string>{"two", "three"}));
  ui::Component* tip = TipsMgr::mShowTipsStack().front().get();
  EXPECT_EQ(tip->sortingOrder(), 100);
  // The expected position assumes a root of 750 by 1104: a toast 350 wide would sit at x = (750 -
  // 350) / 2 = 200.
  EXPECT_EQ(tip->x(), (750 - tip->width()) / 2);
  EXPECT_EQ(tip->y(), (1104 - tip->height()) / 2);
  ASSERT_NE(tip->GetTransition("t0"), nullptr);
  EXPECT_TRUE(tip->GetTransition("t0")->playing());

  std::vector<std::string> seen;
  // The screen is sampled before each frame. A text is recorded when it differs from the last one,
  // so the many frames of one toast collapse into a single entry, and two toasts at once would
  // fail the size check.
  for (int frame = 0; frame < 6 * 45; ++frame) {
    const auto now = OnScreen();
    ASSERT_LE(now.size(), 1u);
    if (!now.empty() && (seen.empty() || seen.back() != now[0])) seen.push_back(now[0]);
    Frame(1);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(OnScreen().empty());
  EXPECT_FALSE(TipsMgr::m_isShow());
  // One component served all three and is idle again.
  EXPECT_EQ(TipsMgr::mHideTipsStack().size(), 1u);
  EXPECT_TRUE(TipsMgr::mShowTipsStack().empty());
}

TEST_F(TipsTest, AnImmediateToastPlaysBesideAndThe51stReusesTheOldestInUse) {
  TipsMgr::ShowTips("queued");
  TipsMgr::ShowTips("beside", true, true);
  EXPECT_EQ(OnScreen(), (std::vector<std::string>{"queued", "beside"}));

  // Two toasts are already up, so counting from 2 adds 48 and brings the components in use to
  // exactly MAX_COUNT, which is 50.
  for (int i = 2; i < TipsMgr::MAX_COUNT; ++i) TipsMgr::ShowTips("t" + std::to_string(i), true, true);
  ASSERT_EQ(TipsMgr::mShowTipsStack().size(), 50u);
  ui::Component* oldest = TipsMgr::mShowTipsStack().front().get();
  TipsMgr::ShowTips("fifty-one", true, true);
  EXPECT_EQ(TipsMgr::mShowTipsStack().size(), 50u);
  // Reuse moves the component from the front to the back, which keeps the list ordered from oldest
  // to newest use.
  EXPECT_EQ(TipsMgr::mShowTipsStack().back().get(), oldest);
  EXPECT_EQ(Text(oldest, "n0"), "fifty-one");
  // A set drops duplicates, so a size of 50 proves that no component is listed twice after the
  // reuse.
  std::set<ui::Component*> distinct;
  for (const auto& c : TipsMgr::mShowTipsStack()) distinct.insert(c.get());
  EXPECT_EQ(distinct.size(), 50u);
  ToastTime();
  Frame(2);
  EXPECT_TRUE(OnScreen().empty());
  EXPECT_EQ(TipsMgr::mHideTipsStack().size(), 50u);
  EXPECT_TRUE(TipsMgr::mShowTipsStack().empty());
}

TEST_F(TipsTest, APersistentToastSitsBelowCentreUntilHiddenAndDoesNotBlockTheQueue) {
  TipsMgr::HideTips();  // none yet: nothing
  EXPECT_TRUE(TipsMgr::mShowTipsStack().empty());

  TipsMgr::ShowTips("waiting", false);
  ui::Component* persistent = TipsMgr::m_tip();
  ASSERT_NE(persistent, nullptr);
  EXPECT_EQ(persistent->y(), (1104 - persistent->height()) / 2 + 50);
  // A persistent toast leaves the queue free, so this one plays at once instead of waiting for
  // HideTips.
  TipsMgr::ShowTips("queued");
  EXPECT_EQ(OnScreen(), (std::vector<std::string>{"waiting", "queued"}));
  ToastTime();
  Frame(2);
  // The queued toast went; the persistent one stays on screen and in use.
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"waiting"});
  ASSERT_EQ(TipsMgr::mShowTipsStack().size(), 1u);
  EXPECT_EQ(TipsMgr::mShowTipsStack().front().get(), persistent);
  // A second queued toast takes the idle component, never the persistent one.
  TipsMgr::ShowTips("again");
  EXPECT_EQ(OnScreen(), (std::vector<std::string>{"waiting", "again"}));
  EXPECT_EQ(Text(persistent, "n0"), "waiting");

  TipsMgr::HideTips();
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"again"});
  // Hiding detaches the component from the root, yet m_tip goes on pointing to it.
  EXPECT_EQ(persistent->parent(), nullptr);
  EXPECT_EQ(TipsMgr::m_tip(), persistent);
}

TEST_F(TipsTest, AToastTakesNoTouchAndATapReachesWhatItCovers) {
  auto button = std::make_shared<ui::Button>();
  button->SetSize(400, 300);
  root()->AddChild(button);
  button->Center();
  int clicks = 0;
  button->onClick().Add([&] { ++clicks; });
  TipsMgr::ShowTips("queued");
  ASSERT_EQ(TipsMgr::mShowTipsStack().size(), 1u);
  // Guards the test itself: if the toast did not cover the tapped point, the click would prove
  // nothing about touches passing through.
  ASSERT_TRUE(TipsMgr::mShowTipsStack().front()->ContainsGlobal(Centre(*button)));  // over the button's centre
  ASSERT_TRUE(Tap(button.get()));
  EXPECT_EQ(clicks, 1);
}

TEST_F(TipsTest, APersistentToastTakingOverThePlayingOneFreesTheLine) {
  TipsMgr::ShowTips("queued");
  // One queued and 49 persistent toasts fill the 50 places, with the playing one at the front and
  // so next to be reused.
  for (int i = 1; i < TipsMgr::MAX_COUNT; ++i) TipsMgr::ShowTips("p" + std::to_string(i), false);
  ui::Component* queued = TipsMgr::mShowTipsStack().front().get();
  TipsMgr::ShowTips("last", false);  // reuses the playing toast: its end never comes
  EXPECT_EQ(TipsMgr::m_tip(), queued);
  // The end of the animation would normally free the queue. Here the reuse has to clear the flag,
  // or "next" would wait in m_Tips for good.
  EXPECT_FALSE(TipsMgr::m_isShow());
  TipsMgr::ShowTips("next");
  EXPECT_TRUE(TipsMgr::m_Tips().empty());
  EXPECT_EQ(Text(TipsMgr::mShowTipsStack().back().get(), "n0"), "next");
}

TEST_F(TipsTest, ASceneChangeNeitherHandsOutADeadToastNorStallsTheLine) {
  TipsMgr::ShowTips("before");
  TipsMgr::ShowTips("lost");
  // A few frames are far less than the 1.5 s animation, so the toast is still playing when the
  // scene changes.
  Frame(3);
  UIHelper::ClearUIByChangeScene();  // the playing toast is disposed mid-animation
  EXPECT_TRUE(TipsMgr::m_Tips().empty());
  EXPECT_FALSE(TipsMgr::m_isShow());
  TipsMgr::ShowTips("after");
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"after"});
  for (const auto& c : TipsMgr::mShowTipsStack()) EXPECT_FALSE(c->isDisposed());
  ToastTime();
  Frame(2);
  // "after" has run to its end by now, so this shows that the queue also moves on normally after
  // the change.
  TipsMgr::ShowTips("next");
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"next"});
}

TEST_F(TipsTest, TheScreensToastsAreTipsMgrsOnceTheHooksAreInstalled) {
  Texts("English", {{"gold_not_enough", "Not enough gold"}});
  InstallUiHooks();  // over the kit's recorder
  EXPECT_FALSE(UIHelper::CheckGold(10));
  EXPECT_EQ(OnScreen(), std::vector<std::string>{"Not enough gold"});
  // The hooks replace the toast recorder, while the sound still reaches the kit's list.
  EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
}

}  // namespace
}  // namespace XGame::testing
