// The achievement list, the level-up and chapter-unlock windows, and the sign-in and energy
// windows, over the real tables, player data, change commands and request routines, with
// the main server of the screen test kit.

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/BuiltinResources.h"
#include "engine/ui/List.h"
#include "engine/ui/ScrollPane.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/framework/CommonButtons.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/progression/daily/DailyWindows.h"
#include "shooter/ui/progression/offers/GiftWindows.h"
#include "shooter/ui/progression/rewards/LevelRewardWindows.h"
#include "shooter/ui/roster/YokeWindows.h"
#include "shooter/ui/testkit/ModelIn.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Base of all the tests below. They read the windows' own members as well as the visible texts, so
// renaming a member or a child of a window breaks them even if the screen looks the same.
class RewardWindowsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("Menu");
    RosterRows();
    // The designed text keys are not in these text tables.
    ExpectError("GetRecordById");
    // The wordings differ from key to key, so that a toast identifies the branch that raised it.
    Texts("English", {{"lv_reward_item_title", "Reward {0}"}, {"receive_next_err", "Receive the earlier first"},
                      {"has_all_received", "All received"}, {"data_err", "Try again"},
                      {"gem_not_enough", "Not enough gems"}, {"today_remaining_times", "{0} left"}});
  }
  // A reference to the live player data: tests write through the Player() chain and read the
  // effect of a claim here.
  UserDataModel& user() { return Player().user(); }
  // Achievements 1 to 3 of chapters 1 to 3: gold and gems, a skin (31) with gems, gold
  // and gems.
  void Achievements() {
    // The reward columns hold a kind: 1 is gold, 2 gems and 17 a skin. For gold and gems the
    // parameter is the amount, while for a skin parameter12 is the skin's id.
    Rows<Config::level_achievement>({"id: 1 chapter: 1 reward1: 1 parameter1: 100 reward2: 2 parameter2: 5",
                                     "id: 2 chapter: 2 reward1: 17 parameter12: 31 reward2: 2 parameter2: 7",
                                     "id: 3 chapter: 3 reward1: 1 parameter1: 300 reward2: 2 parameter2: 9"});
    // Chapter 3 has 8 levels where the others have 10, which gives the progress of 4 / 8 = 0.5
    // below. The unlock kinds of chapters 4 and 5 are 10, six pieces of chick 3, and 13, captain
    // 2.
    Rows<Config::level_config>({"chapter: 1 max_level: 10", "chapter: 2 max_level: 10", "chapter: 3 max_level: 8",
                                "chapter: 4 max_level: 10 unlock_reward: 10 unlock_reward_id: 3 unlock_reward_num: 6",
                                "chapter: 5 max_level: 10 unlock_reward: 13 unlock_reward_id: 2"});
  }
  // Looks items up by id because the list runs from the highest id to the lowest. An unknown id
  // records a failure and gives null.
  LvRewardItem* Item(LevelRewardWindow* w, int id) {
    for (const auto& item : w->mItems) {
      if (item->mId == id) return item.get();
    }
    ADD_FAILURE() << "no item " << id;
    return nullptr;
  }
  // The player scrolls the list to the item and taps the control at the path in it.
  bool TapItem(LevelRewardWindow* w, int id, const std::string& path) {
    // An item outside the visible part of the list cannot be tapped, so the scrolling comes first.
    ScrollTo(Item(w, id), path);
    return Tap(Item(w, id), path);
  }
  // The position is a share of the scroll travel: 0 is the top of the list and 1 the bottom.
  float Scroll(LevelRewardWindow* w) { return w->mList->scrollPane()->percY(); }
  // Scroll positions end an animation and are compared with a tolerance, not for equality.
  static bool Near(float a, float b) { return std::abs(a - b) < 1e-3f; }
};

// --- Achievements

TEST_F(RewardWindowsTest, ItemsListTheRowsByIdDownwardsWithTheirStatesAndForms) {
  Achievements();
  // States: 0 chapter not done, 1 done but an earlier reward is still unreceived, 2 receivable, 3
  // received. is_cur: 0 already received, 1 the next one to receive, 2 any later one.
  struct Case {
    int received, chapter;
    bool maxLv;
    int states[3];  // ids 1, 2, 3
    int isCur[3];
    float progress3;
  };
  // The second case traced: one reward received gives id 1 state 3; id 2 is next and chapter 2
  // lies behind the player, so state 2; id 3 belongs to chapter 3, still being played, so state 0.
  // Clearing that last chapter, in the third case, turns id 3 into state 1, because id 2 has yet
  // to be received.
  const std::vector<Case> cases{
      {0, 1, false, {0, 0, 0}, {1, 2, 2}, 0.0f},   // chapter 1 under way
      {1, 3, false, {3, 2, 0}, {0, 1, 2}, 0.5f},   // chapter 3 half done (4 of 8)
      {1, 3, true, {3, 2, 1}, {0, 1, 2}, 1.0f},    // the last chapter cleared counts as done
      {3, 3, true, {3, 3, 3}, {0, 0, 0}, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.received);
    // The window manager is emptied so that each case builds its window from the data set just
    // below.
    WindowMgr::ResetForTesting();
    Player().Set(&UserDataModel::curRewardLvIndex, c.received).Set(&UserDataModel::curLevelIndex, c.chapter)
        .Set(&UserDataModel::hasMaxLv, c.maxLv).Set(&UserDataModel::curLevelProgress, 4);
    auto* w = Open<LevelRewardWindow>();
    ASSERT_EQ(w->mItems.size(), 3u);
    EXPECT_EQ(w->mList->GetChildAt(0).get(), w->mItems[0].get());
    for (int id = 1; id <= 3; ++id) {
      LvRewardItem* item = Item(w, id);
      // With three items, id 1 is at index 2 and id 3 at index 0.
      EXPECT_EQ(item, w->mItems[3 - id].get());  // id 1 at the bottom
      EXPECT_EQ(Page(item, "", "state"), c.states[id - 1]) << id;
      EXPECT_EQ(Page(item, "", "is_cur"), c.isCur[id - 1]) << id;
      EXPECT_EQ(Text(item, "title"), "Reward " + std::to_string(id));
    }
    // In the first case the progress of 4 belongs to chapter 1, so chapter 3, not reached yet,
    // shows 0.
    EXPECT_FLOAT_EQ(Item(w, 3)->mProgress->fillAmount(), c.progress3);
    ASSERT_TRUE(CloseWith(w, "ReturnBtn"));
  }
  // The window was closed at the end of the last case but the manager still holds it, so its items
  // can be read on.
  auto* w = WindowMgr::Instance().GetWindow<LevelRewardWindow>();
  LvRewardItem* gold = Item(w, 1);
  EXPECT_EQ(Page(gold, "", "reward_type"), 1);
  EXPECT_EQ(Text(gold, "n21.num1"), "100");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(gold, "n21.icon2"))->url(), UIUrlHelper::GetResUrlByType(2, 0));
  LvRewardItem* skin = Item(w, 2);
  EXPECT_EQ(Page(skin, "", "reward_type"), 0);
  EXPECT_EQ(Page(skin, "n22", "type"), 2);
  EXPECT_EQ(Text(skin, "n20.num"), "7");
  ASSERT_EQ(skin->mRewards.size(), 2u);
  // For a skin the num of the reward carries the skin's id, 31, and not an amount.
  EXPECT_EQ(skin->mRewards[0].type, 17);
  EXPECT_EQ(skin->mRewards[0].num, 31);
}

