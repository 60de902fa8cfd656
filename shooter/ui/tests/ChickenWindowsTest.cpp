// The free and extra chick windows: one outcome per closing, what each offer shows, the
// free kind-3 copies, the extra-chick credit and the ad mark.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/ui/Transition.h"
#include "shooter/config/config.pb.h"
#include "shooter/ui/battle/ChickenWindows.h"
#include "shooter/ui/tests/BattleWindowTest.h"

namespace XGame::testing {
namespace {

using AdType = StatisticalHelper::EAdType;

// Opens the free and the extra chick window on a small set of config rows. Results are read from
// what the base fixture records: answers, sounds, calls and Ads(). The answers pile up over a
// test, so one that opens several windows clears them before it counts again.
class ChickenWindowsTest : public BattleWindowTest {
 protected:
  void SetUp() override {
    BattleWindowTest::SetUp();
    Rows<Config::lua>({"id: 1 max_yoke_lv: 3"});
    // The extra window's rules hang on jiuxiaoji, the kind the tests speak of. The digit after the
    // dash is the level given to OpenExtra, so level 3 means kind 3; "1-1" sets no kind.
    Rows<Config::scenes>({R"(id: "1-1")", R"(id: "1-2" jiuxiaoji: 2)", R"(id: "1-3" jiuxiaoji: 3)",
                          R"(id: "1-4" jiuxiaoji: 4)"});
    Words({{"chicken_yoke8_1", "Bond 8 one"}, {"chicken_yoke8_3", "Bond 8 three"}});
  }
  // The ten frames let the window finish opening before a test reads or taps it.
  FreeChickenWindow* OpenFree(int type, int id) {
    auto* w = Open<FreeChickenWindow>(FreeChickenWindowData{type, id});
    Frame(10);
    return w;
  }
  // The chapter level has to be in place before the window opens, because it decides the kind the
  // window is drawn for.
  ExtraChickenWindow* OpenExtra(int level, int id) {
    GameData::ChapterLv() = level;
    return Open<ExtraChickenWindow>(std::int32_t{id});
  }
  // The extra window's controls sit one component deeper than the free window's, inside n28.
  ui::Component* Panel(ui::Window* w) { return dynamic_cast<ui::Component*>(Child(w->contentPane(), "n28")); }
};

// Both ways out send GetFreeChicken, so only chooseId tells them apart: 0 for leaving through n19,
// the chick's id after the ad.
TEST_F(ChickenWindowsTest, EveryFreeChickClosingSendsExactlyOneOutcome) {
  auto* w = OpenFree(0, 8);
  EXPECT_EQ(w->AdType(), AdType::FreeChicken1);
  ASSERT_TRUE(Tap(w->contentPane(), "n19"));
  Frame(10);
  EXPECT_FALSE(w->isShowing());
  EXPECT_EQ(Count(sounds, "Button_off"), 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].eventType, EBattleUIEvent::GetFreeChicken);
  EXPECT_EQ(answers[0].chooseId, 0);

  answers.clear();
  w = OpenFree(1, 8);
  EXPECT_EQ(w->AdType(), AdType::FreeChicken2);
  ASSERT_TRUE(Tap(w->contentPane(), "ReceiveBtn"));  // the ad rewards at once
  Frame(10);
  EXPECT_EQ(Ads(), 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].eventType, EBattleUIEvent::GetFreeChicken);
  EXPECT_EQ(answers[0].chooseId, 8);
  EXPECT_TRUE(answers[0].isOver);
}

// State 1 needs both conditions. Type 0 at level index 5 and type 1 at level index 1 each meet
// just one of them and stay at 0.
TEST_F(ChickenWindowsTest, TheFreeChickStateFollowsTheTypeAndTheAngelsNeedsUnlockedBonds) {
  struct Case {
    int type;
    int levelIndex;
    int state;
  };
  for (const Case c : {Case{0, 1, 0}, Case{0, 5, 0}, Case{1, 1, 0}, Case{1, 5, 1}}) {
    user->curLevelIndex = c.levelIndex;
    auto* w = OpenFree(c.type, 8);
    EXPECT_EQ(Page(w->contentPane(), "", "state"), c.state) << c.type << " " << c.levelIndex;
    w->HideImmediately();
  }
}

TEST_F(ChickenWindowsTest, TheFreeChickShowsItsLevelAsItStandsAndOneOfFiveDescriptions) {
  // Chick 9 is at the first level of quality 2: shown level 0, and its only level is its last.
  auto* w = OpenFree(0, 9);
  EXPECT_EQ(Text(w->contentPane(), "ChickenLv"), "0");
  EXPECT_EQ(Text(w->contentPane(), "title"), "Chick 9");
  EXPECT_EQ(Page(w->contentPane(), "", "lvMax"), 1);
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(w->contentPane(), "icon"))->url(), UIUrlHelper::ChooseChickenIconUrl(9, 2));
  w->HideImmediately();
  w = OpenFree(0, 8);
  EXPECT_EQ(Text(w->contentPane(), "ChickenLv"), "3");
  EXPECT_EQ(Page(w->contentPane(), "", "lvMax"), 0);
  std::set<std::string> seen;
  // One opening shows one description, so the window is opened again and again to collect them.
  // The set is compared as a whole, so a sixth text would fail as surely as a missing one.
  for (int i = 0; i < 40; ++i) {
    w->HideImmediately();
    w = OpenFree(0, 8);
    seen.insert(Text(w->contentPane(), "Des"));
  }
  EXPECT_EQ(seen, (std::set<std::string>{"D1", "D2", "D3", "D4", "D5"}));
}

