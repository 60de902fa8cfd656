// The daily and event quest windows and their entries over the real quest tables, player
// data, change commands and request routines, with the main server of the screen test kit.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/List.h"
#include "engine/ui/Transition.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/lobby/NewLeaderGuideMgr.h"
#include "shooter/ui/progression/quest/QuestWindows.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Runs the daily and event quest windows from seeded config rows and player data through taps and
// server answers to the changed data, redrawn pages and published events. A claiming test connects
// and registers its Answer or Refuse first, then shows the window, taps n5 on an entry or n14 for
// the final reward, and waits for the update event. The state pages read 0 in progress, 1
// claimable and 2 claimed. Events, calls, sounds and log lines pile up during a test, so loops
// clear them or compare counts. Quest data, rosters and the waiting guide id are static and are
// reset where a case depends on them.
class QuestWindowsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("Menu");
    // Quest 1: 100 for 30 points and 50 gems; quests 2 to 12: 10 then 20 at level 1, 5 or 10
    // points, no item at level 0 and 100 gold at level 1.
    std::vector<std::string> quests{R"(id: 1 des: "q1" contition: [100] reward_score: [30] reward_type: [2] reward_num: [50])"};
    for (int i = 2; i <= 12; ++i) {
      quests.push_back("id: " + std::to_string(i) + " des: \"q" + std::to_string(i) +
                       "\" contition: [10, 20] reward_score: [5, 10] reward_type: [0, 1] reward_num: [0, 100]");
    }
    // A target of 0 is met by a progress of 0; the test of neutral drawing relies on this row.
    quests.push_back(R"(id: 13 des: "q13" contition: [0] reward_score: [1] reward_type: [0] reward_num: [0])");
    Rows<Config::quest>(quests);
    // Row 1 belongs to a set with isNew true, row 2 to one with isNew false. Both need 100 points,
    // against 40 for the event row below.
    Rows<Config::quest_final_reward>({R"(id: 1 title: "qt1" des: "qd1" need_score: 100)",
                                      R"(id: 2 title: "qt2" des: "qd2" need_score: 100)"});
    Rows<Config::active_quest>({R"(id: 1 title: "at1" des: "ad1" need_score: 40)"});
    std::vector<std::pair<std::string, std::string>> texts{
        {"quest_main_condition", "Reach {0}"}, {"active_quest_end", "Ends {0}"}, {"data_err", "Try again"},
        {"qt1", "qt1"}, {"qd1", "qd1"}, {"qt2", "qt2"}, {"qd2", "qd2"}, {"at1", "at1"}, {"ad1", "ad1"},
        {"gold", "Gold"}, {"chicken_name5_1", "Chick 5"}, {"new_leader_guide_text1", "Your new captain"}};
    // Each quest name is a text key that maps to itself, so quest 2 shows "q2".
    for (int i = 1; i <= 13; ++i) texts.emplace_back("q" + std::to_string(i), "q" + std::to_string(i));
    Texts("English", texts);
    // The final rewards name chick and captain 5, which have no roster rows here.
    ExpectError("GetRecordById 5 ");
    ExpectError("GetRecordById net_disconnect");
    // The starting amounts behind later sums: 1000 gold plus 7 gives 1007, 100 gems plus 50 gives
    // 150.
    Player().Set(&UserDataModel::guideIndex, 40).Gold(1000).Gems(100);
    // Guide signals are recorded as text: the state, then the target's name when there is one, as
    // in "net 1 n5" for an entry's claim button.
    net_ = MainContainer::Instance().Bus().Subscribe<NetMsgEvent>([this](NetMsgEvent& e) {
      events.push_back("net " + std::to_string(e.state) + (e.target ? " " + e.target->name() : ""));
    });
    // These names go into the same list as the guide signals, so one comparison checks the order
    // across all of them.
    Record<DailyQuestScoreChangedEvent>("daily score");
    Record<ActiveQuestScoreChangedEvent>("event score");
    Record<UpdateQuestInfoEvent>("update daily");
    Record<UpdateActiveQuestInfoEvent>("update event");
    Record<RefreshBpStateEvent>("pass");
    Record<ChickenChangeEvent>("chicks");
    Record<CaptainChangeEvent>("captains");
    Record<ToNextPopEnvent>("next pop");
    // Stands in for opening the captain window, so a grant can be checked by the recorded id.
    UiNeighbours::openGetCaptainWindow.Bind([this](std::int32_t id) { calls.push_back("GetCaptainWindow " + std::to_string(id)); });
    // -1 means that no captain waits for the guide. The value is static, so tear-down puts it back
    // as well.
    NewLeaderGuideMgr::NeedLeaderGuideId = -1;
  }
  void TearDown() override {
    NewLeaderGuideMgr::NeedLeaderGuideId = -1;
    ScreenTest::TearDown();
  }

  // "cfgId: c progress: p" records of the given ids.
  static std::string Quests(const std::vector<std::string>& records) {
    // Every record starts with a space, so the result can be appended straight to the fields of a
    // set.
    std::string text;
    for (const auto& r : records) text += " questInfos { " + r + " }";
    return text;
  }
  template <class W>
  W* Show(bool fromQueue = false) {
    // fromQueue marks a window opened by the pop-up queue; closing such a window moves the queue
    // on, unless the captain guide starts instead.
    W* w = Open<W>(fromQueue);
    Frame(10);
    return w;
  }
  static std::vector<TaskItem*> Entries(QuestWindow* w) {
    // The pointers belong to the list, which is rebuilt on a score change, so tests fetch the
    // entries again after a claim.
    std::vector<TaskItem*> items;
    for (int i = 0; i < w->mList->numChildren(); ++i) items.push_back(w->mList->GetChildAt<TaskItem>(i).get());
    return items;
  }
  static std::vector<int> Ids(QuestWindow* w) {
    // Ids in display order, which differs from the order of the records in the player data.
    std::vector<int> ids;
    for (TaskItem* item : Entries(w)) ids.push_back(item->mCfgId);
    return ids;
  }
  bool Has(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
  // The daily quests' final reward of the given type and id, claimed from a fresh roster: the
  // window stays open on the answer.
  void ClaimFinalReward(int type, int id, QuestWindow*& w) {
    // With both rosters empty the reward has no record to update. The score of 100 equals the
    // need, so the final reward can be claimed.
    GameData::AllMember().clear();
    GameData::AllLeader().clear();
    Player().DailyQuests("isNew: false score: 100 rewardType: " + std::to_string(type) +
                         " rewardId: " + std::to_string(id) + " rewardNum: 7");
    w = Show<DailyQuestWindow>(true);
    // The fatal checks return from the function they stand in, so this helper has to be void and
    // hands the window back through w.
    ASSERT_TRUE(Tap(w->contentPane(), "n14"));
    ASSERT_TRUE(UntilPlayed([&] { return GameData::DailyQuestInfo()->hasreceived(); }));
  }
  void CloseClaimed(QuestWindow* w) {
    // The claim locks the screen; closing has to wait until the lock is gone.
    ASSERT_TRUE(UntilUnlocked());
    ASSERT_TRUE(Tap(w->contentPane(), "n8"));
    ASSERT_TRUE(UntilPlayed([&] { return !w->isShowing(); }));
  }

 private:
  engine::Connection net_;
};

