// The activity page, its entries and the rules window over the real activity table, player
// data and request routines, with the kit's main server.

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/List.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/progression/active/UIFormActive.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Runs the activity page against small hand-written table rows, player records and server answers,
// and checks what the page lists, draws, sends and stores. The fixture loads the rows, texts and a
// player at level index 10 with 100 gems. Each test then adds activity records, calls Show and
// reads the page's entries back through Ids, Entry and Rewards. Records have to be in place before
// Show, because the page builds its list from them. Tests that run several cases in a loop share
// the player data and the clock, so they reset what the previous case left behind.
class ActivePageTest : public ScreenTest {
 protected:
  // The level lists hold an unused 0 at index 0, so level 1 reads index 1. Id 4 has no row, which
  // gives the walk a gap before 5. Row 2 has lists for level 1 only, and row 3 unlocks at a lower
  // chapter than row 2; the tests below depend on both.
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("Active");
    // Activity 1: stamina 6, gems 10/20/30 by level, chapter 1001/1002/1003; level 1 gives
    // equipment and nothing, level 2 equipment and 50 gold.
    Rows<Config::active>({"id: 1 need_power: 6 need_gem: [0, 10, 20, 30] reward1: [0, 16, 16] parameter1: [0, 1, 2] "
                          "reward2: [0, 0, 1] parameter2: [0, 0, 50] unlock_chapter: 0 chapter_id: [0, 1001, 1002, 1003]",
                          "id: 2 need_power: 8 need_gem: [0, 15] reward1: [0, 2] parameter1: [0, 5] reward2: [0, -1] "
                          "parameter2: [0, 9] unlock_chapter: 5 chapter_id: [0, 2001]",
                          "id: 3 need_power: 4 need_gem: [0, 5] reward1: [0, 1] parameter1: [0, 7] unlock_chapter: 3 "
                          "chapter_id: [0, 3001]",
                          "id: 5 need_power: 1 need_gem: [0, 1] unlock_chapter: 0 chapter_id: [0, 5001]"});
    Texts("English", {{"active_des1", "About one"}, {"active_title1", "One"}, {"active_des2", "About two"},
                      {"active_title2", "Two"}, {"active_des3", "About three"},
                      {"active_title3", "Three"}, {"active_des5", "About five"}, {"active_title5", "Five"}, {"active_lv", "Lv {0}"}, {"active_remaininng_times", "Left {0}"},
                      {"active_no_times", "None left"}, {"active_reset", "Reset {0}"},
                      {"active_help_text1", "How to play"}, {"gem_not_enough", "Not enough gems"},
                      {"data_err", "Try again"}, {"net_disconnect", "Offline"}, {"net_disconnect_btn_text", "Retry"}});
    // Level index 10 lies above the unlock_chapter of every row (at most 5), so unless a test
    // lowers it, only the records decide what is listed.
    Player().Set(&UserDataModel::curLevelIndex, 10).Gems(100);
    // Registered before any page is shown, so the event a page publishes while showing is recorded
    // too.
    Record<HidePageAndBottomEvent>("full window");
  }

  // Adds the form, shows it and runs one frame, so callers see the entries drawn and the first
  // countdown step done. A test that calls it repeatedly hides the earlier page first.
  UIFormActive* Show() {
    auto* page = UIFormMgr::Instance().AddUIForm<UIFormActive>("Active", "ActiveUI", root(), false);
    page->DoShow();
    Frame();
    return page;
  }
  // Ids in the page's own entry order, so comparing them checks order and duplicates as well as
  // membership.
  static std::vector<int> Ids(const UIFormActive* page) {
    std::vector<int> ids;
    for (const auto& item : page->mItems) ids.push_back(item->mId);
    return ids;
  }
  // Uses at(), so an index past the list throws instead of reading beyond it. The pointer is
  // borrowed from the page's item; fetch it again after a refresh has redrawn the list.
  ui::Component* Entry(UIFormActive* page, int i) { return page->mItems.at(static_cast<std::size_t>(i)).get(); }
  // The reward list of an entry as "<icon> <num>" lines.
  std::vector<std::string> Rewards(ui::Component* entry) {
    std::vector<std::string> rewards;
    // If n9 is missing or is not a list, the cast gives null, the loop is skipped and the result
    // is empty, which then fails the caller's comparison.
    auto* list = dynamic_cast<ui::List*>(Child(entry, "n9"));
    for (int i = 0; list && i < list->numChildren(); ++i) {
      auto* reward = list->GetChildAt<ui::Component>(i).get();
      rewards.push_back(dynamic_cast<ui::Loader*>(Child(reward, "icon"))->url() + " " + Text(reward, "num"));
    }
    return rewards;
  }
};

