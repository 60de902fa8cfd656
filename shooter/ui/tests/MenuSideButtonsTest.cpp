// The menu page's side buttons: their set-up, the windows and pages they open, their red dots
// and the two looping button clips.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Random.h"
#include "engine/ui/List.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/ui/lobby/MainUIMgr.h"
#include "shooter/ui/tests/MenuTestSupport.h"

namespace XGame::testing {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

// `lv` is a zero-based index into the row's `contition` list, so it picks the target that
// `progress` is measured against. Quest(1, 5, 0) is at 5 of 3 and claimable, while Quest(1, 5, 1)
// is at 5 of 6 and is not.
Msg::QuestInfo Quest(int cfgId, int progress, int lv, bool received = false) {
  Msg::QuestInfo q;
  q.set_cfgid(cfgId);
  q.set_progress(progress);
  q.set_lv(lv);
  q.set_hasreceived(received);
  return q;
}

// The tests drive the page in two ways: Open() for what set-up does by itself, and a Check method
// or a published event for what an already open page does when its data changes. The data lives in
// `user` and in GameData's static accessors, so a test must put it in place before the step it
// wants to observe.
class MenuSideButtonsTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    // Quest 1 has three targets, so its levels run 0 to 2 and level 3 lies past the end. Quest 2
    // has a single target.
    Table<Config::quest>("records { id: 1 contition: [3, 6, 9] }\nrecords { id: 2 contition: [2] }\n");
    // The daily list's isNew flag picks the row: a new list is measured against row 1 and its 100
    // points, any other against row 2 and its 200. A score of 150 is therefore enough for one and
    // too little for the other.
    Table<Config::quest_final_reward>(
        "records { id: 1 main_title: \"final_new\" need_score: 100 }\n"
        "records { id: 2 main_title: \"final_old\" need_score: 200 }\n");
    Table<Config::active_quest>("records { id: 1 need_score: 50 unlock_lv: 3 }\n");
    // Job 2 asks for chapter 9, which the level 7 set below does not reach. It stays the unreached
    // job even when its slot is free.
    Table<Config::working>("records { id: 1 unlock_chapter: 1 }\nrecords { id: 2 unlock_chapter: 9 }\n");
    // Only the rows with skin_index 1 count for the quality-up rewards. Row 5 sits between two of
    // them on purpose: skin 2 is the third row but the second base skin, so it belongs to entry 1
    // of the reward states, not entry 2.
    Table<Config::skin>(
        "records { id: 1 chicken_id: 1 skin_index: 1 need: 30 }\n"
        "records { id: 5 chicken_id: 1 skin_index: 2 need: 30 }\n"
        "records { id: 2 chicken_id: 2 skin_index: 1 need: 30 }\n"
        "records { id: 7 chicken_id: 3 skin_index: 2 need: 30 }\n");
    // The two rows take their ad target from different columns: row 1 needs 3 from total_ad_count
    // and has no time limit, row 2 needs 5 from need_ad_count and can expire.
    Table<Config::shouyingli>(
        "records { id: 1 a_type: 1 total_ad_count: 3 time_limit: 0 }\n"
        "records { id: 2 a_type: 2 total_ad_count: 0 need_ad_count: 5 time_limit: 86400 }\n");
    // user->curRewardLvIndex is a zero-based position in this table: 0 is the chapter 3 reward, 1
    // the chapter 7 one, and 2 or more means that all are taken.
    Table<Config::level_achievement>(
        "records { id: 1 chapter: 3 reward1: 2 }\nrecords { id: 2 chapter: 7 reward1: 0 parameter12: 4 }\n");
    Rebuild();
    user->curLevelIndex = 7;
  }

  // Something to claim behind every dot.
  void EverythingClaimable() {
    // One reading of the server time serves every offset below, so the past and future moments
    // keep their distance to each other.
    const Moment now = ServerTime::Now();
    user->newSignIndex = 2;
    user->nextNewSignTime = now - seconds(1);
    // Progress 5 against the first target of 3 makes the quest claimable with the score still at
    // zero, so the dot does not depend on a final reward here.
    Msg::QuestInfosA daily;
    *daily.add_questinfos() = Quest(1, 5, 0);
    GameData::DailyQuestInfo() = daily;
    Msg::ActiveQuestInfosA event;
    event.set_cfgid(1);
    *event.add_questinfos() = Quest(1, 5, 0);
    GameData::ActiveQuestInfo() = event;
    // The end has to lie ahead: an ended event hides its button and reports no dot, whatever its
    // quests hold.
    GameData::ActiveQuestEndTime() = now + hours(30);
    GameData::AllActiveInfo()[1].LeftTimes = 1;
    GameData::AllWorkingInfo()[1].Id = 1;
    GameData::AllWorkingInfo()[1].State = 0;
    // The second ReceiveState mark is the unclaimed level, within the current level 3. The vip
    // marks are both taken, so they add nothing.
    MyBpInfo pass;
    pass.CurLv = 3;
    pass.MaxScore = 100;
    pass.ReceiveState = {true, false};
    pass.ReceiveVipState = {true, true};
    GameData::BPInfo() = pass;
    GameData::AdPromotionInfo() = MyAdPromotionInfo{1, 3, std::nullopt, 0};
    // Entry 0 is already taken. Entry 1 belongs to the second base skin, skin 2, whose 30 tokens
    // set below just meet its need of 30.
    user->qualityUpRewardStates = {1, 0};
    GameData::AllSkin()[2].CfgId = 2;
    GameData::AllSkin()[2].Token = 30;
    user->curRewardLvIndex = 0;  // chapter 3, passed
  }
  // Nothing to claim anywhere.
  void NothingClaimable() {
    GameData::DailyQuestInfo().reset();
    GameData::ActiveQuestInfo().reset();
    GameData::AllActiveInfo().clear();
    GameData::AllWorkingInfo().clear();
    GameData::BPInfo().reset();
    GameData::AdPromotionInfo().reset();
    user->qualityUpRewardStates.clear();
    // Day 2 keeps the sign-in button on show; only the due time an hour ahead keeps its dot dark.
    user->newSignIndex = 2;
    user->nextNewSignTime = ServerTime::Now() + hours(1);
    user->curRewardLvIndex = 5;  // every level reward taken
  }

  ui::Component* Panel() { return dynamic_cast<ui::Component*>(Child(Com(), "BtnsPanel")); }
  int PanelDot(const char* button) { return Page(Panel(), button, "state"); }
  // The empty path addresses the panel itself, so this reads the panel's own controllers, while
  // PanelDot reads the "state" controller of one of its buttons.
  int PanelPage(const char* controller) { return Page(Panel(), "", controller); }
  ui::MovieClip* Clip(const char* path) { return dynamic_cast<ui::MovieClip*>(Child(Panel(), path)); }
};

