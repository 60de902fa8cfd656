/*
 * Opens the level window over small player and buff tables and reads back what it shows:
 * experience text and bar, buff rows, and the bubbles that describe a buff. LevelDetailTest holds
 * the tables and the helpers for reaching into the window, and LevelDetailBubbleTest adds one buff
 * for each of five levels. Level, experience and rows must be set before OpenDetail, because a
 * window that was opened once keeps its first values. Tests that need fresh values therefore clear
 * the window manager first.
 */
#include "shooter/ui/lobby/LvDetailWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/lobby/TopUIControl.h"
#include "shooter/ui/tests/LobbyTestSupport.h"

namespace XGame::testing {
namespace {

class LevelDetailTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    MoreTexts({{"lv_unlock", "Opens at {0}"}, {"b_fire", "Fire"}, {"b_ice", "Ice"}, {"b_wind", "Wind"},
               {"b_rock", "Rock"}, {"d_fire", "Burns"}, {"d_ice", "Freezes"}, {"d_wind", "Blows"},
               {"d_rock", "Crushes"}});
    // The experience sums below rest on these needs: 100 lies below level 1, 300 below level 2 and
    // 600 below level 3. The need shown for level n is that of row n + 1.
    Rows<Config::player>({"id: 1 need_exp: 100", "id: 2 need_exp: 200", "id: 3 need_exp: 300"});
    // No buffs by default, so the experience tests run with an empty list.
    Rows<Config::buffs>({});
  }

  // Runs one frame after opening before a test looks at the contents.
  LvDetailWindow* OpenDetail() {
    auto* w = Open<LvDetailWindow>();
    Frame();
    return w;
  }
  ui::Component* Panel(LvDetailWindow* w) { return dynamic_cast<ui::Component*>(Child(w->contentPane(), "n0")); }
  ui::Component* Row(LvDetailWindow* w, int j) { return dynamic_cast<ui::Component*>(w->mList->GetChildAt(j).get()); }
  std::string Bubble(ui::Component* pop) { return Text(pop, "bubble.text"); }
  // Accepts null, since the window holds no bubbles once it is closed.
  bool PopShowing(ui::Component* pop) { return pop && root()->IsPopupShowing(pop); }
};

TEST_F(LevelDetailTest, TheLevelShowsTheExperienceWithinItAgainstItsNeedAndABarOfThatShare) {
  struct Case {
    int lv;
    std::int64_t exp;
    const char* text;
    float share;
  };
  // First case: 150 minus the 100 of row 1 leaves 50 of row 2's 200, a share of 0.25 and a bar
  // 175.75 wide. The text keeps the true number where the bar is held between empty and full, as
  // with 400 of 300 or -60 of 200.
  const Case cases[] = {
      {1, 150, "[color=#FFAD28]50[/color]/200", 0.25f},
      {0, 0, "[color=#FFAD28]0[/color]/100", 0.0f},
      {2, 360, "[color=#FFAD28]60[/color]/300", 0.2f},
      {3, 700, "[color=#FFAD28]100[/color]/300", 1.0f / 3},  // the row count: the last row's need
      {3, 1000, "[color=#FFAD28]400[/color]/300", 1.0f},     // full, not beyond
      {1, 40, "[color=#FFAD28]-60[/color]/200", 0.0f},       // less than the rows below: empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lv) + " " + std::to_string(c.exp));
    // Without this the next OpenDetail would return the same window, still showing the first
    // case's level and experience.
    WindowMgr::Instance().ClearAll();
    user->playerLv = c.lv;
    user->playerExp = c.exp;
    auto* w = OpenDetail();
    ASSERT_TRUE(w->isShowing());
    EXPECT_TRUE(w->modal());
    EXPECT_EQ(w->size(), root()->size());
    EXPECT_EQ(Text(Panel(w), "Lv"), "Lv." + std::to_string(c.lv));
    EXPECT_EQ(Text(Panel(w), "Exp"), c.text);
    // 703 is the width of a full bar; the height stays at 24 whatever the share.
    EXPECT_FLOAT_EQ(w->mExpProgress->width(), 703 * c.share);
    EXPECT_EQ(w->mExpProgress->height(), 24);
  }
}