TEST_F(QuestWindowsTest, AQuestAtALevelPastItsTargetsIsNotClaimableInTheWindowTheDotOrTheGuide) {
  // Quest 2 has targets for levels 0 and 1 only; quest 3 at level 1 is complete.
  Player().DailyQuests("isNew: false score: 0" + Quests({"cfgId: 2 progress: 99 lv: 2", "cfgId: 3 progress: 20 lv: 1"}));
  auto* w = Show<DailyQuestWindow>();
  // Quest 3 at level 1 has 20 of 20. Quest 2 at level 2 has no third target, so its progress of 99
  // completes nothing.
  ASSERT_EQ(Ids(w), (std::vector<int>{3, 2}));  // the complete one first, the other in progress
  EXPECT_EQ(Page(Entries(w)[0], "", "state"), 1);
  EXPECT_EQ(Page(Entries(w)[1], "", "state"), 0);
  // Only quest 2 is left, so a true result below could come only from treating a level past the
  // targets as complete.
  GameData::DailyQuestInfo()->mutable_questinfos()->RemoveLast();  // quest 3 alone no longer
  EXPECT_FALSE(lobby::AnyQuestComplete(GameData::DailyQuestInfo()->questinfos()));  // the dot's and the guide's reading
  EXPECT_TRUE(log.Contains("quest 2 at level 2 lies past its 2 targets"));
}