// The gate holds back dots, not data. Everything is claimable from the start, and raising
// fightTimes from 1 to 2 is the only change between the two halves, so the dots that come on
// afterwards can only have been held back by the gate.
TEST_F(MenuSideButtonsTest, BelowTheFightGateOnlyTheQualityUpDotAndTheLevelRewardStateShow) {
  EverythingClaimable();
  user->fightTimes = 1;  // the gate needs 2
  Open();
  for (const char* button : {"SignBtn", "QuestBtn", "ActiveQuestBtn", "ActiveBtn", "WorkBtn", "AdPromotionBtn"}) {
    EXPECT_EQ(PanelDot(button), 0) << button;
  }
  EXPECT_EQ(Page(Com(), "BpBtn", "state"), 0);
  EXPECT_EQ(PanelDot("QualityUpRewardBtn"), 1);
  // The level reward splits the two meanings: "state" 1 says that the reward can be claimed, which
  // ignores the gate, and "canShowDot" 0 says that its dot may not show yet.
  EXPECT_EQ(Page(Com(), "LevelRewardBtn", "state"), 1);
  EXPECT_EQ(Page(Com(), "LevelRewardBtn", "canShowDot"), 0);
  // The buttons show by their systems all the same.
  EXPECT_TRUE(Child(Panel(), "SignBtn")->visible());
  EXPECT_TRUE(Child(Panel(), "ActiveQuestBtn")->visible());
  EXPECT_EQ(PanelPage("show_quest"), 1);
  // This controller runs opposite to show_quest: page 0 is the open activity system and page 1 the
  // locked one.
  EXPECT_EQ(PanelPage("show_active"), 0);
  EXPECT_EQ(PanelPage("show_work"), 1);
  EXPECT_EQ(PanelPage("show_quality_up_reward"), 1);
  // Page 2 shows the promotion; page 1 is used when it is locked or has expired.
  EXPECT_EQ(PanelPage("show_ad_promotion"), 2);
  EXPECT_TRUE(Child(Com(), "BpBtn")->visible());
  // The combined answer is not gated by fightTimes: it is already true at one fight.
  EXPECT_TRUE(menu->CheckRefreshByTimeDot());

  user->fightTimes = 2;
  menu->CheckDots();
  for (const char* button : {"SignBtn", "QuestBtn", "ActiveQuestBtn", "ActiveBtn", "WorkBtn", "AdPromotionBtn",
                             "QualityUpRewardBtn"}) {
    EXPECT_EQ(PanelDot(button), 1) << button;
  }
  EXPECT_EQ(Page(Com(), "BpBtn", "state"), 1);
}

