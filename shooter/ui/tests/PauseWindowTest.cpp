// The pause window: the layout of buffs and chick cards, the bond pop-ups, the quit road, the
// sound switch and what closing restores; squad and buff entries without their rows.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Root.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/ui/battle/PauseWindow.h"
#include "shooter/ui/framework/PromptWindow.h"
#include "shooter/ui/tests/BattleWindowTest.h"

namespace XGame::testing {
namespace {

// Each test seeds tables, texts and player state, opens the real window through OpenPause and then
// reads its node tree, or taps its buttons and checks the recorded calls and sounds. State that
// shapes the window (squad, buffs, chapter, level) is set before OpenPause, because the checks
// look at what opening built. Where a test needs a second, differently seeded window, it hides the
// first and resets WindowMgr; node pointers taken from the old window must then be fetched again.
class PauseWindowTest : public BattleWindowTest {
 protected:
  void SetUp() override {
    BattleWindowTest::SetUp();
    Rows<Config::lua>({"id: 1 max_yoke_lv: 3"});
    Rows<Config::buffs>({R"(id: 1001 icon_id: 11)", R"(id: 1002 icon_id: 12)", R"(id: 1003 icon_id: 13)",
                         R"(id: 1004 icon_id: 14)", R"(id: 1005 icon_id: 15)"});
    // The yoke keys carry a chick id and a number: Des1 of chick 2 reads chicken_yoke2_1, Des2 of
    // chick 8 reads chicken_yoke8_2.
    Words({{"chicken_yoke2_1", "Two one"}, {"chicken_yoke8_2", "Eight two"}, {"quit_title", "Quit?"},
                      {"quit_tips", "Leave the battle"}, {"continue", "Stay"}, {"quit", "Leave"}});
    // The quit test relies on this start value to see the flag drop when the battle is left.
    GameData::InBattle(true);
  }
  // The volume is the window's opening argument; closing gives it back as the UI volume if the
  // sound switch was left alone.
  PauseWindow* OpenPause(float volume = 1.0f) {
    auto* w = Open<PauseWindow>(volume);
    Frame(1);
    return w;
  }
  // The pointers are borrowed from the panel in child order, so index k is the k-th card or icon;
  // they must not outlive the window.
  std::vector<ui::Node*> Items(ui::Component* panel) {
    std::vector<ui::Node*> items;
    for (const auto& child : panel->children()) items.push_back(child.get());
    return items;
  }
  void Squad(std::vector<int> roles) { GameData::Roles() = std::move(roles); }
};

TEST_F(PauseWindowTest, BuffsAndChicksAreLaidOutInRowsOfFiveAndFour) {
  struct Case {
    bool elixir;
    std::vector<std::int32_t> buffs;
    std::vector<int> squad;
    float buffHeight, chickHeight;
  };
  // A row is 226 high for buffs and 317 for chicks, and an empty list still takes one. The elixir
  // plus five buffs makes six icons, so 2 * 226 = 452; five chicks make 2 * 317 = 634. Exactly
  // five buffs or four chicks must not open a second row.
  for (const Case& c : {Case{false, {}, {}, 226, 317}, Case{true, {1001, 1002, 1003, 1004, 1005}, {2, 5, 8, 9, 2}, 452, 634},
                        Case{false, {1001, 1002, 1003, 1004, 1005}, {2, 5, 8, 9}, 226, 317}}) {
    WindowMgr::ResetForTesting();
    GameData::IsXianDanActive(c.elixir);
    added = c.buffs;
    Squad(c.squad);
    auto* w = OpenPause();
    ASSERT_NE(w->mBuffPanel, nullptr);
    EXPECT_EQ(w->mBuffPanel->height(), c.buffHeight);
    EXPECT_EQ(w->mChickenPanel->height(), c.chickHeight);
    const float bw = w->mBuffPanel->width();
    const auto icons = Items(w->mBuffPanel.get());
    ASSERT_EQ(icons.size(), c.buffs.size() + (c.elixir ? 1 : 0));
    for (std::size_t k = 0; k < icons.size(); ++k) {
      // Columns are centred on the panel: k = 0 lies 416 left of the middle, k = 2 on it, k = 4
      // 416 right of it.
      EXPECT_EQ(icons[k]->x(), bw / 2 + static_cast<float>(k % 5) * 208 - 416) << k;
      EXPECT_EQ(icons[k]->y(), static_cast<float>(k / 5) * 226) << k;
    }
    if (c.elixir) {
      // The elixir icon takes slot 0 and shifts the buffs by one, which pushes the fifth buff to
      // the start of the second row.
      auto* first = dynamic_cast<ui::Component*>(icons[0]);
      EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(first, "icon"))->url(), UIUrlHelper::BuffIconUrl(26));
      EXPECT_EQ(icons[5]->x(), bw / 2 - 416);
      EXPECT_EQ(icons[5]->y(), 226);
    }
    const float cw = w->mChickenPanel->width();
    const auto cards = Items(w->mChickenPanel.get());
    ASSERT_EQ(cards.size(), c.squad.size());
    for (std::size_t k = 0; k < cards.size(); ++k) {
      // Four columns have no middle one: offsets run from -1.5 * 243 = -364.5 to +364.5.
      EXPECT_EQ(cards[k]->x(), (static_cast<float>(k % 4) - 1.5f) * 243 + cw / 2) << k;
      EXPECT_EQ(cards[k]->y(), static_cast<float>(k / 4) * 317) << k;
    }
    // Only the second case has five chicks, so indexes 3 and 4 exist here. The fifth card repeats
    // chick 2: cards follow squad entries, not distinct chicks.
    if (c.squad.size() == 5) {
      auto* fifth = dynamic_cast<ui::Component*>(cards[4]);
      EXPECT_EQ(Text(fifth, "lv"), "3");
      EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(fifth, "Icon"))->url(), UIUrlHelper::ChickenIconUrl(2, 1));
      // Chick 9 at its only level; shown as level 1 at least.
      auto* fourth = dynamic_cast<ui::Component*>(cards[3]);
      EXPECT_EQ(Text(fourth, "lv"), "1");
      EXPECT_EQ(Page(fourth, "", "lvMax"), 1);
      EXPECT_EQ(Page(fifth, "", "lvMax"), 0);
    }
    w->HideImmediately();
  }
}