TEST_F(QuestWindowsTest, TheDailyWindowShowsTheRowOfItsSetAndTheFinalRewardByType) {
  struct Case {
    const char* name;
    bool isNew;
    int type;
    int shape;
    const char* picture;
  };
  Player().Chick("cfgId: 5 piceCnt: 2 quality: 3 owned: false");
  // The reward's type picks the page of its box: 13 gives page 2, 10 gives page 0 and 1 gives page
  // 1. Captains and chicks share the chickenIcon loader, gold uses icon.
  for (const Case& c : std::vector<Case>{{"captain", true, 13, 2, "chickenIcon"},
                                          {"chick", false, 10, 0, "chickenIcon"},
                                          {"gold", false, 1, 1, "icon"}}) {
    SCOPED_TRACE(c.name);
    Player().DailyQuests(std::string("isNew: ") + (c.isNew ? "true" : "false") + " score: 20 rewardType: " +
                         std::to_string(c.type) + " rewardId: 5 rewardNum: 7" + Quests({"cfgId: 2 progress: 3"}));
    auto* w = Show<DailyQuestWindow>();
    ui::Component* content = w->contentPane();
    EXPECT_EQ(Text(content, "n10"), c.isNew ? "qt1" : "qt2");
    EXPECT_EQ(Text(content, "n9"), c.isNew ? "qd1" : "qd2");
    EXPECT_EQ(Text(content, "n6"), "Reach 100");
    // 20 of 100 points are reached, so the light stays invisible.
    EXPECT_EQ(Child(content, "Light")->alpha(), 0.0f);
    auto* reward = dynamic_cast<ui::Component*>(Child(content, "n15"));
    EXPECT_EQ(Page(reward, "", "type"), c.shape);
    EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(reward, c.picture))->url(), UIUrlHelper::GetResUrlByType(c.type, 5));
    EXPECT_EQ(Text(reward, "num"), "+7");
    // A chick's card takes its background from the roster's quality, 3 here, and its colour from
    // the chick's id.
    if (c.type == 10) {
      EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(reward, "n4"))->url(), UIUrlHelper::CardBg(3));
      EXPECT_EQ(Child(reward, "n16")->color(), UIHelper::GetChickenColorById(5));
    }
    // Closed in each pass so that the next one builds the window from its own data.
    ASSERT_TRUE(CloseWith(w, "n8"));
  }
}

TEST_F(QuestWindowsTest, TheListPutsClaimableFirstThenInProgressThenClaimedWithinItsLimit) {
  std::vector<std::string> ten;
  for (int i = 2; i <= 11; ++i) {
    // Even ids in progress, 3 and 7 claimed, the other odd ids claimable.
    const bool claimed = i == 3 || i == 7;
    // At level 0 the target is 10, so odd ids with 10 are complete and even ids with 4 are not.
    ten.push_back("cfgId: " + std::to_string(i) + " progress: " + (i % 2 ? "10" : "4") + (claimed ? " hasReceived: true" : ""));
  }
  Player().DailyQuests("isNew: false" + Quests(ten));
  auto* daily = Show<DailyQuestWindow>();
  // Claimable 5, 9, 11, then 2 to 10 in progress, then the claimed 3 and 7. Within a group the
  // order of the data is kept.
  EXPECT_EQ(Ids(daily), (std::vector<int>{5, 9, 11, 2, 4, 6, 8, 10, 3, 7}));
  ASSERT_TRUE(CloseWith(daily, "n8"));

  Player().DailyQuests("isNew: true" + Quests(ten));
  daily = Show<DailyQuestWindow>();
  // The beginner set shows four rows, and sorting comes before the cut: cutting the data first
  // would leave quests 2 to 5 and lose 9 and 11.
  EXPECT_EQ(Ids(daily), (std::vector<int>{5, 9, 11, 2}));
  ASSERT_TRUE(CloseWith(daily, "n8"));

  Player().ActiveQuests("cfgId: 1 endTime: 600" + Quests({"cfgId: 2", "cfgId: 3", "cfgId: 4", "cfgId: 5 progress: 10",
                                                           "cfgId: 6", "cfgId: 8"}));
  auto* event = Show<ActiveQuestWindow>();
  // The event window also stops at four rows, so quests 6 and 8 drop out.
  EXPECT_EQ(Ids(event), (std::vector<int>{5, 2, 3, 4}));
  EXPECT_EQ(Page(Entries(event)[0], "", "type"), 1);
}