TEST_F(RewardWindowsTest, TheListJumpsToTheBottomThenScrollsToTheNextRewardOrTheSkinsRow) {
  Achievements();
  // The list is 1004 high below a top margin of 60: CalPer(k) = (643 k - 944) / 985.
  Player().Set(&UserDataModel::curRewardLvIndex, 1).Set(&UserDataModel::curLevelIndex, 3);
  // Three items of 643 make 1929. The visible part is 1004 - 60 = 944, which leaves 985 to scroll.
  auto* w = Open<LevelRewardWindow>();
  EXPECT_FLOAT_EQ(w->mList->margin().top, 60);
  // 643 - 944 is negative, so the share is held at 0.
  EXPECT_EQ(w->CalPer(1), 0.0f);
  // 1286 - 944 = 342 brings the bottom of the second item from the top, id 2, to the bottom of the
  // view.
  EXPECT_TRUE(Near(w->CalPer(2), 342.0f / 985.0f));
  EXPECT_TRUE(Near(w->CalPer(3), 1.0f));
  EXPECT_TRUE(Near(Scroll(w), 1.0f));
  // Both conditions are needed: the list can pass through the target while it is still moving.
  ASSERT_TRUE(UntilPlayed([&] { return Near(Scroll(w), w->CalPer(2)) && !w->mList->scrollPane()->isAnimating(); }));
  ASSERT_TRUE(CloseWith(w, "ReturnBtn"));

  // Skin 31 is given by the row at table position 1; a skin no row gives keeps the index.
  for (const auto& [skin, k] : {std::pair{31, 2}, std::pair{99, 2}}) {
    // For skin 31 the received count is 0, which alone would lead to CalPer(3), the bottom.
    // Stopping at CalPer(2) therefore shows that the skin chose the row. For skin 99 the count of
    // 1 leads to the same place without any row's help.
    Player().Set(&UserDataModel::curRewardLvIndex, skin == 31 ? 0 : 1);
    w = Open<LevelRewardWindow>(std::int32_t{skin});
    ASSERT_TRUE(UntilPlayed([&, k = k] { return Near(Scroll(w), w->CalPer(k)) && !w->mList->scrollPane()->isAnimating(); }));
    ASSERT_TRUE(CloseWith(w, "ReturnBtn"));
  }
}

// The server's count of received rewards at its limits: past the table every item reads as
// received and the list rests at its top; below 0 none has been, and the list shows the first.
TEST_F(RewardWindowsTest, AReceivedCountAtTheLimitsOfItsTypeReadsAsAllOrNoneWithoutOverflow) {
  Achievements();
  Player().Set(&UserDataModel::curLevelIndex, 3);
  // These two values break careless arithmetic: adding 1 to the largest int overflows, and so does
  // subtracting the smallest from the number of rows.
  for (const int count : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(count);
    Player().Set(&UserDataModel::curRewardLvIndex, count);
    auto* w = Open<LevelRewardWindow>();
    const bool all = count > 0;
    for (int id = 1; id <= 3; ++id) {
      // None received: 1 receivable, 2 behind it, 3 of the chapter not yet done.
      EXPECT_EQ(Page(Item(w, id), "", "state"), all ? 3 : 3 - id) << id;
      EXPECT_EQ(Page(Item(w, id), "", "is_cur"), all ? 0 : id == 1 ? 1 : 2) << id;
    }
    // The argument of CalPer is the number of rows not yet received, held between 0 and 3: nothing
    // left rests at the top, everything left at the bottom.
    const float target = all ? w->CalPer(0) : w->CalPer(3);
    ASSERT_TRUE(UntilPlayed([&] { return Near(Scroll(w), target) && !w->mList->scrollPane()->isAnimating(); }));
    // The event makes the window work out its target again. A second is longer than the 0.6 s the
    // list waits before scrolling, so a wrong target would show by then.
    MainContainer::Instance().Bus().Publish(UpdateRewardLvUIEvent{});
    RealSeconds(1.0);
    EXPECT_TRUE(Near(Scroll(w), target));
    ASSERT_TRUE(CloseWith(w, "ReturnBtn"));
  }
}