// An activity is listed when the player's level index is strictly greater than its unlock_chapter.
// Row 2 needs 5: level 5 still stops there, level 6 passes. The walk goes over the player's
// records in id order whatever order they were added in, and ends at the first one that fails, so
// at level 4 activity 3 (needs 3) stays hidden behind 2.
TEST_F(ActivePageTest, TheListRunsByIdUpToTheFirstMissingRowOrChapterNotPassed) {
  struct Case {
    const char* name;
    int level;
    std::vector<int> records;
    std::vector<int> listed;
  };
  for (const Case& c : std::vector<Case>{{"the walk stops at 2 and never reaches 3", 4, {3, 2, 1}, {1}},
                                          {"the chapter must be passed", 5, {1, 2, 3}, {1}},
                                          {"all passed", 6, {1, 2, 3}, {1, 2, 3}},
                                          {"no row for 4: 5 is not reached", 6, {5, 4, 1}, {1}},
                                          {"the first not passed", 0, {1, 2}, {}}}) {
    SCOPED_TRACE(c.name);
    // Record 4 has no table row, so looking it up logs this error.
    ExpectError("GetRecordById 4 ");
    // Records of the previous case would otherwise stay in the map and join this case's walk.
    GameData::AllActiveInfo().clear();
    for (int id : c.records) {
      Player().Activity("activeId: " + std::to_string(id) + " powerLeftTimes: 1 isUnlocked: true curLv: 1");
    }
    Player().Set(&UserDataModel::curLevelIndex, c.level);
    UIFormActive* page = Show();
    EXPECT_EQ(Ids(page), c.listed);
    EXPECT_EQ(page->mList->numChildren(), static_cast<int>(c.listed.size()));
    page->DoHide();
    Frame();
  }
}

// Showing the page changes data: a listed record that is still locked gets unlocked locally and a
// request goes out for it. Records the walk does not reach stay locked, even when their own
// chapter condition is met, as for 3 at level 4.
TEST_F(ActivePageTest, AListedLockedActivityIsUnlockedAtOnceAndTheServerIsTold) {
  Connect();
  Answer<Msg::UnlockActiveA>("");
  Player().Activity("activeId: 1 powerLeftTimes: 1 isUnlocked: false curLv: 1");
  Player().Activity("activeId: 2 powerLeftTimes: 1 isUnlocked: true curLv: 1");
  Player().Activity("activeId: 3 powerLeftTimes: 1 isUnlocked: false curLv: 1");
  Player().Set(&UserDataModel::curLevelIndex, 4);  // 3 is behind 2, which is not listed
  UIFormActive* page = Show();
  EXPECT_TRUE(GameData::AllActiveInfo().at(1).IsUnLocked);
  const std::string sent = SentHex<Msg::UnlockActiveR>();
  // The first four hex digits come before the message body. The body 0801 is protobuf field 1 as a
  // varint with value 1, that is activeId 1.
  EXPECT_EQ(sent.substr(4), "0801");
  EXPECT_EQ(ProtocDecode("UnlockActiveR", sent), "activeId: 1\n");
  EXPECT_FALSE(GameData::AllActiveInfo().at(3).IsUnLocked);
  EXPECT_EQ(Ids(page), std::vector<int>{1});
}