TEST_F(QuestWindowsTest, ValuesAboveTheirTargetsAreStoredBackAndDrawnAtTheTarget) {
  Player().DailyQuests("isNew: false score: 130" + Quests({"cfgId: 2 progress: 30", "cfgId: 3 progress: 12 lv: 1"}));
  auto* w = Show<DailyQuestWindow>();
  ui::Component* content = w->contentPane();
  // Opening the window writes the capped value into the player data: 130 becomes 100. The same
  // happens to quest 2, whose progress falls from 30 to its target of 10.
  EXPECT_EQ(GameData::DailyQuestInfo()->score(), 100);
  EXPECT_EQ(Text(content, "ProgressText"), "[color=#FFAD28]100[/color]/100");
  EXPECT_EQ(dynamic_cast<ui::Image*>(Child(content, "n13"))->fillAmount(), 1.0f);
  EXPECT_EQ(Page(content, "", "state"), 1);
  const auto items = Entries(w);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(GameData::DailyQuestInfo()->questinfos(0).progress(), 10);
  EXPECT_EQ(Text(items[0], "n8"), "[color=#A0DF26]10[/color]/10");
  EXPECT_EQ(Text(items[0], "n7"), "q2");
  EXPECT_EQ(Text(items[0], "ScoreNum"), "5");
  // The level 0 reward amount is 0, so the entry takes the page without an item.
  EXPECT_EQ(Page(items[0], "", "reward_num"), 0);
  EXPECT_EQ(Page(items[0], "", "state"), 1);
  // Level 1: progress 12 of 20, 10 points and 100 gold.
  EXPECT_EQ(Text(items[1], "n8"), "[color=#A0DF26]12[/color]/20");
  // 12 / 20 is 0.6, which a float cannot hold exactly, hence the tolerant comparison.
  EXPECT_FLOAT_EQ(dynamic_cast<ui::Image*>(Child(items[1], "n1"))->fillAmount(), 0.6f);
  EXPECT_EQ(Text(items[1], "ScoreNum"), "10");
  EXPECT_EQ(Page(items[1], "", "reward_num"), 1);
  EXPECT_EQ(Text(items[1], "n15.num"), "100");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(items[1], "n15.icon"))->url(), UIUrlHelper::GetResUrlByType(1, 0));
  EXPECT_EQ(Page(items[1], "", "state"), 0);
}

TEST_F(QuestWindowsTest, TheFirstBuildTellsTheGuideItsClaimButtonHalfASecondLater) {
  struct Case {
    int guideIndex;
    const char* quests;
    const char* signal;  // none: no signal
  };
  // At 24 and 20 a signal is due, and it names n5 when a quest can be claimed. At 25 none is due.
  for (const Case& c : std::vector<Case>{{24, "cfgId: 2 progress: 1", "net 1"},
                                          {20, "cfgId: 2 progress: 1", "net 1"},
                                          {24, "cfgId: 3 progress: 10", "net 1 n5"},
                                          {25, nullptr, nullptr}}) {
    SCOPED_TRACE(c.guideIndex);
    events.clear();
    Player().Set(&UserDataModel::guideIndex, c.guideIndex).DailyQuests("isNew: false" + Quests({"cfgId: 2 progress: 1", "cfgId: 3 progress: 10"}));
    // Replaces the set written just before. The last case has no quests of its own and keeps that
    // set with its claimable quest 3, so its silence comes from the index and not from a lack of
    // claims.
    if (c.quests) Player().DailyQuests(std::string("isNew: false") + Quests({"cfgId: 2 progress: 1", c.quests}));
    // Opened without the ten frames of Show, to look at the events right after the build, before
    // the delayed signal.
    auto* w = Open<DailyQuestWindow>(false);
    Frame(1);
    EXPECT_TRUE(events.empty());  // not at once
    if (c.signal) {
      ASSERT_TRUE(UntilPlayed([&] { return !events.empty(); }));
      EXPECT_EQ(events, std::vector<std::string>{c.signal});
      // Turned into a string so that the text is compared and not two pointers.
      if (std::string(c.signal) == "net 1 n5") {
        EXPECT_EQ(Entries(w)[0]->mCfgId, 3);
      }
    } else {
      // An absence needs a wait longer than the half second after which the signal would come.
      RealSeconds(1.0);
      EXPECT_TRUE(events.empty());
    }
    ASSERT_TRUE(CloseWith(w, "n8"));
  }
}

// A quest set of 100,000 quests lists the row limit of them, the cut logged once.
TEST_F(QuestWindowsTest, AHundredThousandQuestsListTheFirstHundred) {
  Msg::QuestInfosA set;
  for (int i = 0; i < 100000; ++i) {
    Msg::QuestInfo* q = set.add_questinfos();
    // The ids cycle through 2 to 12 (i = 10 gives 12, i = 11 gives 2 again), so every entry has a
    // config row and no missing-row errors arise.
    q->set_cfgid(2 + i % 11);
    q->set_progress(1);
  }
  GameData::DailyQuestInfo() = set;
  // The set is assigned directly, so its refresh time is set here too, 600 seconds ahead.
  GameData::QuestRefreshTime() = ServerTime::FromNow(600);
  auto* daily = Show<DailyQuestWindow>();  // a set not new: every entry is listed
  EXPECT_LE(daily->mList->numChildren(), 100);
  // One line for the whole cut, not one for each of the 99,900 entries left out.
  EXPECT_EQ(log.CountContaining("DailyQuestWindow: the quests: 100000 entries, the first 100 shown"), 1u);
}