TEST_F(RewardWindowsTest, OnlyTheReceivableItemClaimsAndTheNextOneFollows) {
  Achievements();
  Connect();
  // The small starting sums of 10 gold and 1 gem make it visible that rewards are added and not
  // assigned.
  Player().Set(&UserDataModel::curRewardLvIndex, 0).Set(&UserDataModel::curLevelIndex, 3).Gold(10).Gems(1);
  auto* w = Open<LevelRewardWindow>();
  Frame();
  // State 1 (an earlier one unreceived) and state 0 (chapter not done) send nothing.
  Player().Set(&UserDataModel::curLevelIndex, 4);
  // CheckState reads the player data again, so the item matches the chapter set just before.
  Item(w, 2)->CheckState();
  ASSERT_EQ(Page(Item(w, 2), "", "state"), 1);
  ASSERT_TRUE(TapItem(w, 2, "Btn"));
  EXPECT_EQ(toasts.back(), "Receive the earlier first");
  EXPECT_EQ(sounds.back(), "Error");
  // Back in chapter 3 the third item belongs to a chapter still under way, the other reason to
  // refuse a tap.
  Player().Set(&UserDataModel::curLevelIndex, 3);
  Item(w, 3)->CheckState();
  ASSERT_TRUE(TapItem(w, 3, "Btn"));
  EXPECT_EQ(sounds.back(), "Error");

  Record<UpdateRewardLvUIEvent>("reward lv");
  // The answer has to be in place before the tap, which sends the request.
  Answer<Msg::ReceiveAchievementRewardA>("rlt: Success");
  ASSERT_TRUE(TapItem(w, 1, "Btn"));
  // The first four hex digits precede the message body. In the body, 08 is protobuf's tag for
  // field 1 as a varint and 01 its value, the id of the claimed row.
  EXPECT_EQ(SentHex<Msg::ReceiveAchievementRewardR>().substr(4), "0801");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(sounds.back(), "Reward");
  // 10 + 100 gold, and below it 1 + 5 gems: both rewards of the row come with a single claim.
  EXPECT_EQ(user().gold, 110);
  EXPECT_EQ(user().gem, 6);
  EXPECT_EQ(user().curRewardLvIndex, 1);
  EXPECT_EQ(events, std::vector<std::string>{"reward lv"});
  EXPECT_EQ(Page(Item(w, 1), "", "state"), 3);
  // The claim has moved the next item from waiting to receivable without the window being opened
  // again.
  EXPECT_EQ(Page(Item(w, 2), "", "state"), 2);
  // The target changed: the list scrolls there after 0.6 s.
  const float target = w->CalPer(2);
  ASSERT_TRUE(UntilPlayed([&] { return Near(Scroll(w), target) && !w->mList->scrollPane()->isAnimating(); }));

  // The skin reward adds its need to the skin's tokens; a refused claim changes nothing.
  Player().Skin("cfgId: 31 token: 1");
  Record<ChickenChangeEvent>("chicks");
  ASSERT_TRUE(TapItem(w, 2, "Btn"));
  EXPECT_EQ(SentHex<Msg::ReceiveAchievementRewardR>().substr(4), "0802");
  ASSERT_TRUE(UntilUnlocked());
  // The skin held 1 token and gained 5, its need; the reward row itself names just the skin's id.
  EXPECT_EQ(GameData::AllSkin()[31].Token, 6);
  EXPECT_EQ(user().gem, 13);
  // The log also holds the reward events, so the chick event is searched for instead of comparing
  // the whole list.
  EXPECT_NE(std::find(events.begin(), events.end(), "chicks"), events.end());
  Refuse<Msg::ReceiveAchievementRewardA>(3);
  // Chapter 4 puts chapter 3 behind the player, so the third item becomes receivable and its
  // request really goes out before it is refused.
  Player().Set(&UserDataModel::curLevelIndex, 4);
  Item(w, 3)->CheckState();
  ASSERT_TRUE(TapItem(w, 3, "Btn"));
  EXPECT_EQ(SentHex<Msg::ReceiveAchievementRewardR>().substr(4), "0803");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(toasts.back(), "Try again");
  // The count stays at the two successful claims, so the third reward can be claimed again later.
  EXPECT_EQ(user().curRewardLvIndex, 2);
}

TEST_F(RewardWindowsTest, ASkinRewardWithoutAnIdOrWithANegativeNeedFilesNoTokens) {
  Achievements();
  // These rows replace the ones just loaded: the first names skin 0, the second skin 32, whose
  // need is negative.
  Rows<Config::level_achievement>({"id: 1 chapter: 1 reward1: 17 parameter12: 0 reward2: 2 parameter2: 5",
                                   "id: 2 chapter: 2 reward1: 17 parameter12: 32 reward2: 2 parameter2: 7"});
  Rows<Config::skin>({"id: 32 chicken_id: 3 skin_index: 2 need: -4"});
  Player().Set(&UserDataModel::curRewardLvIndex, 0).Set(&UserDataModel::curLevelIndex, 3).Gems(1);
  Player().Skin("cfgId: 32 token: 1");
  Connect();
  auto* w = Open<LevelRewardWindow>();
  Frame();
  struct Case {
    int id;
    const char* line;
    std::int64_t gems;  // the row's other reward still comes
  };
  // The gems show that the rest of the row is still paid: 1 + 5 = 6 after the first claim, 6 + 7 =
  // 13 after the second.
  for (const Case& c : std::vector<Case>{
           {1, "LvRewardItem: the skin reward names skin 0; it is not filed", 6},
           {2, "LvRewardItem: skin 32 was given -4 tokens; none are credited", 13}}) {
    SCOPED_TRACE(c.line);
    Answer<Msg::ReceiveAchievementRewardA>("rlt: Success");
    ASSERT_TRUE(TapItem(w, c.id, "Btn"));
    ASSERT_TRUE(UntilUnlocked());
    EXPECT_EQ(log.CountContaining(c.line), 1u);
    EXPECT_EQ(user().gem, c.gems);
    // The claim counts as received although no tokens were filed; otherwise the rows after it
    // would stay locked.
    EXPECT_EQ(user().curRewardLvIndex, c.id);
  }
  // count looks the key up without adding it, so the check itself cannot create an entry for skin
  // 0.
  EXPECT_EQ(GameData::AllSkin().count(0), 0u);
  EXPECT_EQ(GameData::AllSkin()[32].Token, 1);
}

TEST_F(RewardWindowsTest, AchievementIdsWithAGapOrAListAsHighAsItsContentAreListedByIdAndScrollNowhere) {
  // The rows come out of order and ids 2 and 3 are absent, so neither table position nor id - 1
  // can serve as an index.
  Rows<Config::level_achievement>({"id: 4 chapter: 2 reward1: 1 parameter1: 1", "id: 1 chapter: 1 reward1: 1 parameter1: 1"});
  auto* w = Open<LevelRewardWindow>();
  ASSERT_EQ(w->mItems.size(), 2u);
  EXPECT_EQ(w->mItems[0]->mId, 4);
  EXPECT_EQ(w->mItems[1]->mId, 1);
  EXPECT_TRUE(log.Contains("ids do not run from 1 to 2"));
  // The height is the margin of 60 plus exactly two items, so there is nothing to scroll. The
  // share would divide by a travel of 0, and CalPer has to give 0 instead.
  w->mList->SetSize(w->mList->width(), 60 + 2 * LevelRewardWindow::kItemHeight);
  EXPECT_EQ(w->CalPer(2), 0.0f);
}