TEST_F(MenuSideButtonsTest, SignInShowsUntilDaySevenWhileItsSystemIsOpenAndLightsWhenDue) {
  struct Case {
    int level, day, dueIn;
    bool shown, dot;
  };
  Open();
  // Day 6 is the last one shown and day 7 hides the button. A due time equal to now counts as due.
  // Level 1 hides the button because the system is closed there. The last case follows two hidden
  // ones on the same open page, so the check has to switch visibility both ways.
  for (const Case c : {Case{7, 0, -1, true, true}, Case{7, 6, 0, true, true}, Case{7, 3, 60, true, false},
                       Case{7, 7, -1, false, false}, Case{1, 0, -1, false, false}, Case{7, 2, -1, true, true}}) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.day) + "/" + std::to_string(c.dueIn));
    user->curLevelIndex = c.level;
    user->newSignIndex = c.day;
    user->nextNewSignTime = ServerTime::Now() + seconds(c.dueIn);
    EXPECT_EQ(menu->CheckNewSignDot(), c.dot);
    EXPECT_EQ(Child(Panel(), "SignBtn")->visible(), c.shown);  // a later check shows it again
    if (c.shown) {
      EXPECT_EQ(PanelDot("SignBtn"), c.dot ? 1 : 0);
    }
  }
}

TEST_F(MenuSideButtonsTest, TheQuestEventHidesOnceEndedAndShowsItsTimeWithoutDays) {
  Msg::ActiveQuestInfosA event;
  event.set_cfgid(1);
  // A score of 50 meets the row's need_score of 50, so the dot is due whenever the event is on
  // show. That lets the loop compare the check's result with `shown` directly.
  event.set_score(50);  // the final reward is open
  GameData::ActiveQuestInfo() = event;
  Open();
  struct Case {
    int level, endsIn;
    bool shown;
    const char* time;
  };
  // 30 * 3600 seconds print as "30:00:00": the hours run past 24 instead of turning into a day.
  // The last case has an hour left but sits at level 3, and unlock_lv 3 asks for a level beyond
  // it.
  for (const Case c : {Case{7, 30 * 3600, true, "30:00:00"}, Case{7, 59, true, "00:00:59"}, Case{7, -1, false, ""},
                       Case{3, 3600, false, ""}}) {
    SCOPED_TRACE(c.endsIn);
    user->curLevelIndex = c.level;
    GameData::ActiveQuestEndTime() = ServerTime::Now() + seconds(c.endsIn);
    EXPECT_EQ(menu->CheckActiveQuestDot(), c.shown);
    EXPECT_EQ(Child(Panel(), "ActiveQuestBtn")->visible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(Text(Panel(), "ActiveQuestBtn.n1"), c.time);
    }
  }
}

TEST_F(MenuSideButtonsTest, AnAdPromotionWithATimeLimitExpiresOnThePageAndOneWithoutNeverDoes) {
  struct Case {
    int id, adTimes, endsIn;
    bool unlocked;
    int show;
    bool dot;
    const char* title;
  };
  // In the third case 90000 seconds are 86400 + 3600, hence one day and one hour, and 5 ads just
  // meet the target. The fourth has 9 ads, more than enough, but its time is over, so it is
  // neither shown nor lit. The last fails on the level alone: 2 instead of 7.
  for (const Case c : {Case{1, 3, -3600, true, 2, true, "Watch"},  // no time limit: never expires
                       Case{1, 2, 3600, true, 2, false, "Watch"},
                       Case{2, 5, 90000, true, 2, true, "[color=#FFBD30]1d 01:00:00[/color]"},  // needs 5
                       Case{2, 9, -1, true, 1, false, nullptr},
                       Case{1, 3, 3600, false, 1, false, nullptr}}) {
    SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.endsIn));
    user->curLevelIndex = c.unlocked ? 7 : 2;
    GameData::AdPromotionInfo() = MyAdPromotionInfo{c.id, c.adTimes, ServerTime::Now() + seconds(c.endsIn), 0};
    Open();
    // This is read before the explicit check below, so opening the page has to set it without
    // help.
    EXPECT_EQ(PanelPage("show_ad_promotion"), c.show);
    EXPECT_EQ(menu->CheckAdPromotionDot(), c.dot);
    // A null title marks the cases in which the promotion is not shown; they have no text to
    // compare.
    if (c.title) {
      EXPECT_EQ(Text(Panel(), "AdPromotionBtn.title"), c.title);
      EXPECT_EQ(Page(Panel(), "AdPromotionBtn", "type"), c.id == 1 ? 0 : 1);
    }
  }
}