// Stamina tries left give state 0, otherwise gem tries left give state 1, otherwise state 2. Only
// state 1 shows the gem price of the level, need_gem[2] = 20; the other two show the stamina cost
// 6. At level 1 reward2 is 0 and draws nothing, while at level 2 it adds 50 gold.
TEST_F(ActivePageTest, AnEntryShowsItsTextsRewardsPriceAndCountdownByState) {
  struct Case {
    const char* record;
    int state;
    const char* price;
    const char* remaining;
    std::vector<std::string> rewards;
  };
  const std::string equipment = UIUrlHelper::ActiveEquipmentIcon();
  const std::string gold = UIUrlHelper::GetResUrlByType(1, 0);
  for (const Case& c : std::vector<Case>{
           {"powerLeftTimes: 3 gemLeftTimes: 2 curLv: 1", 0, "6", "Left 3", {equipment + " 1"}},
           {"powerLeftTimes: 0 gemLeftTimes: 2 curLv: 2", 1, "20", "Left 2", {equipment + " 2", gold + " 50"}},
           {"powerLeftTimes: 0 gemLeftTimes: 0 curLv: 2", 2, "6", "None left", {equipment + " 2", gold + " 50"}}}) {
    SCOPED_TRACE(c.record);
    GameData::AllActiveInfo().clear();
    Player().Activity(std::string("activeId: 1 isUnlocked: true refreshTime: 3700 ") + c.record);
    UIFormActive* page = Show();
    ui::Component* entry = Entry(page, 0);
    EXPECT_EQ(Text(entry, "des"), "About one");
    EXPECT_EQ(Text(entry, "title"), "One");
    EXPECT_EQ(Text(entry, "LvText"), "Lv " + std::to_string(GameData::AllActiveInfo().at(1).Lv));
    EXPECT_EQ(Page(entry, "", "state"), c.state);
    EXPECT_EQ(Text(entry, "Btn.title"), c.price);
    EXPECT_EQ(Text(entry, "remainingTimes"), c.remaining);
    EXPECT_EQ(Rewards(entry), c.rewards);
    // The countdown of the state runs each frame.
    const std::string countdown = c.state == 2 ? "openTime" : "overTime";
    // 3700 seconds are 1h 1m 40s, and the seconds are dropped.
    EXPECT_EQ(Text(entry, countdown), "Reset 1h1m");
    // 3630 seconds remain, 1h 0m 30s, so the zero minutes vanish from the text as well.
    Clock(70);
    Frame();
    EXPECT_EQ(Text(entry, countdown), "Reset 1h");
    page->DoHide();
    Frame();
  }
}

// With stamina tries left the gems are not looked at, so 0 gems still start chapter 1001. In both
// other states the gems must cover need_gem for the level: at level 2, 19 are refused and 20 start
// 1002; at level 3, 29 are refused and 30 start 1003, although the button there shows the stamina
// cost.
TEST_F(ActivePageTest, StartPlaysTheChapterOfTheLevelAndChecksGemsOutsideStaminaEntries) {
  ExpectError("GetRecordById loading_tip");  // the mask's tips
  XGameModel room;
  room.Init();
  // One string holds two scene paths separated by a semicolon; the mask is expected to show them
  // as two scenes.
  room.ScenePaths = {"Active/Cave;Env/Cave"};
  struct Case {
    const char* record;
    int gems;
    int chapter;  // 0: nothing starts
  };
  for (const Case& c : std::vector<Case>{{"powerLeftTimes: 1 curLv: 1", 0, 1001},
                                          {"powerLeftTimes: 0 gemLeftTimes: 1 curLv: 2", 19, 0},
                                          {"powerLeftTimes: 0 gemLeftTimes: 1 curLv: 2", 20, 1002},
                                          {"powerLeftTimes: 0 gemLeftTimes: 0 curLv: 3", 29, 0},
                                          {"powerLeftTimes: 0 gemLeftTimes: 0 curLv: 3", 30, 1003}}) {
    SCOPED_TRACE(std::string(c.record) + " gems " + std::to_string(c.gems));
    GameData::AllActiveInfo().clear();
    Player().Activity(std::string("activeId: 1 isUnlocked: true refreshTime: 600 ") + c.record).Gems(c.gems);
    // Both are zeroed so that a refusal can be told from a start: the values would otherwise
    // remain from the case before.
    GameData::Chapter() = 0;
    GameData::ChapterLv() = 0;
    UIFormActive* page = Show();
    // Cleared after Show, so that only the tap's own sound and toast are compared.
    sounds.clear();
    toasts.clear();
    ASSERT_TRUE(Tap(Entry(page, 0), "Btn"));
    if (c.chapter) {
      EXPECT_EQ(sounds, std::vector<std::string>{"Attack"});
      EXPECT_TRUE(toasts.empty());
      EXPECT_EQ(static_cast<int>(GameData::Chapter()), c.chapter);
      EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), 1);
      EXPECT_EQ(MaskOnTop(), "1 new Active/Cave|Env/Cave");
      EXPECT_EQ(Player().user().gem, c.gems);  // the server takes the price
      // The mask is taken down before its cover is in: the input lock it holds goes with it.
      Top()->Hide();
      UIHelper::UnLock();
    } else {
      EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
      EXPECT_EQ(toasts, std::vector<std::string>{"Not enough gems"});
      EXPECT_EQ(static_cast<int>(GameData::Chapter()), 0);
      EXPECT_EQ(MaskOnTop(), "none");
    }
    page->DoHide();
    Frame(10);
  }
}