TEST_F(RewardWindowsTest, TheSystemWithHelpOpensTheBondRules) {
  // Kind 5 unlocks a system whose id is in parameter12. Of the two, system 9 has a help page and
  // system 4 does not.
  Rows<Config::level_achievement>({"id: 1 chapter: 1 reward1: 5 parameter12: 9 reward2: 2 parameter2: 1",
                                   "id: 2 chapter: 1 reward1: 5 parameter12: 4 reward2: 2 parameter2: 1"});
  auto* w = Open<LevelRewardWindow>();
  EXPECT_EQ(Page(Item(w, 1), "n22", "show_help"), 1);
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(Item(w, 1), "n22.icon"))->url(), UIUrlHelper::UnLockIconUrl(9));
  EXPECT_EQ(Page(Item(w, 2), "n22", "show_help"), 0);
  // The same tap on the row without help must do nothing, which shows that the help depends on the
  // row and not on the title alone.
  ASSERT_TRUE(TapItem(w, 2, "n22.title"));
  EXPECT_FALSE(Showing<YokeRulesWindow>());
  ASSERT_TRUE(TapItem(w, 1, "n22.title"));
  EXPECT_TRUE(Showing<YokeRulesWindow>());
}

TEST_F(RewardWindowsTest, ACaptainOrAChickRowShowsItsModelStillAndTurnedInTheForm) {
  ASSERT_GT(engine::BuiltinResources::RegisterFolder(TREVIK_UI_TEST_RESOURCES), 0u);  // the captains' models
  // A failed ASSERT returns from the test at once. The destructor still runs then, so the
  // registered resources do not leak into the next test.
  struct Unregister {
    ~Unregister() { engine::BuiltinResources::Clear(); }
  } unregister;
  // The chick wears skin 42, and the model expected for it below is chicken4_2, not a model named
  // by the chick's id alone.
  Player().Chick("cfgId: 4 owned: true lv: 1 quality: 1 skinId: 42");
  Rows<Config::level_achievement>({"id: 1 chapter: 1 reward1: 13 parameter12: 2 reward2: 2 parameter2: 1",
                                   "id: 2 chapter: 1 reward1: 10 parameter12: 4 reward2: 2 parameter2: 1"});
  auto* w = Open<LevelRewardWindow>();
  // Row 1 gives captain 2 and row 2 chick 4; both use the same page of the form and the same
  // placement.
  const struct {
    int id;
    std::string model;
  } cases[] = {{1, "3DModels/captain/captain2"}, {2, "3DModels/chicken/chicken4_2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Page(Item(w, c.id), "n22", "type"), 1);
    const ModelView model = ModelIn(dynamic_cast<ui::Graph*>(Child(Item(w, c.id), "n22.n9")));
    EXPECT_EQ(model.templatePath, c.model);
    EXPECT_EQ(model.position, glm::vec3(0, 0, 500));
    EXPECT_EQ(model.scale, glm::vec3(200));
    EXPECT_TRUE(model.Turned({0, 210, 0}));
    // An animator speed of 0 holds the model in its pose.
    EXPECT_EQ(model.floats.at("speed"), 0.0f);
  }
}

// --- Level-up and chapter unlock

TEST_F(RewardWindowsTest, TheLevelUpShowsTheOldestPendingLevelAndFliesItsRewards) {
  Connect();
  Answer<Msg::PlayLvUpAnimationA>("ok: true");
  // The rows differ where it matters: level 2 grants power, gems and gold, level 3 gold alone, and
  // level 10 has no following row here.
  Rows<Config::player>({"id: 2 power: 5 gem: 10 gold: 200 unlock_buff: [0]", "id: 3 power: 0 gem: 0 gold: 300",
                        "id: 10 gold: 1 unlock_buff: [1, 2]"});
  Record<ToNextPopEnvent>("next");
  // At level 3 with two level-ups pending, the oldest one is 3 - 2 + 1 = 2, so level 2 is shown
  // first and level 3 after it.
  Player().Set(&UserDataModel::playerLv, 3).Set(&UserDataModel::lvUpNum, 2).Gold(0).Gems(0).Energy(0);
  auto* w = Open<LvUpWindow>();
  EXPECT_EQ(sounds.back(), "PlayerLevelUp");
  ui::Component* content = w->contentPane();
  EXPECT_EQ(Text(content, "Lv"), "2");
  // A buff list holding just 0 hides the buff area, whereas an empty list, as for level 3 below,
  // leaves it shown.
  EXPECT_EQ(Page(content, "", "unlockBuff"), 0);
  auto rewards = content->GetChild<ui::List>("RewardList");
  // Gold, gems and energy from the row, plus the heart for the gain in health.
  ASSERT_EQ(rewards->numChildren(), 4);
  EXPECT_EQ(Text(rewards->GetChildAt<ui::Component>(0).get(), "num"), "+200");
  EXPECT_EQ(Text(rewards->GetChildAt<ui::Component>(3).get(), "num"), "+100");  // max_hp 1200 - 1100
  EXPECT_EQ(Page(rewards->GetChildAt<ui::Component>(3).get(), "", "is_heart"), 1);
  ASSERT_TRUE(Tap(content, "Btn"));
  // The report has no fields: the body after the first four digits is empty, so the level is not
  // named in it.
  EXPECT_EQ(SentHex<Msg::PlayLvUpAnimationR>().substr(4), "");
  // Besides the closed window, input has to be given back and the wait ended, or the player would
  // be left on a blocked screen.
  ASSERT_TRUE(UntilPlayed([&] { return !w->isShowing() && root()->touchable() && !root()->modalWaiting(); }));
  EXPECT_EQ(user().lvUpNum, 1);
  // The kinds are 1 gold, 2 gems and 5 energy. The heart is shown but has nothing to fly. The
  // player started from zero, so each figure equals the reward.
  EXPECT_EQ(calls, (std::vector<std::string>{"fly 1 200", "fly 2 10", "fly 5 5"}));
  EXPECT_EQ(user().gold, 200);
  EXPECT_EQ(events, std::vector<std::string>{"next"});

  // The next showing is level 3: an empty buff list shows the area; only gold flies.
  w = Open<LvUpWindow>();
  content = w->contentPane();
  EXPECT_EQ(Text(content, "Lv"), "3");
  EXPECT_EQ(Page(content, "", "unlockBuff"), 1);
  EXPECT_EQ(content->GetChild<ui::List>("List")->numChildren(), 0);
  EXPECT_EQ(content->GetChild<ui::List>("RewardList")->numChildren(), 2);
  // Hiding without a tap reports nothing and grants nothing.
  w->HideImmediately();
  // At the last level max_hp covers the heart reads +0; buffs fill the list.
  Player().Set(&UserDataModel::playerLv, 10).Set(&UserDataModel::lvUpNum, 1);
  content = Open<LvUpWindow>()->contentPane();
  EXPECT_EQ(Text(content->GetChild<ui::List>("RewardList")->GetChildAt<ui::Component>(1).get(), "num"), "+0");
  EXPECT_EQ(content->GetChild<ui::List>("List")->numChildren(), 2);
}

TEST_F(RewardWindowsTest, ALevelUpReportTheServerDidNotAcceptGrantsNothingAndCloses) {
  Connect();
  Rows<Config::player>({"id: 2 power: 5 gem: 10 gold: 200"});
  Record<ToNextPopEnvent>("next");
  // The refused round has to run first: the other one ends the link, and the test connects once.
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "refused" : "no answer");
    events.clear();
    calls.clear();
    toasts.clear();
    Player().Set(&UserDataModel::playerLv, 2).Set(&UserDataModel::lvUpNum, 1).Gold(0).Gems(0).Energy(0);
    if (answered) {
      Answer<Msg::PlayLvUpAnimationA>("ok: false");
    } else {
      // The link goes when the report arrives, so the window gets no answer at all.
      DropLink<Msg::PlayLvUpAnimationR>();
    }
    auto* w = Open<LvUpWindow>();
    ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
    ASSERT_TRUE(UntilPlayed([&] { return !w->isShowing() && root()->touchable() && !root()->modalWaiting(); }));
    // The level-up remains pending and can be shown again later.
    EXPECT_EQ(user().lvUpNum, 1);
    EXPECT_EQ(user().gold, 0);
    EXPECT_EQ(user().energy, 0);
    // Other calls may be logged, so just those that begin with fly are ruled out.
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("fly", 0) == 0; }));
    if (answered) {
      EXPECT_EQ(toasts, std::vector<std::string>{"Try again"});
    }
    // The queue of pop-ups has to move on even after a failure, or the windows behind this one
    // would not open.
    EXPECT_EQ(events, std::vector<std::string>{"next"});
  }
}