TEST_F(MenuSideButtonsTest, DailyQuestsLightByAnOpenFinalRewardOrAQuestAtItsTarget) {
  struct Case {
    bool isNew;
    int score;
    bool received;
    std::vector<Msg::QuestInfo> quests;
    bool dot;
  };
  // The fourth case needs just one finished quest: quest 2 is at 1 of 2, but quest 1 at level 1
  // has 6 of 6. In the last, 99 points of progress do not help, because level 3 has no target to
  // measure them against; the check logs that and gives no dot.
  const std::vector<Case> cases{
      {true, 100, false, {Quest(1, 9, 2, true)}, true},    // final reward open, every quest taken
      {false, 150, false, {Quest(1, 9, 2, true)}, false},  // row 2 needs 200
      {false, 500, true, {Quest(1, 5, 1)}, false},         // 5 of 6
      {false, 500, true, {Quest(2, 1, 0), Quest(1, 6, 1)}, true},
      {false, 0, false, {Quest(1, 99, 3)}, false},         // a level past the targets
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases.data());
    Msg::QuestInfosA info;
    info.set_isnew(c.isNew);
    info.set_score(c.score);
    info.set_hasreceived(c.received);
    for (const auto& q : c.quests) *info.add_questinfos() = q;
    GameData::DailyQuestInfo() = info;
    EXPECT_EQ(menu->CheckQuestDot(), c.dot);
    EXPECT_EQ(PanelDot("QuestBtn"), c.dot ? 1 : 0);
  }
  EXPECT_EQ(log.CountContaining("quest 1 at level 3 lies past its 3 targets"), 1u);
  user->curLevelIndex = 5;  // system 8 opens after chapter 5
  // 1000 points clear the 200 of row 2 with the final reward unclaimed, so the closed system is
  // the only thing that keeps the dot off.
  GameData::DailyQuestInfo()->set_score(1000);
  EXPECT_FALSE(menu->CheckQuestDot());

  // A quest refresh sets the title and type of the new list.
  user->curLevelIndex = 7;
  GameData::DailyQuestInfo()->set_isnew(true);
  // Nothing but the event touches the button here, so its handler alone has to set the title, the
  // type and the dot. The dot now comes from row 1: 1000 points against 100.
  MainContainer::Instance().Bus().Publish(RefreshQuestEvent{});
  EXPECT_EQ(Text(Panel(), "QuestBtn.n1"), "New quests");
  EXPECT_EQ(Page(Panel(), "QuestBtn", "type"), 0);
  EXPECT_EQ(PanelDot("QuestBtn"), 1);
}

TEST_F(MenuSideButtonsTest, AClaimableBattlePassLevelAloneLightsItsButtonButNotTheMenuTab) {
  // Every other source is emptied first, so that the combined check can answer only for the pass,
  // which it must leave out.
  NothingClaimable();
  Open();
  EXPECT_FALSE(menu->CheckRefreshByTimeDot());
  MyBpInfo pass;
  pass.CurLv = 3;
  pass.MaxScore = 100;
  pass.Season = 4;
  pass.IsVip = true;
  pass.ReceiveState = {true, true, true};
  pass.ReceiveVipState = {true};  // short: the missing marks count as taken
  pass.FinalRewardReceiveTimes = 1000;  // the final reward taken
  GameData::BPInfo() = pass;
  EXPECT_FALSE(menu->CheckBpDot());
  EXPECT_EQ(log.CountContaining("1 vip claim marks for 3 levels"), 1u);
  EXPECT_EQ(menu->bpHand(), nullptr);
  // The false mark at index 1 is a vip reward within level 3, and the player is vip, so this one
  // mark lights the button.
  GameData::BPInfo()->ReceiveVipState = {true, false, true};
  MainContainer::Instance().Bus().Publish(RefreshBpStateEvent{});
  EXPECT_EQ(Page(Com(), "BpBtn", "state"), 1);
  EXPECT_EQ(Text(Com(), "BpBtn.n6"), "Season 4");
  EXPECT_EQ(Text(Com(), "BpBtn.n14.Lv"), "3");  // the level widget
  EXPECT_EQ(Text(Com(), "BpBtn.n14.ProgressText"), "0/100");
  ASSERT_NE(menu->bpHand(), nullptr);  // the battle-pass guide
  ui::Node* bp = Child(Com(), "BpBtn");
  EXPECT_EQ(menu->bpHand()->x(), bp->x() + bp->width() * 0.5f);
  EXPECT_FALSE(menu->CheckRefreshByTimeDot());
  // The unclaimed mark is still there. The hand goes because the player has now claimed a pass
  // reward once, not because nothing is left to claim.
  user->hasReceiveBpReward = true;
  menu->CheckBpDot();
  EXPECT_EQ(menu->bpHand(), nullptr);
}