TEST_F(PauseWindowTest, BondPopUpsOpenByColumnOnlyWhileBondsAreUnlocked) {
  Squad({2, 5, 8, 8});
  auto* w = OpenPause();
  auto cards = Items(w->mChickenPanel.get());
  ASSERT_EQ(cards.size(), 4u);
  auto* mask = Child(dynamic_cast<ui::Component*>(cards[2]), "YokeMask");
  EXPECT_EQ(Page(dynamic_cast<ui::Component*>(mask), "", "state"), 0);  // bonds locked
  Tap(mask);
  EXPECT_FALSE(root()->hasAnyPopup());
  w->HideImmediately();

  WindowMgr::ResetForTesting();
  // Level index 5 is enough to unlock the bonds; it has to be set before the window opens again.
  user->curLevelIndex = 5;
  w = OpenPause();
  cards = Items(w->mChickenPanel.get());
  auto* third = dynamic_cast<ui::Component*>(cards[2]);
  EXPECT_EQ(Page(dynamic_cast<ui::Component*>(Child(third, "YokeMask")), "", "state"), 1);
  // The card in column 2 uses mPop1, the one in column 0 uses mPop2.
  ASSERT_TRUE(Tap(third, "YokeMask"));
  EXPECT_TRUE(root()->IsPopupShowing(w->mPop1.get()));
  EXPECT_FALSE(root()->IsPopupShowing(w->mPop2.get()));
  EXPECT_EQ(Text(w->mPop1.get(), "bubble.Des2"), "Eight two");
  EXPECT_EQ(Page(w->mPop1.get(), "bubble", "yoke_lv"), 1);
  root()->HidePopup();
  ASSERT_TRUE(Tap(dynamic_cast<ui::Component*>(cards[0]), "YokeMask"));
  EXPECT_TRUE(root()->IsPopupShowing(w->mPop2.get()));
  EXPECT_EQ(Text(w->mPop2.get(), "bubble.Des1"), "Two one");
}

TEST_F(PauseWindowTest, TheStateShowsOutsideTheGuideChapter) {
  for (const int chapter : {0, 1, 4}) {
    WindowMgr::ResetForTesting();
    GameData::Chapter() = chapter;
    auto* w = OpenPause();
    EXPECT_EQ(Page(w->contentPane(), "", "state"), chapter != 0 ? 1 : 0) << chapter;
    w->HideImmediately();
  }
}