TEST_F(RewardWindowsTest, TheChapterUnlockGrantsTheChickOrCaptainAndAlwaysCloses) {
  Achievements();
  Connect();
  Record<ToNextPopEnvent>("next");
  Record<ChickenChangeEvent>("chicks");
  Record<CaptainChangeEvent>("captains");
  // One piece of chick 3 is already there, so the six of chapter 4 bring it to the 7 checked
  // below. Captain 2 is present but not yet owned.
  Player().Set(&UserDataModel::curLevelIndex, 4).Chick("cfgId: 3 piceCnt: 1").Captain("cfgId: 2");
  Answer<Msg::ReceiveChapterRewardA>("rlt: Success");
  auto* w = Open<LvUnLockWindow>();
  ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
  // 04 in the body is the chapter whose reward is claimed.
  EXPECT_EQ(SentHex<Msg::ReceiveChapterRewardR>().substr(4), "0804");
  ASSERT_TRUE(UntilPlayed([&] { return !w->isShowing() && root()->touchable(); }));
  EXPECT_EQ(GameData::AllMember()[3].PiceCnt, 7);
  EXPECT_TRUE(GameData::AllMember()[3].Owned);
  // The order matters: the chick is announced before the queue goes on to the next window.
  EXPECT_EQ(events, (std::vector<std::string>{"chicks", "next"}));

  events.clear();
  // Chapter 5 pays with a captain, which sets the ownership flag and publishes the captains' event
  // instead of the chicks'.
  Player().Set(&UserDataModel::curLevelIndex, 5);
  w = Open<LvUnLockWindow>();
  ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
  ASSERT_TRUE(UntilPlayed([&] { return !w->isShowing() && root()->touchable(); }));
  EXPECT_TRUE(GameData::AllLeader()[2].Owned);
  EXPECT_EQ(events, (std::vector<std::string>{"captains", "next"}));

  // Refused, or without its chapter row: it still closes.
  events.clear();
  Refuse<Msg::ReceiveChapterRewardA>(2);
  w = Open<LvUnLockWindow>();
  ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
  ASSERT_TRUE(UntilPlayed([&] { return !w->isShowing() && root()->touchable(); }));
  EXPECT_EQ(toasts.back(), "Try again");
  // The table ends at chapter 5, so chapter 9 finds no row and no reward to grant.
  Player().Set(&UserDataModel::curLevelIndex, 9);
  w = Open<LvUnLockWindow>();
  ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
  ASSERT_TRUE(UntilPlayed([&] { return !w->isShowing(); }));
  // One entry from the refused round and one from the round without a row: in both the queue moves
  // on, and nothing else is announced.
  EXPECT_EQ(events, (std::vector<std::string>{"next", "next"}));
}

// --- Sign-in

class SignWindowTest : public RewardWindowsTest {
 protected:
  void SetUp() override {
    RewardWindowsTest::SetUp();
    // Days differ in the kinds they grant: day 1 has three rewards with gold twice, day 2 three
    // pieces of chick 4, day 3 captain 2. parameter11 is the amount and parameter12 the id.
    Rows<Config::Sign>({"id: 1 title: \"day1\" reward1: 1 parameter11: 100 reward2: 2 parameter21: 5 reward3: 1 parameter31: 7",
                        "id: 2 title: \"day2\" reward1: 10 parameter11: 3 parameter12: 4 reward2: 1 parameter21: 50",
                        "id: 3 title: \"day3\" reward1: 13 parameter11: 1 parameter12: 2 reward2: 1 parameter21: 50",
                        "id: 4 title: \"day4\" reward1: 2 parameter11: 20", "id: 5 title: \"day5\" reward1: 1 parameter11: 5",
                        "id: 6 title: \"day6\" reward1: 2 parameter11: 30", "id: 7 title: \"day7\" reward1: 1 parameter11: 9"});
  }
  // Days count from 1 and the cells from 0.
  ui::Component* Cell(SignWindow* w, int day) { return w->mItems[static_cast<std::size_t>(day - 1)].get(); }
  std::vector<int> Cells(SignWindow* w) {
    std::vector<int> pages;
    // Pages of a cell: 0 still to come, 1 the day to claim next, 2 already claimed.
    for (int d = 1; d <= 7; ++d) pages.push_back(Page(Cell(w, d), "", "c1"));
    return pages;
  }
  // 0 means that the button can claim, 1 that it is waiting or that nothing is left.
  int BtnState(SignWindow* w) { return w->mBtn->mStateControler->selectedIndex(); }
};