TEST_F(QuestWindowsTest, ADailyClaimAsksTheServerAndWritesThePlayerDataOnSuccess) {
  Connect();
  // The answer carries the new pass total, not an increase: the 10 set below becomes 250, not 260.
  Answer<Msg::ReceiveQuestRewardA>("rlt: Success curBpScore: 250");
  Player().Set(&UserDataModel::guideIndex, 25).Pass("season: 1 curScore: 10");
  Player().DailyQuests("isNew: false score: 40" + Quests({"cfgId: 7 progress: 10", "cfgId: 1 progress: 100"}));
  auto* w = Show<DailyQuestWindow>();
  // Quest 1 (50 gems, 30 points) is claimable and listed after quest 7 only by its order.
  TaskItem* item = Entries(w)[1];
  ASSERT_EQ(item->mCfgId, 1);
  events.clear();
  ASSERT_TRUE(Tap(item, "n5"));
  // State 3 goes out with the tap itself, before any answer, while the modal wait blocks further
  // input.
  EXPECT_EQ(events, std::vector<std::string>{"net 3"});
  EXPECT_TRUE(root()->modalWaiting());
  // The first four hex digits are skipped. In the protobuf body 08 announces field 1 as a varint
  // and 01 is its value, quest id 1.
  EXPECT_EQ(SentHex<Msg::ReceiveQuestRewardR>().substr(4), "0801");
  ASSERT_TRUE(UntilPlayed([&] { return Has("net 1"); }));
  // State 1 comes last, when score, pass and quest data are written, so a guide that reacts to it
  // finds them up to date.
  EXPECT_EQ(events, (std::vector<std::string>{"net 3", "daily score", "pass", "update daily", "net 1"}));
  // Index 1 is the position in the player data, where the claimed mark does not move the record.
  EXPECT_TRUE(GameData::DailyQuestInfo()->questinfos(1).hasreceived());
  // 40 points plus the 30 of quest 1.
  EXPECT_EQ(GameData::DailyQuestInfo()->score(), 70);
  EXPECT_EQ(GameData::BPInfo()->TotalScore, 250);
  EXPECT_EQ(Player().user().gem, 150);
  // The fly call names reward type 2, the gems, and the new total of 150, not the 50 gained.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "fly 2 150"), calls.end());
  // The score event rebuilt the list: the claimed quest last.
  EXPECT_EQ(Ids(w), (std::vector<int>{7, 1}));
  EXPECT_EQ(Page(Entries(w)[1], "", "state"), 2);
  EXPECT_EQ(sounds.front(), "Button_on");
  EXPECT_TRUE(UntilUnlocked());
}

TEST_F(QuestWindowsTest, ADailyClaimRefusedMarksOnlyWhatTheServerHasGiven) {
  struct Case {
    int rlt;
    bool claimed;
    const char* toast;
  };
  Connect();
  // Code 3 says the reward was already received, so the quest is marked claimed although the claim
  // failed. The other codes leave it claimable for another try.
  for (const Case& c : std::vector<Case>{{3, true, "已经领取过的奖励"}, {2, false, "Try again"}, {0, false, "Try again"}}) {
    SCOPED_TRACE(c.rlt);
    Refuse<Msg::ReceiveQuestRewardA>(c.rlt);
    Player().DailyQuests("isNew: false score: 10" + Quests({"cfgId: 7 progress: 10"}));
    auto* w = Show<DailyQuestWindow>();
    // Cleared after opening, so the comparisons below cover the tap and its answer alone.
    events.clear();
    toasts.clear();
    sounds.clear();
    ASSERT_TRUE(Tap(Entries(w)[0], "n5"));
    ASSERT_TRUE(UntilPlayed([&] { return Has("update daily"); }));
    // State 2 reports the failure to the guide. Neither a score nor a pass event appears, since a
    // refusal changes neither value.
    EXPECT_EQ(events, (std::vector<std::string>{"net 3", "net 2", "update daily"}));
    EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Error"), sounds.end());
    EXPECT_EQ(GameData::DailyQuestInfo()->questinfos(0).hasreceived(), c.claimed);
    // Even the quest marked as claimed adds no points here; the 5 of quest 7 are left out.
    EXPECT_EQ(GameData::DailyQuestInfo()->score(), 10);
    EXPECT_EQ(Page(Entries(w)[0], "", "state"), c.claimed ? 2 : 1);
    ASSERT_TRUE(CloseWith(w, "n8"));
  }
}