TEST_F(LevelDetailTest, ALevelBeyondTheTableTakesTheLastNeedAfterAllRowsAndANeedOfZeroAnEmptyBar) {
  user->playerLv = 5;
  // All three rows are taken off, 750 - 600 = 150, and the last need of 300 stands in for the
  // absent one, which gives half a bar.
  user->playerExp = 750;
  auto* w = OpenDetail();
  EXPECT_EQ(Text(Panel(w), "Exp"), "[color=#FFAD28]150[/color]/300");
  EXPECT_FLOAT_EQ(w->mExpProgress->width(), 703 * 0.5f);
  EXPECT_TRUE(log.Contains("no row for level 5"));

  WindowMgr::Instance().ClearAll();
  // At level 0 the need comes from row 1, here zero. The share cannot be 50 / 0, so the bar is
  // expected to be empty while the text still shows both numbers.
  Rows<Config::player>({"id: 1 need_exp: 0"});
  user->playerLv = 0;
  user->playerExp = 50;
  w = OpenDetail();
  EXPECT_EQ(Text(Panel(w), "Exp"), "[color=#FFAD28]50[/color]/0");
  EXPECT_EQ(w->mExpProgress->width(), 0);
}

TEST_F(LevelDetailTest, TheBuffsOfAccountLevelsListByLevelThenIdMarkedLockedAboveThePlayer) {
  // Given out of order on purpose for the sort: ids 2 and 5 share level 3, so the id decides
  // between them. Buff 4 has no unlock level and must not be listed.
  Rows<Config::buffs>({
      R"(id: 5 name: "b_ice" buff_des: "d_ice" icon_id: 50 unlock_playerLv: 3)",
      R"(id: 2 name: "b_fire" buff_des: "d_fire" icon_id: 20 unlock_playerLv: 3)",
      R"(id: 9 name: "b_wind" buff_des: "d_wind" icon_id: 90 unlock_playerLv: 1)",
      R"(id: 4 name: "b_rock" buff_des: "d_rock" icon_id: 40)",  // not opened by a level
      R"(id: 7 name: "b_rock" buff_des: "d_rock" icon_id: 70 unlock_playerLv: 6)",
      R"(id: 1 icon_id: 10 unlock_playerLv: 2)",  // no texts
  });
  user->playerLv = 3;
  auto* w = OpenDetail();
  struct Expected {
    const char* title;
    int unlock;
    int icon;
    int state;
  };
  // A buff that unlocks exactly at the player's level 3 counts as open; only the one for level 6
  // gets state 1.
  const Expected rows[] = {{"Wind", 1, 90, 0}, {"", 2, 10, 0}, {"Fire", 3, 20, 0}, {"Ice", 3, 50, 0}, {"Rock", 6, 70, 1}};
  ASSERT_EQ(w->mList->numChildren(), 5);
  for (int j = 0; j < 5; ++j) {
    SCOPED_TRACE(j);
    ui::Component* row = Row(w, j);
    EXPECT_EQ(Text(row, "title"), rows[j].title);
    EXPECT_EQ(Text(row, "unlockTitle"), "Opens at " + std::to_string(rows[j].unlock));
    EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(row, "icon"))->url(), UIUrlHelper::BuffLucyItemUrl(rows[j].icon));
    EXPECT_EQ(Page(row, "", "state"), rows[j].state);
  }
  std::size_t untexted = 0;
  // Counts the lines instead of just looking for one, so a warning repeated for the same buff
  // would fail.
  for (const auto& line : log.lines) untexted += line.text.find("buff 1 has no name") != std::string::npos;
  EXPECT_EQ(untexted, 1u);
}

// Buff i + 1 unlocks at level i + 1, so row j always shows buff j + 1. The fifth reuses the fire
// texts, which gives row 4 the same description as row 0.
class LevelDetailBubbleTest : public LevelDetailTest {
 protected:
  void SetUp() override {
    LevelDetailTest::SetUp();
    std::vector<std::string> buffs;
    const char* keys[] = {"fire", "ice", "wind", "rock", "fire"};
    for (int i = 0; i < 5; ++i) {
      buffs.push_back("id: " + std::to_string(i + 1) + " name: \"b_" + keys[i] + "\" buff_des: \"d_" + keys[i] +
                      "\" unlock_playerLv: " + std::to_string(i + 1));
    }
    Rows<Config::buffs>(buffs);
  }
};

TEST_F(LevelDetailBubbleTest, APressShowsTheDescriptionInTheBubbleOfItsRowAboveTheRow) {
  auto* w = OpenDetail();
  // Rows 2 and 3 of each four take the first bubble, the others the second.
  const char* texts[] = {"Burns", "Freezes", "Blows", "Crushes", "Burns"};
  for (int j : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(j);
    sounds.clear();
    ASSERT_TRUE(Tap(Row(w, j)));
    EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
    // Row 4 starts the next group of four: 4 % 4 is 0, so it uses mPop2 again, like rows 0 and 1.
    ui::Component* pop = (j % 4 == 2 || j % 4 == 3) ? w->mPop1.get() : w->mPop2.get();
    ui::Component* other = pop == w->mPop1.get() ? w->mPop2.get() : w->mPop1.get();
    EXPECT_FALSE(PopShowing(pop));  // shown from the next frame
    Frame(2);
    EXPECT_TRUE(PopShowing(pop));
    EXPECT_FALSE(PopShowing(other));
    EXPECT_EQ(Bubble(pop), texts[j]);
    // A bubble that took touches could swallow a press meant for the rows it covers.
    EXPECT_FALSE(pop->touchable());
    // Closed before the next row, so a bubble left over from this pass cannot satisfy or spoil the
    // next checks.
    root()->HidePopup();
  }
}