TEST_F(ChickenWindowsTest, AKind3LevelGivesTwoCopiesWithoutAnAdAndHidesTheSingleCopy) {
  auto* w = OpenExtra(3, 8);
  EXPECT_TRUE(w->isShowing());  // no animation
  ui::Component* panel = Panel(w);
  ASSERT_NE(panel, nullptr);
  // The single copy is hidden by alpha and not by visibility, so the test also checks that no tap
  // reaches it.
  EXPECT_EQ(Child(panel, "n24")->alpha(), 0.0f);
  EXPECT_FALSE(Reaches(panel, "n24"));
  EXPECT_FALSE(Child(panel, "ReceiveAll.n2")->visible());
  ASSERT_TRUE(Tap(panel, "ReceiveAll"));
  EXPECT_FALSE(w->isShowing());  // no animation either
  EXPECT_EQ(Ads(), 0);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].eventType, EBattleUIEvent::ExtraChicken);
  EXPECT_EQ(answers[0].chooseId, 8);
  EXPECT_TRUE(answers[0].isOver);
  EXPECT_EQ(Count(calls, "stopLeader false"), 1);
}

TEST_F(ChickenWindowsTest, OneCopyBanksACreditOnlyInKind2AndTwoCopiesTakeAnAdElsewhere) {
  struct Case {
    int level;
    int credits;
  };
  for (const Case c : {Case{2, 1}, Case{4, 0}}) {
    // The credit count lives in a singleton and would carry over from the kind 2 case into the
    // kind 4 case.
    GamePlayUIMgr::Instance()->ExtraChickenNum(0);
    answers.clear();
    auto* w = OpenExtra(c.level, 8);
    ui::Component* panel = Panel(w);
    EXPECT_EQ(Child(panel, "n24")->alpha(), 1.0f);
    ASSERT_TRUE(Tap(panel, "n24"));
    EXPECT_EQ(GamePlayUIMgr::Instance()->ExtraChickenNum(), c.credits) << c.level;
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].chooseId, 8);
    // isOver tells the two offers apart: false for a single copy, true for both copies.
    EXPECT_FALSE(answers[0].isOver);
  }
  answers.clear();
  auto* w = OpenExtra(4, 8);
  ASSERT_TRUE(Tap(Panel(w), "ReceiveAll"));
  EXPECT_EQ(Ads(), 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].isOver);
}

TEST_F(ChickenWindowsTest, TheBondTextIsOfTheNextBondLevelUpToTheMaximum) {
  struct Case {
    std::vector<int> squad;
    const char* yokeDes;
    int yokeLv;
  };
  // With no chick 8 in the squad the next bond level is 1, on page 0. With three the next would be
  // 4, but max_yoke_lv caps it at 3, on page 2.
  for (const Case& c : {Case{{}, "Bond 8 one", 0}, Case{{8, 8, 8}, "Bond 8 three", 2}}) {
    GameData::Roles() = c.squad;
    auto* w = OpenExtra(2, 8);
    ui::Component* panel = Panel(w);
    EXPECT_EQ(Text(panel, "YokeDes"), c.yokeDes);
    EXPECT_EQ(Page(panel, "", "yoke_lv"), c.yokeLv);
    EXPECT_EQ(Text(panel, "name"), "Chick 8");
    EXPECT_EQ(Text(panel, "des"), "About 8");
    EXPECT_EQ(Text(panel, "Item2.ChickenLv"), "3");
    w->HideImmediately();
  }
}

TEST_F(ChickenWindowsTest, TheDoublingPlaysItsSoundAndTheAdMarkHidesWhileAdsAreSkipped) {
  auto* w = OpenExtra(2, 8);
  EXPECT_TRUE(Child(Panel(w), "ReceiveAll.n2")->visible());
  EXPECT_EQ(Count(sounds, "extra_chicken"), 0);
  // The doubling comes some frames after opening, so its sound must be absent before this wait and
  // present once after it.
  Frame(20);
  EXPECT_EQ(Count(sounds, "extra_chicken"), 1);
  w->HideImmediately();
  answers.clear();
  // Set before the window opens, since the mark is checked right after opening.
  skipAd = true;
  w = OpenExtra(2, 8);
  EXPECT_FALSE(Child(Panel(w), "ReceiveAll.n2")->visible());
  ASSERT_TRUE(Tap(Panel(w), "ReceiveAll"));
  EXPECT_EQ(Ads(), 1);  // the ad call is still made
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].isOver);
}

TEST_F(ChickenWindowsTest, AChickMissingFromTheRosterLogsOneLineAndStillAnswers) {
  // Two separate lookups fail for chick 77, the roster entry and the name text, and each error has
  // to be announced beforehand.
  ExpectError("not in the roster");
  ExpectError("GetRecordById chicken_name77_1");  // its name
  auto* w = OpenFree(0, 77);
  EXPECT_EQ(Errors("not in the roster"), 1);
  ASSERT_TRUE(Tap(w->contentPane(), "n19"));
  Frame(10);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].chooseId, 0);
}

}  // namespace
}  // namespace XGame::testing