TEST_F(MenuSideButtonsTest, WorkActivityAndQualityUpDotsFollowTheirData) {
  NothingClaimable();
  Open();
  const Moment now = ServerTime::Now();
  // Work: shown once reported to the server; a free, finished or due slot of a reached job.
  user->hasUnlockSys = {};
  EXPECT_FALSE(menu->CheckWorkDot());
  EXPECT_EQ(PanelPage("show_work"), 0);
  user->hasUnlockSys = {4};
  struct Job {
    int id, state, endsIn;
    bool dot;
  };
  // In order: a free slot, a finished one whose end time still lies ahead, a running one, a
  // running one whose end has passed, and a free slot of job 2, whose chapter 9 is not reached.
  // The entry stays on show in all of them.
  for (const Job j : {Job{1, 0, 60, true}, Job{1, 2, 60, true}, Job{1, 1, 60, false}, Job{1, 1, -1, true},
                      Job{2, 0, -1, false}}) {
    SCOPED_TRACE(std::to_string(j.id) + "/" + std::to_string(j.state));
    GameData::AllWorkingInfo().clear();
    GameData::AllWorkingInfo()[j.id].Id = j.id;
    GameData::AllWorkingInfo()[j.id].State = j.state;
    GameData::AllWorkingInfo()[j.id].EndTime = now + seconds(j.endsIn);
    EXPECT_EQ(menu->CheckWorkDot(), j.dot);
    EXPECT_EQ(PanelPage("show_work"), 1);
  }
  // Activities: times left or a refresh that has come, while system 7 is open.
  GameData::AllActiveInfo()[1].RefreshTime = now + hours(1);
  EXPECT_FALSE(menu->CheckActiveDot());
  // A refresh time equal to now already counts as come; the entry's LeftTimes is never set in this
  // test.
  GameData::AllActiveInfo()[1].RefreshTime = now;
  EXPECT_TRUE(menu->CheckActiveDot());
  user->curLevelIndex = 4;
  EXPECT_FALSE(menu->CheckActiveDot());
  user->curLevelIndex = 7;
  // Quality-up rewards: entry i of the states belongs to the i-th base skin (ids 1 and 2).
  struct Reward {
    std::vector<int> states;
    int skin, token;
    bool owned, dot;
  };
  // Owning the skin is enough even with no tokens; otherwise the tokens must reach 30, so 29
  // fails. A taken entry stays dark at 99 tokens. In the last case entry 2 is open but matches no
  // base skin, since there are only two, and skin 7 is not one.
  for (const Reward& r : {Reward{{0, 0}, 1, 0, true, true}, Reward{{1, 0}, 1, 99, true, false},
                         Reward{{1, 0}, 2, 29, false, false}, Reward{{1, 0}, 2, 30, false, true},
                         Reward{{1, 1, 0}, 7, 99, true, false}}) {
    SCOPED_TRACE(r.skin);
    user->qualityUpRewardStates = r.states;
    GameData::AllSkin().clear();
    GameData::AllSkin()[r.skin].CfgId = r.skin;
    GameData::AllSkin()[r.skin].Token = r.token;
    GameData::AllSkin()[r.skin].Owned = r.owned;
    EXPECT_EQ(menu->CheckQualityRewardDot(), r.dot);
  }
  user->curLevelIndex = 3;
  EXPECT_FALSE(menu->CheckQualityRewardDot());
  EXPECT_EQ(PanelPage("show_quality_up_reward"), 0);
}