TEST_F(QuestWindowsTest, AnEventClaimWritesTheEventScoreAndThePassWithoutGuideSignals) {
  Connect();
  Answer<Msg::ReceiveActiveQuestRewardA>("rlt: Success bpScore: 90");
  Player().Set(&UserDataModel::guideIndex, 0).Pass("season: 1 curScore: 10");
  Player().ActiveQuests("cfgId: 1 endTime: 600 score: 30" + Quests({"cfgId: 4 progress: 10"}));
  auto* w = Show<ActiveQuestWindow>();
  events.clear();
  ASSERT_TRUE(Tap(Entries(w)[0], "n5"));
  EXPECT_EQ(ProtocDecode("ReceiveActiveQuestRewardR", SentHex<Msg::ReceiveActiveQuestRewardR>()), "cfgId: 4\n");
  ASSERT_TRUE(UntilPlayed([&] { return Has("update event"); }));
  // The same steps as a daily claim, but with no "net" entries, although the guide index is 0.
  EXPECT_EQ(events, (std::vector<std::string>{"event score", "pass", "update event"}));
  // 30 points plus the 5 of quest 4 at level 0, still short of 40.
  EXPECT_EQ(GameData::ActiveQuestInfo()->score(), 35);
  EXPECT_TRUE(GameData::ActiveQuestInfo()->questinfos(0).hasreceived());
  EXPECT_EQ(GameData::BPInfo()->TotalScore, 90);
  // The score event: the target of 40 is not reached.
  EXPECT_EQ(Page(w->contentPane(), "", "state"), 0);
  EXPECT_EQ(Text(w->contentPane(), "ProgressText"), "[color=#FFAD28]35[/color]/40");
  // Waits past the half-second delay as well, so a late signal would be caught.
  RealSeconds(1.0);
  EXPECT_FALSE(Has("net 1"));
}

TEST_F(QuestWindowsTest, AClaimThatReachesTheTargetTurnsTheFinalRewardClaimable) {
  Connect();
  Answer<Msg::ReceiveActiveQuestRewardA>("rlt: Success bpScore: 90");
  // No pass state: its score is not written.
  Player().ActiveQuests("cfgId: 1 endTime: 600 score: 35" + Quests({"cfgId: 4 progress: 10", "cfgId: 5 progress: 2"}));
  auto* w = Show<ActiveQuestWindow>();
  ui::Transition* t0 = w->contentPane()->GetTransition("t0");
  // Checked before the claim, so that the playing transition below can be put down to the new
  // score.
  ASSERT_FALSE(t0->playing());
  ASSERT_TRUE(Tap(Entries(w)[0], "n5"));
  ASSERT_TRUE(UntilPlayed([&] { return Has("event score"); }));
  EXPECT_TRUE(t0->playing());
  // 35 + 5 meets the event's target of 40 exactly, which is enough.
  EXPECT_EQ(Page(w->contentPane(), "", "state"), 1);
  EXPECT_EQ(Ids(w), (std::vector<int>{5, 4}));
  // The answer's pass score of 90 must not create a pass state where there was none.
  EXPECT_FALSE(GameData::BPInfo().has_value());
}

TEST_F(QuestWindowsTest, TheFinalClaimGrantsItsRewardByTypeAndTheHideStartsTheCaptainGuideOrTheQueue) {
  struct Case {
    const char* name;
    bool active;
    bool isNew;
    int type;
    bool guide;
  };
  Connect();
  Answer<Msg::ReceiveFinalQuestRewardA>("rlt: Success");
  Answer<Msg::ReceiveActiveFinalQuestRewardA>("rlt: Success");
  // The captain guide follows a captain from the beginner set or the event; one from the regular
  // daily set does not start it.
  for (const Case& c : std::vector<Case>{{"chick", false, false, 10, false},
                                          {"captain, beginner set", false, true, 13, true},
                                          {"captain, regular set", false, false, 13, false},
                                          {"captain, event", true, false, 13, true},
                                          {"gold", true, false, 1, false}}) {
    SCOPED_TRACE(c.name);
    events.clear();
    calls.clear();
    NewLeaderGuideMgr::NeedLeaderGuideId = -1;
    // Put back in every pass, because earlier passes add pieces, gold and ownership that would
    // shift the sums below.
    Player().Gold(1000).Chick("cfgId: 5 piceCnt: 2 quality: 3 owned: false").Captain("cfgId: 5 owned: false");
    const std::string set = " score: 100 rewardType: " + std::to_string(c.type) + " rewardId: 5 rewardNum: 7";
    QuestWindow* w = nullptr;
    if (c.active) {
      Player().ActiveQuests("cfgId: 1 endTime: 600" + set);
      // Opened as if by the queue in both branches, so that closing has a queue to move on.
      w = Show<ActiveQuestWindow>(true);
    } else {
      Player().DailyQuests(std::string("isNew: ") + (c.isNew ? "true" : "false") + set);
      w = Show<DailyQuestWindow>(true);
    }
    ASSERT_TRUE(Tap(w->contentPane(), "n14"));
    const std::string update = c.active ? "update event" : "update daily";
    ASSERT_TRUE(UntilPlayed([&] { return Has(update); }));
    EXPECT_TRUE(c.active ? GameData::ActiveQuestInfo()->hasreceived() : GameData::DailyQuestInfo()->hasreceived());
    EXPECT_EQ(Page(w->contentPane(), "", "state"), 2);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Reward"), sounds.end());
    if (c.type == 10) {
      // The 7 pieces of the reward are added to the 2 already held, and the chick becomes owned.
      EXPECT_EQ(GameData::AllMember()[5].PiceCnt, 9);
      EXPECT_TRUE(GameData::AllMember()[5].Owned);
      EXPECT_NE(std::find(calls.begin(), calls.end(), "window GetChickenWindow 5"), calls.end());
      EXPECT_TRUE(Has("chicks"));
    } else if (c.type == 13) {
      EXPECT_TRUE(GameData::AllLeader()[5].Owned);
      EXPECT_NE(std::find(calls.begin(), calls.end(), "GetCaptainWindow 5"), calls.end());
      EXPECT_TRUE(Has("captains"));
    } else {
      EXPECT_EQ(Player().user().gold, 1007);
    }
    // The claim only notes the captain's id; the guide itself begins at the hide.
    EXPECT_EQ(NewLeaderGuideMgr::NeedLeaderGuideId, c.guide ? 5 : -1);
    EXPECT_TRUE(UntilUnlocked());
    // The log runs on over all passes, so the guide's start shows as a higher count and not as
    // mere presence.
    const std::size_t begun = log.CountContaining("NewLeaderGuideMgr BeginGuide");
    ASSERT_TRUE(CloseWith(w, "n8"));
    EXPECT_EQ(log.CountContaining("NewLeaderGuideMgr BeginGuide") > begun, c.guide);
    // Closing leads to exactly one of the two. Moving the queue on as well would put the next
    // pop-up over the guide.
    EXPECT_EQ(Has("next pop"), !c.guide);
    NewLeaderGuideMgr::NeedLeaderGuideId = -1;
  }
}