TEST_F(LevelDetailBubbleTest, APressWhileTheListScrollsShowsAtTheScrollEndAndASecondPressIsIgnored) {
  auto* w = OpenDetail();
  // The event alone puts the window into its scrolling state; the list does not really move.
  w->mList->Emit(ui::EventType::ScrollStart);
  ASSERT_TRUE(Tap(Row(w, 0)));
  Frame(5);
  EXPECT_FALSE(PopShowing(w->mPop2.get()));
  sounds.clear();
  // The first press keeps its claim: after the scroll ends the bubble must read "Burns" from row
  // 0, not "Freezes" from this row.
  ASSERT_TRUE(Tap(Row(w, 1)));  // same bubble, another text: ignored, silent
  EXPECT_TRUE(sounds.empty());
  w->mList->Emit(ui::EventType::ScrollEnd);
  Frame(2);
  EXPECT_TRUE(PopShowing(w->mPop2.get()));
  EXPECT_EQ(Bubble(w->mPop2.get()), "Burns");
  root()->HidePopup();
  // The wait is over: the next press shows at once.
  ASSERT_TRUE(Tap(Row(w, 1)));
  Frame(2);
  EXPECT_EQ(Bubble(w->mPop2.get()), "Freezes");
  EXPECT_TRUE(PopShowing(w->mPop2.get()));
}

TEST_F(LevelDetailBubbleTest, TheWindowKeepsItsFirstValuesAndMakesItsBubblesAtEachOpening) {
  user->playerLv = 1;
  user->playerExp = 150;
  auto* w = OpenDetail();
  // A weak pointer, so that the test itself does not keep the old bubble alive and hide whether
  // the window let go of it.
  std::weak_ptr<ui::Node> firstPop = w->mPop1;
  // Closed by the backdrop while a bubble waits for the scroll end.
  w->mList->Emit(ui::EventType::ScrollStart);
  ASSERT_TRUE(Tap(Row(w, 2)));
  sounds.clear();
  ASSERT_TRUE(TapAt(w->contentPane(), "n1", {375, 60}));  // above the panel
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_off"});
  EXPECT_FALSE(w->isShowing());
  EXPECT_TRUE(firstPop.expired() || firstPop.lock()->isDisposed());
  EXPECT_EQ(w->mPop1, nullptr);
  // Gives a bubble that was still waiting at the close several frames to appear by mistake.
  Frame(3);
  EXPECT_FALSE(root()->hasAnyPopup());

  user->playerLv = 2;
  user->playerExp = 500;
  // The same window object comes back, which is why the changed level and experience do not show
  // up.
  EXPECT_EQ(OpenDetail(), w);
  EXPECT_EQ(Text(Panel(w), "Lv"), "Lv.1");
  EXPECT_EQ(Text(Panel(w), "Exp"), "[color=#FFAD28]50[/color]/200");
  // Row 1 needs level 2, which the player has by now, but the mark was made for level 1.
  EXPECT_EQ(Page(Row(w, 1), "", "state"), 1);  // locked for the level it was first opened at
  ASSERT_NE(w->mPop1, nullptr);
  // Only tells old from new if the first bubble still exists; otherwise lock() gives null and the
  // check above already covers it.
  EXPECT_NE(w->mPop1, firstPop.lock());
  // No ScrollEnd was sent since the first opening, so a bubble here shows that the earlier wait
  // did not carry over.
  ASSERT_TRUE(Tap(Row(w, 2)));
  Frame(2);
  EXPECT_TRUE(PopShowing(w->mPop1.get()));
  EXPECT_EQ(Bubble(w->mPop1.get()), "Blows");
}

TEST_F(LevelDetailTest, TheTopBarsLevelItemOpensTheDetails) {
  auto bar = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Main", "MainTopUI"));
  root()->AddChild(bar);
  // Gets a raw pointer, so the bar must outlive it; declared earlier, the bar is released later.
  TopUIControl top(bar.get());
  ASSERT_TRUE(Tap(bar.get(), "ExpItem"));
  Frame();
  EXPECT_TRUE(Showing<LvDetailWindow>());
  // Disposed by hand while the bar it works on still exists.
  top.Dispose();
}

}  // namespace
}  // namespace XGame::testing