// Only a Success answer sets the gems. The two refusals leave 100, even when one carries curGem 7.
// In the Success case curGem is left out, reads as its protobuf default 0, and the balance becomes
// 0.
TEST_F(ActivePageTest, AnEntryPurchaseRefusedOrAnsweredWithoutItsGemsLeavesTheGemsAsTheyWere) {
  Player().Activity("activeId: 1 isUnlocked: true refreshTime: 600 powerLeftTimes: 0 gemLeftTimes: 0 curLv: 1");
  UIFormActive* page = Show();
  Connect();
  struct Case {
    std::string answer;
    std::int64_t gems;
  };
  for (const Case& c : std::vector<Case>{{"rlt: Other", 100}, {"rlt: Err_GemNotEnough curGem: 7", 100},
                                         {"rlt: Success", 0}}) {
    SCOPED_TRACE(c.answer);
    // The page and its record are shared by all cases, so the balance is put back before each one.
    Player().Gems(100);
    Answer<Msg::BuyActiveTimesA>(c.answer);
    // The purchase routine is started directly on the entry's item rather than by a tap, which
    // leaves the button's own gem check out of the test.
    engine::StartRoutine(ActiveItem::BuyActiveTimesAsync(page->mItems.at(0), 1));
    SentHex<Msg::BuyActiveTimesR>();
    ASSERT_TRUE(UntilUnlocked());
    EXPECT_EQ(Player().user().gem, c.gems);
  }
}

TEST_F(ActivePageTest, TheRulesWindowShowsItsTextAndItsHideRestartsTime) {
  Player().Activity("activeId: 1 powerLeftTimes: 1 isUnlocked: true curLv: 1 refreshTime: 600");
  UIFormActive* page = Show();
  ASSERT_TRUE(Tap(Entry(page, 0), "n24"));
  auto* rules = WindowMgr::Instance().GetWindow<Active1RulesWindow>();
  ASSERT_TRUE(rules && rules->isShowing());
  EXPECT_EQ(sounds.back(), "Button_on");
  EXPECT_EQ(Text(rules->contentPane(), "n7"), "How to play");
  // Time is stopped by hand, so the 1.0 read at the end can only have been set after this point,
  // by closing the window.
  engine::Time::SetTimeScale(0.0);
  ASSERT_TRUE(Tap(rules->contentPane(), "n3"));
  // The window does not have to be gone right after the tap, so the test waits until it stops
  // showing before reading the time scale.
  ASSERT_TRUE(UntilPlayed([&] { return !rules->isShowing(); }));
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
}