TEST_F(MenuSideButtonsTest, TheFirstSetsFromTheServerLightTheQuestActivityAndPassEntries) {
  NothingClaimable();
  // The pass has no level rows here: its level widget logs them missing.
  ExpectError("GetRecordById 0 = null");
  ExpectError("the battle pass has no maximum score");
  Connect();
  Answer<Msg::QuestInfosA>("isNew: true score: 100");  // the final reward of row 1 is open
  Answer<Msg::AllActiveInfosA>("activeInfos { activeId: 1 powerLeftTimes: 1 refreshTime: 600 curLv: 1 }");
  Answer<Msg::ActiveQuestInfosA>("cfgId: 1 endTime: 3600 score: 50");
  Answer<Msg::BattlePassInfoA>("season: 4");
  Answer<Msg::GetAdPromotionA>("");
  const auto sets = engine::StartRoutine(client->IFirstSets());
  // The page opens only once the routine has finished, so what it shows is read from the stored
  // answers at set-up and not from a later refresh event.
  ASSERT_TRUE(Pump([&] { return sets.IsFinished(); }));
  Open();
  EXPECT_EQ(PanelDot("QuestBtn"), 1);
  EXPECT_EQ(PanelDot("ActiveBtn"), 1);
  EXPECT_TRUE(Child(Panel(), "ActiveQuestBtn")->visible());
  EXPECT_EQ(PanelDot("ActiveQuestBtn"), 1);
  EXPECT_EQ(Text(Com(), "BpBtn.n6"), "Season 4");
}

TEST_F(MenuSideButtonsTest, TheLevelRewardButtonShowsItsRewardAndIsClaimableOncePassed) {
  struct Case {
    std::string row;
    int type, rewardType, unlockIcon;
    const char* icon;
    const char* text;
  };
  // parameter12 is read according to reward1: a chick for 10, a captain for 13, a skin row for 17
  // and a system for 0. Skin row 7 leads to chicken 3, hence the chicken3_3 icon and Pip's name.
  // The unknown type 99 falls back to the system look with an empty reward name.
  const std::vector<Case> cases{
      {"reward1: 2", 0, 1, 0, nullptr, "Gives Gems"},
      {"reward1: 15", 0, 6, 0, nullptr, "Gives Skins"},
      {"reward1: 10 parameter12: 3", 2, 0, 0, "ui://Common/chicken3_1", "Unlocks Pip"},
      {"reward1: 13 parameter12: 2", 2, 0, 0, "ui://Common/captain_icon2", "Unlocks Rooster"},
      {"reward1: 17 parameter12: 7", 2, 0, 0, "ui://Common/chicken3_3", "Skin of Pip"},
      {"reward1: 0 parameter12: 4", 1, 0, 4, nullptr, "Unlocks Work"},
      {"reward1: 99 parameter12: 6", 1, 0, 6, nullptr, "Gives "},  // no such reward type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The table is cut to this single row, so index 0 is the case's reward and index 1 already
    // means that none is left.
    Rows<Config::level_achievement>({"id: 1 chapter: 7 " + c.row});
    user->curRewardLvIndex = 0;
    Open();
    ui::Component* button = dynamic_cast<ui::Component*>(Child(Com(), "LevelRewardBtn"));
    EXPECT_EQ(Page(button, "", "type"), c.type);
    EXPECT_EQ(Page(button, "", "rewardType"), c.rewardType);
    if (c.type == 1) {
      EXPECT_EQ(Page(button, "", "unlockIcon"), c.unlockIcon);
    }
    if (c.icon) {
      EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(button, "n18.icon"))->url(), c.icon);
    }
    EXPECT_EQ(Text(button, "n2"), "At chapter 7");
    EXPECT_EQ(Text(button, "RewardLvText"), c.text);
  }
  EXPECT_EQ(log.CountContaining("no reward type 99"), 1u);

  // Chapter 7 at chapter 7 is claimable only past the last normal chapter.
  EXPECT_FALSE(menu->CheckLvRewardIndex());
  EXPECT_EQ(Page(Com(), "LevelRewardBtn", "state"), 0);
  // The level stays at 7; this flag is what makes chapter 7 count as passed. The event then has to
  // bring the open page up to date.
  user->hasMaxLv = true;
  MainContainer::Instance().Bus().Publish(UpdateRewardLvUIEvent{});
  EXPECT_EQ(Page(Com(), "LevelRewardBtn", "state"), 1);
  EXPECT_TRUE(menu->CheckRefreshByTimeDot());
  // Every reward taken.
  user->curRewardLvIndex = 1;
  EXPECT_FALSE(menu->CheckLvRewardIndex());
  EXPECT_EQ(Page(Com(), "LevelRewardBtn", "state"), 2);
  EXPECT_EQ(Page(Com(), "LevelRewardBtn", "type"), 1);
  NothingClaimable();
  // NothingClaimable() moves the index to 5. Setting it back to 1 tests the exact end of the
  // one-row table.
  user->curRewardLvIndex = 1;
  EXPECT_FALSE(menu->CheckRefreshByTimeDot());
}