TEST_F(SignWindowTest, CellsAndTheButtonFollowTheDaysAndTheWait) {
  // newSignIndex is the number of days claimed, so 0 makes day 1 current. The next sign-in time
  // lies five seconds in the past, so it is due.
  Player().Set(&UserDataModel::newSignIndex, 0).In(&UserDataModel::nextNewSignTime, -5);
  auto* w = Open<SignWindow>();
  EXPECT_EQ(Cells(w), (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Text(Cell(w, 1), "num"), "100");
  EXPECT_EQ(Text(Cell(w, 2), "Name"), "chicken_name4_1");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(Cell(w, 4), "icon"))->url(), UIUrlHelper::GetResUrlByType(2, 0));
  EXPECT_EQ(BtnState(w), 0);
  ASSERT_TRUE(CloseWith(w, "CloseBtn"));

  // A running wait counts down each frame; at its end the button is enabled again.
  Player().Set(&UserDataModel::newSignIndex, 3).In(&UserDataModel::nextNewSignTime, 10);
  w = Open<SignWindow>();
  // Three days claimed: cells 1 to 3 are done and day 4 is marked as current even though its wait
  // is still running.
  EXPECT_EQ(Cells(w), (std::vector<int>{2, 2, 2, 1, 0, 0, 0}));
  EXPECT_EQ(BtnState(w), 1);
  Clock(5);
  Frame();
  // 5 of the 10 seconds have gone.
  EXPECT_EQ(w->mBtn->mTimeText->text(), "00:00:05");
  Record<UpdateNewSignUIEvent>("sign");
  Clock(5);
  Frame();
  // The wait ends exactly at its tenth second, and the event comes once.
  EXPECT_EQ(events, std::vector<std::string>{"sign"});
  EXPECT_EQ(BtnState(w), 0);
  // The end of the wait merely enables the button; it does not claim the day.
  EXPECT_EQ(user().newSignIndex, 3);
  ASSERT_TRUE(CloseWith(w, "CloseBtn"));

  // All seven claimed: disabled, "has_all_received" in white.
  Player().Set(&UserDataModel::newSignIndex, 7).In(&UserDataModel::nextNewSignTime, -1);
  w = Open<SignWindow>();
  EXPECT_EQ(Cells(w), (std::vector<int>(7, 2)));
  EXPECT_EQ(BtnState(w), 1);
  EXPECT_EQ(w->mBtn->mTimeText->text(), "All received");
}

TEST_F(SignWindowTest, AClaimGrantsTheDaysRewardsAndStartsTheNextWait) {
  Connect();
  Record<ToNextPopEnvent>("next");
  Player().Set(&UserDataModel::newSignIndex, 0).In(&UserDataModel::nextNewSignTime, -5).Gold(0).Gems(0)
      .Chick("cfgId: 4 piceCnt: 0").Captain("cfgId: 2");
  Answer<Msg::ReceiveNewSignRewardA>("rlt: Success newSignRefreshTime: 3600");
  auto* w = Open<SignWindow>();
  ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
  EXPECT_EQ(SentHex<Msg::ReceiveNewSignRewardR>().substr(4), "0801");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(sounds.back(), "Reward");
  // The two gold rewards of day 1 are both paid: 100 + 7.
  EXPECT_EQ(user().gold, 107);
  EXPECT_EQ(user().gem, 5);
  // The figure after the kind is the total reached and not the amount added: the second gold
  // reward adds 7 and flies as 107.
  EXPECT_EQ(calls, (std::vector<std::string>{"fly 1 100", "fly 2 5", "fly 1 107"}));
  EXPECT_EQ(user().newSignIndex, 1);
  EXPECT_EQ(Cells(w)[1], 1);
  // The answer carried a new wait of 3600 seconds, so the button is disabled again right after the
  // claim.
  EXPECT_EQ(BtnState(w), 1);

  // Day 2: the chick's pieces and its window; day 3: the captain only (no gold).
  calls.clear();
  // Moving the time into the past stands in for the hour of waiting; Refresh then makes the open
  // window notice it.
  Player().In(&UserDataModel::nextNewSignTime, -1);
  w->Refresh();
  ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
  EXPECT_EQ(SentHex<Msg::ReceiveNewSignRewardR>().substr(4), "0802");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AllMember()[4].PiceCnt, 3);
  EXPECT_TRUE(GameData::AllMember()[4].Owned);
  Player().In(&UserDataModel::nextNewSignTime, -1);
  w->Refresh();
  ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
  EXPECT_EQ(SentHex<Msg::ReceiveNewSignRewardR>().substr(4), "0803");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(GameData::AllLeader()[2].Owned);
  // A chick or a captain opens its own window and nothing flies. Rows 2 and 3 also list 50 gold as
  // a second reward, yet the gold is expected to stay at 107.
  EXPECT_EQ(calls, (std::vector<std::string>{"window GetChickenWindow 4", "window GetCaptainWindow 2"}));
  EXPECT_EQ(user().gold, 107);
  EXPECT_EQ(user().newSignIndex, 3);

  // Refused: nothing changes. The close button hides the window, which advances the queue.
  Refuse<Msg::ReceiveNewSignRewardA>(3);
  Player().In(&UserDataModel::nextNewSignTime, -1);
  w->Refresh();
  ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(toasts.back(), "Try again");
  EXPECT_EQ(user().newSignIndex, 3);
  // Four claims have been tried and the queue has not moved: it advances when the window is
  // hidden, not when a day is claimed.
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(Tap(w->contentPane(), "CloseBtn"));
  ASSERT_TRUE(UntilPlayed([&] { return !w->isShowing(); }));
  EXPECT_EQ(sounds.back(), "Button_off");
  EXPECT_EQ(events, std::vector<std::string>{"next"});
}