// The per-frame step goes through the entries in order and breaks off at the first one that is
// due. The refresh asks for all activities at once with an empty request body, and its answer
// replaces the whole map instead of merging into it.
TEST_F(ActivePageTest, ARefreshTimeReachedRefreshesEveryActivityFromTheServerOnce) {
  Connect();
  Answer<Msg::AllActiveInfosA>(
      "activeInfos { activeId: 2 refreshTime: 7200 powerLeftTimes: 4 isUnlocked: true curLv: 1 } "
      "activeInfos { activeId: 1 refreshTime: 7200 powerLeftTimes: 0 gemLeftTimes: 3 isUnlocked: true curLv: 2 }");
  Player().Activity("activeId: 1 powerLeftTimes: 1 isUnlocked: true curLv: 1 refreshTime: 3700");
  Player().Activity("activeId: 2 powerLeftTimes: 1 isUnlocked: true curLv: 1 refreshTime: 60");
  Player().Activity("activeId: 3 powerLeftTimes: 1 isUnlocked: true curLv: 1 refreshTime: 3700");
  UIFormActive* page = Show();
  ASSERT_EQ(Ids(page), (std::vector<int>{1, 2, 3}));
  // Used only until the answer is in: activity 3 is missing from it, so its entry leaves the list.
  ui::Component* third = Entry(page, 2);
  const std::string thirdBefore = Text(third, "overTime");
  // After 61 seconds entry 2 (60) is due, while entries 1 and 3 (3700) have 3639 seconds left.
  Clock(61);
  Frame();
  // Entry 1 runs its countdown, entry 2 starts the refresh, entry 3 is not reached.
  EXPECT_EQ(Text(Entry(page, 0), "overTime"), "Reset 1h");
  EXPECT_EQ(Text(third, "overTime"), thirdBefore);
  EXPECT_TRUE(root()->modalWaiting());
  EXPECT_EQ(SentHex<Msg::AllActiveInfosR>().substr(4), "");
  ASSERT_TRUE(UntilUnlocked());
  // The answer replaced the map: activity 3 is gone, each listed once, the new states drawn.
  EXPECT_EQ(Ids(page), (std::vector<int>{1, 2}));
  EXPECT_EQ(page->mList->numChildren(), 2);
  EXPECT_EQ(Page(Entry(page, 0), "", "state"), 1);
  EXPECT_EQ(Text(Entry(page, 0), "Btn.title"), "20");
  EXPECT_EQ(Text(Entry(page, 1), "remainingTimes"), "Left 4");
}

// An answer may leave its entry due again straight away. Without a memory of having asked, the
// page would send a request and lock the screen on every frame. That memory lasts until the page
// is next shown.
TEST_F(ActivePageTest, AnAnsweredRefreshIsNotAskedAgainForItsEntryUntilThePageIsShownAgain) {
  Connect();
  // Answers whose refresh time is 0 or already past leave the entry due at once.
  for (const char* refresh : {"0", "-5"}) {
    SCOPED_TRACE(refresh);
    Answer<Msg::AllActiveInfosA>(std::string("activeInfos { activeId: 1 powerLeftTimes: 3 isUnlocked: true curLv: 1 refreshTime: ") +
                                 refresh + " }");
    Player().Activity("activeId: 1 powerLeftTimes: 1 isUnlocked: true curLv: 1 refreshTime: 30");
    UIFormActive* page = Show();
    Clock(31);
    Frame();
    EXPECT_EQ(SentHex<Msg::AllActiveInfosR>().substr(4), "");
    ASSERT_TRUE(UntilUnlocked());
    EXPECT_EQ(Text(Entry(page, 0), "remainingTimes"), "Left 3");
    // The entry really is still due, so the quiet frames that follow come from the page
    // remembering its request and not from a later refresh time.
    ASSERT_TRUE(page->mItems.front()->NeedRefresh());
    for (int frame = 0; frame < 30; ++frame) {  // due, but asked already: no request, no waiting
      Frame();
      ASSERT_FALSE(root()->modalWaiting()) << frame;
    }
    page->DoHide();
    page->DoShow();  // shown again: asked once more
    Frame();
    EXPECT_EQ(SentHex<Msg::AllActiveInfosR>().substr(4), "");
    ASSERT_TRUE(UntilUnlocked());
    page->DoHide();
  }
}