TEST_F(MenuSideButtonsTest, TheSetUpReportsSystemsInOrderPlacesThePanelAndFillsTheTips) {
  Script("UnlockFightR", "UnlockFightA");
  Connect();
  user->hasUnlockSys = {};
  user->curLevelIndex = 21;  // every system unlocked
  Random::Seed(3);
  // The mirror has the same seed and predicts the tip number. This holds only while the tip is the
  // first draw from Random after the seeding; a draw added earlier in the set-up would shift it.
  engine::Random mirror(3);
  Msg::QuestInfosA daily;
  daily.set_isnew(false);
  GameData::DailyQuestInfo() = daily;
  GameData::AdPromotionInfo() = MyAdPromotionInfo{2, 0, ServerTime::Now() + hours(2), 0};
  Open();
  // The vectors compare in order, so a change in the order in which the set-up reports systems
  // fails here even when the same twelve are reported.
  EXPECT_EQ(user->hasUnlockSys, (std::vector<int>{5, 6, 8, 10, 11, 12, 13, 14, 15, 4, 7, 17}));
  EXPECT_EQ(Text(Panel(), "QuestBtn.n5.n2"), "Tip " + std::to_string(mirror.Range(1, 6)));
  EXPECT_EQ(Text(Panel(), "QuestBtn.n1"), "Daily quests");
  EXPECT_EQ(Page(Panel(), "QuestBtn", "type"), 1);
  EXPECT_EQ(Text(Panel(), "AdPromotionBtn.title"), "[color=#FFBD30]02:00:00[/color]");
  EXPECT_EQ(Panel()->y(), 264);
  EXPECT_TRUE(Child(Com(), "LevelRewardBtn")->visible());

  // Without the battle pass the panel moves up; a reported system is not reported again.
  user->curLevelIndex = 3;
  // The list still holds all twelve systems, yet the pass and the quests disappear: those entries
  // follow the level, not what has been reported.
  Open();
  EXPECT_FALSE(Child(Com(), "BpBtn")->visible());
  EXPECT_EQ(Panel()->y(), 16);
  EXPECT_EQ(user->hasUnlockSys.size(), 12u);
  EXPECT_EQ(PanelPage("show_quest"), 0);
  EXPECT_EQ(PanelPage("show_active"), 1);
}

TEST_F(MenuSideButtonsTest, EachButtonOpensItsWindowOrPage) {
  auto lobby = std::make_shared<ui::Component>();
  lobby->SetName("OtherPanel");
  // The pages' parent is a static that outlives the test, so it is cleared again at the end. Its
  // name appears in the recorded calls, which proves that the pages go into this panel.
  MainUIMgr::OtherPanel = lobby;
  user->curLevelIndex = 21;
  GameData::AdPromotionInfo() = MyAdPromotionInfo{1, 0, std::nullopt, 0};
  Open();
  struct Case {
    const char* path;
    const char* call;
    bool sound;
  };
  for (const Case c : {Case{"LevelRewardBtn", "window LevelRewardWindow", true},
                       Case{"OnHookBtn", "window OnHookWindow", true}, Case{"GiftBtn", "window GiftWindow", true},
                       Case{"BtnsPanel.SignBtn", "window SignWindow", true},
                       Case{"BtnsPanel.WorkBtn", "page UIFormWorking Working/WorkingUI in OtherPanel", false},
                       Case{"BtnsPanel.ActiveBtn", "page UIFormActive Active/ActiveUI in OtherPanel", true},
                       Case{"BpBtn", "page UIFormBattlePass BattlePass/BattlePassUI in OtherPanel", true},
                       Case{"BtnsPanel.QualityUpRewardBtn", "window QualityUpRewardWindow", true},
                       Case{"BtnsPanel.AdPromotionBtn", "window AdPromotionWindow", true}}) {
    SCOPED_TRACE(c.path);
    // Both logs are emptied for each button, so the exact comparisons below also catch a second
    // window or an extra sound from the same tap.
    calls.clear();
    sounds.clear();
    ASSERT_TRUE(Tap(Com(), c.path));
    EXPECT_EQ(calls, std::vector<std::string>{c.call});
    EXPECT_EQ(sounds, c.sound ? std::vector<std::string>{"Button_on"} : std::vector<std::string>{});
  }
  // The quest windows need their quests (the event's button is hidden without its quests;
  // shown anyway, it opens nothing).
  calls.clear();
  EXPECT_FALSE(Reaches(Com(), "BtnsPanel.ActiveQuestBtn"));
  menu->com()->GetChildByPath("BtnsPanel.ActiveQuestBtn")->SetVisible(true);
  ASSERT_TRUE(Tap(Com(), "BtnsPanel.QuestBtn"));
  ASSERT_TRUE(Tap(Com(), "BtnsPanel.ActiveQuestBtn"));
  EXPECT_TRUE(calls.empty());
  // Empty messages are enough: the buttons ask whether the quests are present, not whether there
  // is any quest in them.
  GameData::DailyQuestInfo() = Msg::QuestInfosA{};
  GameData::ActiveQuestInfo() = Msg::ActiveQuestInfosA{};
  ASSERT_TRUE(Tap(Com(), "BtnsPanel.QuestBtn"));
  EXPECT_EQ(calls, std::vector<std::string>{"window DailyQuestWindow false"});
  ASSERT_TRUE(Tap(Com(), "BtnsPanel.ActiveQuestBtn"));
  EXPECT_EQ(calls.back(), "window ActiveQuestWindow false");
  MainUIMgr::OtherPanel.reset();
}