TEST_F(PauseWindowTest, QuittingAsksFirstAndLeavesTheBattleOnce) {
  ExpectError("GetRecordById loading_tip");  // the home scene's loading mask
  // Records the call and still runs the real function, so the test can count it and see its
  // effects.
  UiNeighbours::finishCurrentGame.Bind([this] {
    calls.push_back("GameMgr.FinishCurrentGame");
    GameMgr::FinishCurrentGame();
  });
  auto* w = OpenPause();
  // With time stopped, the prompt must still open and close within the frames given.
  engine::Time::SetTimeScale(0.0);
  ASSERT_TRUE(Tap(w->contentPane(), "ExitBtn"));
  Frame(10);
  auto* prompt = WindowMgr::Instance().GetWindow<PromptWindow>();
  ASSERT_TRUE(prompt && prompt->isShowing());
  EXPECT_EQ(Text(prompt->contentPane(), "title"), "Quit?");
  EXPECT_EQ(Text(prompt->contentPane(), "content"), "Leave the battle");
  // The roles are swapped in this prompt: OkBtn stays in the battle, CancelBtn leaves it.
  ASSERT_TRUE(Tap(prompt->contentPane(), "OkBtn"));  // "Stay"
  Frame(10);
  EXPECT_TRUE(w->isShowing());
  EXPECT_TRUE(GameData::InBattle());
  EXPECT_EQ(engine::Time::timeScale(), 0.0);
  EXPECT_EQ(Count(calls, "GamePlayUIMgr.Clear"), 0);
  EXPECT_EQ(Count(calls, "GameMgr.FinishCurrentGame"), 0);

  ASSERT_TRUE(Tap(w->contentPane(), "ExitBtn"));
  Frame(10);
  // The prompt pointer from the first opening is used again, so the manager has to keep the hidden
  // window and show the same one.
  ASSERT_TRUE(Tap(prompt->contentPane(), "CancelBtn"));  // "Leave"
  EXPECT_FALSE(Reaches(prompt->contentPane(), "CancelBtn"));  // and no second time
  Frame(10);
  EXPECT_FALSE(GameData::InBattle());
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
  EXPECT_EQ(Count(calls, "GamePlayUIMgr.Clear"), 1);
  EXPECT_EQ(Count(calls, "GameMgr.FinishCurrentGame"), 1);
}

TEST_F(PauseWindowTest, TheSoundSwitchSavesItsStateAndClosingRestoresTheLevels) {
  GameData::MusicVolume(1.0f);
  GameData::UIVolume(1.0f);
  // As the pause does: music halved, sounds off for this run.
  GameData::SetMusicVolume(0.5f);
  GameData::SetSoundVolume(0.0f);
  auto* w = OpenPause(1.0f);
  EXPECT_EQ(Page(w->contentPane(), "SoundBtn", "c1"), 1);
  ASSERT_TRUE(Tap(w->contentPane(), "SoundBtn"));
  EXPECT_EQ(Page(w->contentPane(), "SoundBtn", "c1"), 0);
  EXPECT_EQ(Count(sounds, "Button_on"), 1);
  // The default of -1 tells a saved 0 from a key that was never written.
  EXPECT_EQ(engine::Prefs::GetFloat("music_volume", -1.0f), 0.0f);
  EXPECT_EQ(engine::Prefs::GetFloat("ui_volume", -1.0f), 0.0f);
  EXPECT_EQ(GameData::MusicVolume(), 0.0f);
  // The kept volume drops to 0 too; otherwise closing would bring back the 1.0 passed at opening.
  EXPECT_EQ(w->mCurSoundVolume, 0.0f);
  ASSERT_TRUE(Tap(w->contentPane(), "ContinueBtn"));
  EXPECT_FALSE(w->isShowing());  // no animation
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
  EXPECT_EQ(GameData::MusicVolume(), 0.0f);
  EXPECT_EQ(GameData::UIVolume(), 0.0f);
  EXPECT_EQ(GameData::EffectVolume(), 0.0f);

  // Left on: music back at 1, sounds at the volume kept from before the pause.
  GameData::MusicVolume(1.0f);
  GameData::SetMusicVolume(0.5f);
  GameData::SetSoundVolume(0.0f);
  w = OpenPause(0.7f);
  ASSERT_TRUE(Tap(w->contentPane(), "ContinueBtn"));
  EXPECT_EQ(GameData::MusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(GameData::UIVolume(), 0.7f);
}

TEST_F(PauseWindowTest, SquadAndBuffEntriesWithoutTheirRowsLogOneLineEach) {
  ExpectError("77");
  ExpectError("GetRecordById");
  // Chick 78 is added as a member but has no table row, while 77 is not added at all, so the two
  // fail at different lookups.
  Member(78, 1, 1);
  Squad({2, 77, 78});
  added = {1001, 9999};
  auto* w = OpenPause();
  EXPECT_EQ(Errors("77"), 1);
  EXPECT_EQ(Errors("GetRecordById 78"), 1);
  EXPECT_EQ(Errors("GetRecordById 9999"), 1);
  // A buff without a row gets no icon, but a chick without its data keeps its card: one icon from
  // two buffs, three cards from three chicks.
  EXPECT_EQ(Items(w->mBuffPanel.get()).size(), 1u);
  EXPECT_EQ(Items(w->mChickenPanel.get()).size(), 3u);
}

}  // namespace
}  // namespace XGame::testing