TEST_F(SignWindowTest, ADayPastTheSignTableIsNotClaimed) {
  // With a single row and one day claimed, the next day has no row to take its rewards from.
  Rows<Config::Sign>({"id: 1 title: \"day1\" reward1: 1 parameter11: 100"});
  Connect();
  // The server would accept the claim, so the unchanged index and gold below are due to the
  // client's own check against its table.
  Answer<Msg::ReceiveNewSignRewardA>("rlt: Success newSignRefreshTime: 60");
  Player().Set(&UserDataModel::newSignIndex, 1).In(&UserDataModel::nextNewSignTime, -5).Gold(0);
  auto* w = Open<SignWindow>();
  ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(log.CountContaining("IReceiveNewSignReward: the server's index 1 lies past the 1 rows of its table"), 1u);
  EXPECT_EQ(toasts, std::vector<std::string>{"Try again"});
  EXPECT_EQ(user().newSignIndex, 1);
  EXPECT_EQ(user().gold, 0);
}

// --- Energy

class EnergyWindowTest : public RewardWindowsTest {
 protected:
  void SetUp() override {
    RewardWindowsTest::SetUp();
    // Without this package the tips read by AnimatedTips below could not be built.
    Package("Battle");  // the animated tips
  }
  // Builds the settings row: 50 gems buy 30 energy, daily is the number of ad grants per day, and
  // grants lists the energy of each ad by its place in the day, starting with an unused 0.
  void Lua(const std::string& grants, int daily = 5) {
    Rows<Config::lua>({"id: 1 tilijiage: 50 tiligoumai: 30 tilicishu: " + std::to_string(daily) + " guanggaotili: " + grants});
  }
  // 0 when the ad can be watched, 1 while the button waits for the next day's grants.
  int AdState(AddEnergyWindow* w) { return w->mAdBtn->mStateControler->selectedIndex(); }
};

TEST_F(EnergyWindowTest, TheAdGrantFollowsTheGrantsUsedWithinTheList) {
  struct Case {
    const char* grants;
    int left;
    const char* add;
    int state;
  };
  // The place in the list is tilicishu + 1 - left. With 5 left that is 1, so 10; with 1 left it is
  // 5, so 50. Places outside the list are held to its ends: none left gives 6 and takes the last,
  // 7 left gives -1 and takes the first.
  const std::vector<Case> cases{{"[0, 10, 20, 30, 40, 50]", 5, "+10", 0},
                                {"[0, 10, 20, 30, 40, 50]", 1, "+50", 0},
                                {"[0, 10, 20, 30, 40, 50]", 0, "+50", 1},
                                {"[0, 10, 20]", 1, "+20", 0},               // too short: the last
                                {"[0, 10, 20, 30, 40, 50]", 7, "+0", 0}};  // above tilicishu + 1: the first
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + " " + c.grants);
    Lua(c.grants);
    WindowMgr::ResetForTesting();
    // The wait of 100 seconds still runs in these cases, yet the button is enabled while grants
    // are left; the wait counts once they are used up.
    Player().Set(&UserDataModel::addEnergyRemaining, c.left).In(&UserDataModel::nextAdAddEnergyTime, 100);
    auto* w = Open<AddEnergyWindow>();
    EXPECT_EQ(Text(w->contentPane(), "AdAdd"), c.add);
    EXPECT_EQ(Text(w->contentPane(), "AdRemaining"), std::to_string(c.left) + " left");
    EXPECT_EQ(AdState(w), c.state);
    EXPECT_EQ(Text(w->contentPane(), "GoldAdd"), "+30");
    EXPECT_EQ(Text(w->contentPane(), "GoldBtn.costValue"), "50");
    ASSERT_TRUE(CloseWith(w, "CloseBtn"));
  }
  // With none left the restore comes at its time without a request.
  Lua("[0, 10, 20, 30, 40, 50]");
  Player().Set(&UserDataModel::addEnergyRemaining, 0).In(&UserDataModel::nextAdAddEnergyTime, 10);
  auto* w = Open<AddEnergyWindow>();
  Clock(4);
  Frame();
  // 10 seconds less the 4 that have passed.
  EXPECT_EQ(w->mAdBtn->mTimeText->text(), "00:00:06");
  Clock(6);
  Frame();
  // The count returns to the daily 5, so the next grant is the first of the list again.
  EXPECT_EQ(user().addEnergyRemaining, 5);
  EXPECT_EQ(AdState(w), 0);
  EXPECT_EQ(Text(w->contentPane(), "AdAdd"), "+10");
}

TEST_F(EnergyWindowTest, AWaitNeverSetHasNotRunOutInTheDailyAndGiftWindows) {
  // The server's mark of a time never set, as each window's wait; none of them is due.
  Lua("[0, 10, 20, 30, 40, 50]");
  Rows<Config::Sign>({"id: 1 title: \"day1\" reward1: 1 parameter11: 100"});
  Rows<Config::homegift>({"id: 1 num: 10"});
  // All three windows are set to the point where an ended wait would act: a day to claim, energy
  // grants to restore and a finished gift cycle to restart.
  Player()
      .Set(&UserDataModel::newSignIndex, 0)
      .In(&UserDataModel::nextNewSignTime, ServerTime::kNeverSet)
      .Set(&UserDataModel::addEnergyRemaining, 0)
      .In(&UserDataModel::nextAdAddEnergyTime, ServerTime::kNeverSet)
      .Set(&UserDataModel::curGiftIndex, 1)
      .In(&UserDataModel::nextGiftTime, ServerTime::kNeverSet);
  // Makes sure that the mark really reads as no time at all; otherwise the checks below would test
  // an ordinary wait.
  ASSERT_FALSE(user().nextNewSignTime || user().nextAdAddEnergyTime || user().nextGiftTime);
  auto* sign = Open<SignWindow>();
  Frame(3);
  // Day 1 is unclaimed, but without a time the button stays disabled.
  EXPECT_EQ(sign->mBtn->mStateControler->selectedIndex(), 1);  // no claim
  ASSERT_TRUE(CloseWith(sign, "CloseBtn"));
  auto* energy = Open<AddEnergyWindow>();
  Frame(3);
  EXPECT_EQ(user().addEnergyRemaining, 0);  // no daily restore
  EXPECT_EQ(AdState(energy), 1);
  ASSERT_TRUE(CloseWith(energy, "CloseBtn"));
  Open<GiftWindow>();
  Frame(3);
  EXPECT_EQ(user().curGiftIndex, 1);  // the cycle does not start again
}