TEST_F(QuestWindowsTest, AFinalRewardOfAChickOrCaptainWithoutARecordIsStoredAsTheServerGrantedIt) {
  Connect();
  Answer<Msg::ReceiveFinalQuestRewardA>("rlt: Success");
  for (const int type : {10, 13}) {
    SCOPED_TRACE(type);
    QuestWindow* w = nullptr;
    // A fatal failure inside the helper ends just the helper; this wrapper ends the test too,
    // before w is used while still null.
    ASSERT_NO_FATAL_FAILURE(ClaimFinalReward(type, 5, w));
    if (type == 10) {
      // Counted before the lookups below, since reading a map with [] would itself create the
      // missing record.
      ASSERT_EQ(GameData::AllMember().count(5), 1u);
      EXPECT_EQ(GameData::AllMember()[5].CfgId, 5);
      // With no earlier record the count starts at the 7 granted pieces.
      EXPECT_EQ(GameData::AllMember()[5].PiceCnt, 7);
      EXPECT_TRUE(GameData::AllMember()[5].Owned);
      EXPECT_EQ(log.CountContaining("DailyQuestWindow: chick 5 is not in the roster; it is added with its pieces"), 1u);
    } else {
      ASSERT_EQ(GameData::AllLeader().count(5), 1u);
      EXPECT_EQ(GameData::AllLeader()[5].CfgId, 5);
      EXPECT_TRUE(GameData::AllLeader()[5].Owned);
      EXPECT_EQ(log.CountContaining("DailyQuestWindow: captain 5 is not in the roster; it is added as owned"), 1u);
    }
    ASSERT_NO_FATAL_FAILURE(CloseClaimed(w));
  }
}

TEST_F(QuestWindowsTest, AFinalRewardOfAChickOrCaptainWithoutAnIdFilesNoRecord) {
  ExpectError("GetRecordById");  // the reward's name and picture: no row for id 0
  Connect();
  Answer<Msg::ReceiveFinalQuestRewardA>("rlt: Success");
  for (const int type : {10, 13}) {
    SCOPED_TRACE(type);
    QuestWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(ClaimFinalReward(type, 0, w));
    // Both rosters are checked for either type: a record under id 0 would match no config row. The
    // grant is logged instead, and the window can still be closed.
    EXPECT_TRUE(GameData::AllMember().empty());
    EXPECT_TRUE(GameData::AllLeader().empty());
    EXPECT_EQ(log.CountContaining(type == 10 ? "DailyQuestWindow: a chick was given under the id 0; it is not filed"
                                             : "DailyQuestWindow: a captain was given under the id 0; it is not filed"),
              1u);
    ASSERT_NO_FATAL_FAILURE(CloseClaimed(w));
  }
}