// A refresh that fails must end the wait without touching the data: the old map, the list and the
// remaining count of 2 all survive, and the failure is logged.
TEST_F(ActivePageTest, ARefreshWithoutAnswerKeepsTheActivitiesAndWaitsForTheNextShow) {
  Connect();
  ExpectError("AllActiveInfos");
  ExpectError("NetDisconnectWindow");  // the disconnect window has no outline here
  Player().Activity("activeId: 1 powerLeftTimes: 2 isUnlocked: true curLv: 1 refreshTime: 30");
  UIFormActive* page = Show();
  Clock(31);
  Frame();
  // The refresh went out and the screen waits for it (the server gives no answer) until the
  // link is lost. Ending the link only once the wait is seen: a link the server ended as the
  // request came could be noticed within the same frame, before the wait could be looked at.
  EXPECT_EQ(SentHex<Msg::AllActiveInfosR>().substr(4), "");
  EXPECT_TRUE(root()->modalWaiting());
  // Losing the link is what ends the wait here, since no answer was set up for this request.
  DropLink();
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_GT(log.CountContaining("the activities' refresh got no answer"), 0u);
  EXPECT_EQ(Ids(page), std::vector<int>{1});
  EXPECT_EQ(GameData::AllActiveInfo().at(1).LeftTimes, 2);
  EXPECT_EQ(Text(Entry(page, 0), "remainingTimes"), "Left 2");
}

// When another page takes the full window, this one only becomes invisible and stops its frame
// step. Its hide hook does not run, so nothing beyond the published event shows up in the record.
TEST_F(ActivePageTest, AnotherFullPageHidesThisOneWithoutItsHideHook) {
  Player().Activity("activeId: 1 powerLeftTimes: 1 isUnlocked: true curLv: 1 refreshTime: 600");
  UIFormActive* page = Show();
  // Its own full-window event came before it listened.
  EXPECT_EQ(events, std::vector<std::string>{"full window"});
  EXPECT_TRUE(page->com()->visible());
  // Drops the event from the page's own showing, so the next comparison counts only what follows
  // the publish below.
  events.clear();
  MainContainer::Instance().Bus().Publish(HidePageAndBottomEvent{false, false});
  EXPECT_FALSE(page->com()->visible());
  // No hide hook: the lobby is not told to show its page view again.
  EXPECT_EQ(events, std::vector<std::string>{"full window"});
  MainContainer::Instance().Bus().Publish(HidePageAndBottomEvent{true, true});
  EXPECT_EQ(events, (std::vector<std::string>{"full window", "full window"}));
  // Its per-frame step is gone: the countdown stands.
  const std::string countdown = Text(Entry(page, 0), "overTime");
  // A step still running would now count 480 seconds instead of 600 and change the text.
  Clock(120);
  Frame();
  EXPECT_EQ(Text(Entry(page, 0), "overTime"), countdown);
}

TEST_F(ActivePageTest, NoActivitiesOrShortLevelListsAreLoggedAndDrawnNeutrally) {
  // With no records the page still opens: the list is empty, the start button is null and a line
  // is logged.
  UIFormActive* empty = Show();
  EXPECT_TRUE(empty->mItems.empty());
  EXPECT_EQ(empty->GetStartBtn(), nullptr);
  EXPECT_GT(log.CountContaining("no activities"), 0u);
  empty->DoHide();
  Frame();

  // Level 5 is past every list of row 2: each reads its last entry.
  Player().Activity("activeId: 1 powerLeftTimes: 1 isUnlocked: true curLv: 1 refreshTime: 600");
  Player().Activity("activeId: 2 powerLeftTimes: 0 gemLeftTimes: 1 isUnlocked: true curLv: 5 refreshTime: 600");
  UIFormActive* page = Show();
  ASSERT_EQ(Ids(page), (std::vector<int>{1, 2}));
  ui::Component* entry = Entry(page, 1);
  EXPECT_EQ(Text(entry, "LvText"), "Lv 5");
  EXPECT_EQ(Text(entry, "Btn.title"), "15");
  // Level 5 falls back to the last entries of row 2: need_gem 15, and reward type 2 with amount 5.
  // The last reward2 is -1, so no second reward is drawn although parameter2 holds 9.
  EXPECT_EQ(Rewards(entry), std::vector<std::string>{UIUrlHelper::GetResUrlByType(2, 0) + " 5"});
  EXPECT_GT(log.CountContaining("active 2 need_gem has no entry 5"), 0u);
  // The page's start button is the one in its first entry, whatever else is listed.
  EXPECT_EQ(page->GetStartBtn().get(), Child(Entry(page, 0), "Btn"));
}

}  // namespace
}  // namespace XGame::testing