TEST_F(EnergyWindowTest, APurchaseSetsTheGemsFromTheAnswerOfAGrantOnlyAndClosesASecondAfterIt) {
  Lua("[0, 10, 20, 30, 40, 50]");
  Connect();
  // 40 gems are ten short of the price, so the first tap is refused locally.
  Player().Gems(40).Energy(3);
  auto* w = Open<AddEnergyWindow>();
  ASSERT_TRUE(Tap(w->contentPane(), "GoldBtn"));  // short of the 50 gems: no request
  EXPECT_EQ(toasts, std::vector<std::string>{"Not enough gems"});
  EXPECT_EQ(sounds.back(), "Error");
  // What the local refusal logged must not count among the calls of the successful purchase.
  calls.clear();

  Player().Gems(80);
  // The refusal carries a gem total of 20 on purpose: if the window copied it, the player's 80
  // would change.
  Answer<Msg::BuyPowerA>("rlt: Err_NotEnoughGem curGem: 20 curPower: 3");
  ASSERT_TRUE(Tap(w->contentPane(), "GoldBtn"));
  EXPECT_EQ(SentHex<Msg::BuyPowerR>().substr(4), "");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user().gem, 80);  // a refusal changes nothing, its gems included
  // A refusal from the server comes as an animated tip, while the local check above used a toast
  // and the error sound.
  EXPECT_EQ(AnimatedTips(), std::vector<std::string>{"Not enough gems"});
  EXPECT_NE(sounds.back(), "Error");

  Player().Gems(80);
  // The totals agree with the settings row: 80 - 50 = 30 gems and 3 + 30 = 33 energy.
  Answer<Msg::BuyPowerA>("rlt: Success curGem: 30 curPower: 33");
  ASSERT_TRUE(Tap(w->contentPane(), "GoldBtn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user().gem, 30);
  EXPECT_EQ(user().energy, 33);
  EXPECT_EQ(calls, std::vector<std::string>{"fly 5 33"});
  // For the second before the window hides it stays on screen and can be tapped, so this flag has
  // to block another purchase.
  EXPECT_TRUE(w->mClosing);
  ASSERT_TRUE(Tap(w->contentPane(), "GoldBtn"));  // ignored while closing
  ASSERT_TRUE(UntilPlayed([&] { return !w->isShowing(); }));
  // The flag has to be cleared on hiding, or the window would ignore purchases when it is opened
  // again.
  EXPECT_FALSE(w->mClosing);
}

TEST_F(EnergyWindowTest, AnAnswerWithoutItsGemsLeavesTheGemsAsTheyWere) {
  Lua("[0, 10, 20, 30, 40, 50]");
  Connect();
  Player().Gems(80).Energy(3);
  auto* w = Open<AddEnergyWindow>();
  // The answer leaves out curGem and curPower. A missing number reads as 0 in protobuf, so taking
  // the totals over unchecked would wipe out the player's gems and energy.
  Answer<Msg::BuyPowerA>("rlt: Other");
  ASSERT_TRUE(Tap(w->contentPane(), "GoldBtn"));
  SentHex<Msg::BuyPowerR>();
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user().gem, 80);
  EXPECT_EQ(user().energy, 3);
  EXPECT_EQ(AnimatedTips(), std::vector<std::string>{"Try again"});
}

TEST_F(EnergyWindowTest, AnAdGrantSetsTheEnergyAndTheGrantsLeft) {
  Lua("[0, 10, 20, 30, 40, 50]");
  Connect();
  // All 5 grants are left, so this ad is the first of the day and brings 10: 3 + 10 = 13 energy.
  Player().Set(&UserDataModel::addEnergyRemaining, 5).Energy(3);
  auto* w = Open<AddEnergyWindow>();
  // Refused: the error sound and the failure tip; energy and grants stay.
  Refuse<Msg::WatchPowerAdA>(2);
  ASSERT_TRUE(Tap(w->contentPane(), "AdBtn"));
  ASSERT_TRUE(UntilUnlocked());
  // Unlike the purchase, a failed ad grant is told by a toast together with the error sound.
  EXPECT_EQ(toasts, std::vector<std::string>{"Try again"});
  EXPECT_EQ(sounds.back(), "Error");
  EXPECT_EQ(user().energy, 3);
  EXPECT_EQ(user().addEnergyRemaining, 5);
  // The window stays open after the refusal, so the same button can be tried again.
  EXPECT_TRUE(w->isShowing());

  Answer<Msg::WatchPowerAdA>("rlt: Success curPower: 13 watchPowerAdTimes: 4 nextWatchPowerAdTime: 3600");
  ASSERT_TRUE(Tap(w->contentPane(), "AdBtn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user().energy, 13);
  EXPECT_EQ(user().addEnergyRemaining, 4);
  // With 4 left the next place in the list is 5 + 1 - 4 = 2, so the text already offers 20 while
  // the window is closing.
  EXPECT_EQ(Text(w->contentPane(), "AdAdd"), "+20");
  ASSERT_TRUE(UntilPlayed([&] { return !w->isShowing(); }));
}

TEST_F(EnergyWindowTest, TheEnergyCheckOpensTheWindow) {
  Lua("[0, 10, 20, 30, 40, 50]");
  // The hooks are what let code without access to the window classes open a window, so they must
  // be installed before the check below.
  InstallUiHooks();  // the real bindings over the kit's recorders
  Player().Energy(1);
  // 1 energy does not cover the 5 asked for: the check answers false and opens the refill window
  // itself, so callers need not do it.
  EXPECT_FALSE(UIHelper::CheckEnergy(5));
  EXPECT_TRUE(Showing<AddEnergyWindow>());
  // Opening by name passes the argument on as a 32-bit integer, the type the window is opened with
  // in the scroll test, here again the id of a skin.
  UiNeighbours::showWindow("LevelRewardWindow", std::int32_t{31});
  EXPECT_TRUE(Showing<LevelRewardWindow>());
}

}  // namespace
}  // namespace XGame::testing