TEST_F(MenuSideButtonsTest, TheButtonClipsLoopFromTheirOwnEndsWhileTheirButtonsShowAndEndWithThePage) {
  Msg::QuestInfosA daily;
  daily.set_isnew(false);  // "type" 1
  GameData::DailyQuestInfo() = daily;
  Msg::ActiveQuestInfosA event;
  event.set_cfgid(1);
  GameData::ActiveQuestInfo() = event;
  GameData::ActiveQuestEndTime() = ServerTime::Now() + hours(5);
  Open();
  ui::MovieClip* quest = Clip("QuestBtn.n7");
  ui::MovieClip* active = Clip("ActiveQuestBtn.n9");
  int questEnds = 0;
  int activeEnds = 0;
  // The test's own counters go on first, so one handler on a clip means that the page has not
  // played it yet, and two mean that it has.
  quest->onPlayEnd().Add([&questEnds] { ++questEnds; });
  active->onPlayEnd().Add([&activeEnds] { ++activeEnds; });
  // It gives up after 600 frames and returns the condition's final value, so a loop that never
  // turns fails the assertion instead of hanging the test.
  const auto until = [this](const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i) Frame();
    return done();
  };
  // The quest-event clip after 1 s, the quest clip after 2 s (each gets the page's one end
  // handler when it plays), each again from its end.
  RealSeconds(0.9);
  EXPECT_EQ(active->onPlayEnd().size(), 1u);
  ASSERT_TRUE(until([&] { return active->onPlayEnd().size() == 2; }));
  EXPECT_EQ(quest->onPlayEnd().size(), 1u);
  ASSERT_TRUE(until([&] { return quest->onPlayEnd().size() == 2; }));
  ASSERT_TRUE(until([&] { return questEnds == 2 && activeEnds >= 2; }));
  // After two ends the count is still two: the page must not stack another handler with each
  // replay, or one end would start several.
  EXPECT_EQ(quest->onPlayEnd().size(), 2u);  // still one of the page's
  EXPECT_EQ(active->onPlayEnd().size(), 2u);

  // The quest event ends: its loop stops at its next turn; the quest loop goes on.
  GameData::ActiveQuestEndTime() = ServerTime::Now() - seconds(1);
  menu->CheckActiveQuestDot();
  const int activeSoFar = activeEnds;
  ASSERT_TRUE(until([&] { return questEnds == 4; }));
  // A clip already playing when the event ends may still reach its end once, hence the one extra.
  // The following quest turn then gives a wrongly continued loop time to show itself.
  EXPECT_LE(activeEnds, activeSoFar + 1);
  const int activeAfter = activeEnds;
  ASSERT_TRUE(until([&] { return questEnds == 5; }));
  EXPECT_EQ(activeEnds, activeAfter);

  // Disposed with the page: no clip plays again.
  menu->Destory();
  // Five seconds cover both start delays of 1 and 2 seconds, so a routine that survived the page
  // would have played a clip by then. Only the local counter is read afterwards, not the raw clip
  // pointers.
  RealSeconds(5);
  EXPECT_EQ(questEnds, 5);
}

}  // namespace
}  // namespace XGame::testing