TEST_F(QuestWindowsTest, AFinalClaimRefusedAsReceivedMarksItSilentlyAndOtherRefusalsChangeNothing) {
  Connect();
  // Code 3 means already received and code 2 stands for the other refusals.
  for (int rlt : {3, 2}) {
    SCOPED_TRACE(rlt);
    Refuse<Msg::ReceiveFinalQuestRewardA>(rlt);
    toasts.clear();
    Player().DailyQuests("isNew: false score: 100 rewardType: 1 rewardNum: 7");
    auto* w = Show<DailyQuestWindow>();
    ASSERT_TRUE(Tap(w->contentPane(), "n14"));
    ASSERT_TRUE(UntilPlayed([&] { return Has("update daily"); }));
    EXPECT_EQ(GameData::DailyQuestInfo()->hasreceived(), rlt == 3);
    // Unlike the claim of a single quest, the final claim shows no toast for code 3; the button
    // simply turns to claimed.
    EXPECT_EQ(toasts, rlt == 3 ? std::vector<std::string>{} : std::vector<std::string>{"Try again"});
    // Marking the reward as received grants nothing: the 7 gold are not added.
    EXPECT_EQ(Player().user().gold, 1000);
    // Emptied so that the check for "next pop" covers the closing alone.
    events.clear();
    ASSERT_TRUE(CloseWith(w, "n8"));
    EXPECT_FALSE(Has("next pop"));  // not opened by the queue
  }
}

TEST_F(QuestWindowsTest, TheEventWindowRedrawsTheTimeLeftEachFrameDownToZero) {
  Player().ActiveQuests("cfgId: 1 endTime: 90");
  auto* w = Show<ActiveQuestWindow>();
  EXPECT_EQ(Text(w->contentPane(), "n10"), "at1");
  // 90 seconds read as 1m30s. After 31 seconds 59 are left and the minutes part disappears.
  EXPECT_EQ(Text(w->contentPane(), "n9"), "Ends 1m30s");
  Clock(31);
  Frame();
  EXPECT_EQ(Text(w->contentPane(), "n9"), "Ends 59s");
  Clock(120);
  // The clock is now past the end, and the time left stops at 0s instead of turning negative.
  Frame();
  EXPECT_EQ(Text(w->contentPane(), "n9"), "Ends 0s");
}

TEST_F(QuestWindowsTest, MissingRowsShortListsAndZeroTargetsAreLoggedAndDrawnNeutrally) {
  ExpectError("quest 99 has no quest row");
  ExpectError("GetRecordById 99 ");
  ExpectError("GetRecordById 2 ");
  ExpectError("no final reward row");
  // Leaves out row 2, the one a set with isNew false asks for, so title and target have nothing to
  // draw from.
  Rows<Config::quest_final_reward>({R"(id: 1 title: "qt1" des: "qd1" need_score: 100)"});
  // Three different gaps: quest 99 has no row, quest 2 is at level 7 with targets for two levels,
  // and quest 13 has a target of 0.
  Player().DailyQuests("isNew: false score: 5" +
                       Quests({"cfgId: 99 progress: 3", "cfgId: 2 progress: 15 lv: 7", "cfgId: 13 progress: 0"}));
  auto* w = Show<DailyQuestWindow>();
  ui::Component* content = w->contentPane();
  EXPECT_EQ(Text(content, "n10"), "");
  // A missing row counts as a need of 0, and the stored score of 5 is then capped to 0 too.
  EXPECT_EQ(Text(content, "n6"), "Reach 0");
  // With no target the score stands at 0 of 0: claimable, a full bar.
  EXPECT_EQ(Text(content, "ProgressText"), "[color=#FFAD28]0[/color]/0");
  const auto items = Entries(w);
  ASSERT_EQ(items.size(), 3u);
  // Claimable: quest 13 (target 0); then in progress quest 99 (no row: not claimable, as the
  // menu's dot and the guide read it) and quest 2 past its last level (drawn at 15 of 20).
  EXPECT_EQ(Ids(w), (std::vector<int>{13, 99, 2}));
  EXPECT_EQ(Page(items[0], "", "state"), 1);
  EXPECT_EQ(Page(items[1], "", "state"), 0);
  EXPECT_EQ(Text(items[1], "n7"), "");
  EXPECT_EQ(Text(items[1], "n8"), "[color=#A0DF26]0[/color]/0");
  // 0 of 0 is drawn as a full bar, without a division by the zero target.
  EXPECT_EQ(dynamic_cast<ui::Image*>(Child(items[0], "n1"))->fillAmount(), 1.0f);
  // Past its last level a quest is drawn against its last target, 20, but that is for drawing
  // alone: it stays in progress whatever the number.
  EXPECT_EQ(Text(items[2], "n8"), "[color=#A0DF26]15[/color]/20");
  // More than none, because the line may be written on each reading of the quest.
  EXPECT_GT(log.CountContaining("quest 2 contition has no entry 7"), 0u);
}

}  // namespace
}  // namespace XGame::testing
