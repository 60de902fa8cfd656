// The working page, its reward window and the idle reward window over the real job records,
// `working` and `lua` rows, player data, change commands and request routines, with the main
// server of the screen test kit.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/List.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/Random.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/progression/onhook/OnHookWindow.h"
#include "shooter/ui/progression/working/UIFormWorking.h"
#include "shooter/ui/progression/working/WorkingRewardWindow.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Tests the working page and its items against the shared job records, and the way from a
// collected job to the reward window. A test seeds records, opens the page, then either scripts an
// answer and taps an item's button, or moves the server clock and steps a frame. It checks the
// item's page, the job record and the messages on the event bus. Records, rows and the random seed
// are set before the page opens, since its items are built from them. The last tests put the
// start-up's hooks in place of the kit's recorders and reach the page through those.
constexpr double kFrame = 1.0 / 60.0;

// Keeps two logs of bus traffic, `net` for guide messages and `jobEvents` for job changes, and
// gives direct access to the job records behind the page.
class WorkingTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("Working");
    // With the player's level index 6, chapters 5 and 0 are reached and chapter 9 is not. Job 3
    // lasts 86400 + 3600 + 60 + 1 = 90061 s, one of each unit in the countdown text.
    Rows<Config::working>({
        R"(id: 1 title: "t1" describe1: "d1" describe2: "s1" time: 600 reward1: 1 parameter1: 500 parameter12: 0
           reward2: 10 parameter2: 3 parameter22: 4 working_tips_id: [2, 5] unlock_chapter: 5)",
        R"(id: 2 title: "t2" describe1: "d2" time: 150 reward1: 2 parameter1: 20 working_tips_id: [1] unlock_chapter: 9)",
        R"(id: 3 title: "t3" describe1: "d3" time: 90061 unlock_chapter: 0)",
    });
    Texts("English", {{"t1", "Farm"}, {"d1", "Dig the field"}, {"s1", "A lucky find"}, {"unlock_condition", "Chapter {0}"},
                      {"working_item_btn_text3", "No starts left"}, {"working_tips2", "Hot today"},
                      {"working_tips5", "Almost there"}, {"working_tips1", "Keep going"}, {"data_err", "Try again"},
                      {"t2", "Mine"}, {"d2", "Dig deep"}, {"t3", "Fish"}, {"d3", "Cast the net"}, {"gold", "Gold"},
                      {"gem", "Gems"}, {"working_ad_text", "Watch for more"}, {"working_end_ad_item_des", "More"}});
    // The disconnect window of a dropped link carries texts this table leaves out.
    ExpectError("GetRecordById net_disconnect");
    // Guide step 40 lies outside the guide's working steps, so a start uses the row's length; a
    // test sets 28 to get the short one.
    Player().Set(&UserDataModel::curLevelIndex, 6).Set(&UserDataModel::guideIndex, 40);
    // The page's messages are a bare state number: "1" after a successful start, "2" after a
    // failed start or a collect without rewards, "3" when a job turns done.
    sub_ = MainContainer::Instance().Bus().Subscribe<NetMsgEvent>([this](NetMsgEvent& e) {
      net.push_back(std::to_string(e.state) + (e.target ? " " + e.target->name() : ""));
    });
    // A start and a job that turns done publish id 0; the reward window's claim names its job.
    jobSub_ = MainContainer::Instance().Bus().Subscribe<WorkingInfoChangeEvent>(
        [this](WorkingInfoChangeEvent& e) { jobEvents.push_back(e.id); });
  }

  // A second call in the same test builds a new page that replaces the earlier one.
  UIFormWorking* OpenPage() {
    auto* page = UIFormMgr::Instance().AddUIForm<UIFormWorking>("Working", "WorkingUI", root(), false);
    page->DoShow();
    return page;
  }
  // A reference to the live record. Writing to it changes the data without an event, so an item on
  // the page does not follow until it checks its state again.
  static ExWorkingInfo& Job(int id) { return GameData::AllWorkingInfo()[id]; }
  static int StatePage(const std::shared_ptr<WorkingItem>& item) { return item->page(); }
  // Frames of 1/60 s until `done` holds, at most `limit` seconds of them; the seconds run.
  double Until(const std::function<bool()>& done, double limit = 5.0) {
    // Returns the time waited in whole frames, 0 if the condition already holds. A timeout is
    // recorded as a failure and the test runs on.
    double t = 0;
    while (!done() && t < limit) {
      Frame(1, kFrame);
      t += kFrame;
    }
    EXPECT_TRUE(done()) << "not within " << limit << " s";
    return t;
  }

  std::vector<std::string> net;
  std::vector<int> jobEvents;

 private:
  // Declared after the vectors, so the connections are destroyed before the vectors their
  // callbacks write to.
  engine::Connection sub_, jobSub_;
};

// A seed of the shared generator whose first draw in [0, 8) is `step`.
std::int32_t SeedForStep(int step) {
  // Tries 1, 2, 3 and so on until one fits. `step` has to lie in 0 to 7, because the loop has no
  // other end.
  for (std::int32_t seed = 1;; ++seed) {
    // Each seed gets a fresh generator, so the value compared is that seed's first draw, the one
    // an item takes for its first tip step.
    if (engine::Random(static_cast<std::uint64_t>(seed)).Range(0, 8) == step) return seed;
  }
}

TEST_F(WorkingTest, TheListShowsTheReachedJobsAndTheFirstLockedOneAndUnlocksAReachedLockedJob) {
  Connect();
  Answer<Msg::UnlockJobA>("");
  // Seeded out of order on purpose: the page goes through them as 1, 2, 3. Job 1 is reached, job 2
  // is the first locked one and ends the walk, so job 3 is left out although its chapter 0 is
  // reached.
  Player().Job("jobCfgId: 3 leftTimes: 1 offWorkTime: -1 isUnlocked: false")
      .Job("jobCfgId: 1 leftTimes: 2 offWorkTime: -1 isUnlocked: false")
      .Job("jobCfgId: 2 leftTimes: 2 offWorkTime: -1 isUnlocked: false");
  UIFormWorking* page = OpenPage();
  ASSERT_EQ(page->mItems.size(), 2u);
  EXPECT_EQ(page->mItems[0]->mId, 1);
  EXPECT_EQ(page->mItems[1]->mId, 2);
  EXPECT_EQ(page->mItemDic.count(3), 0u);
  EXPECT_TRUE(Job(1).IsUnLocked);  // at once, before any answer
  EXPECT_FALSE(Job(2).IsUnLocked);
  EXPECT_FALSE(Job(3).IsUnLocked);  // after the first locked job nothing is looked at
  // One request, for the job that was reached but still marked locked.
  EXPECT_EQ(ProtocDecode("UnlockJobR", SentHex<Msg::UnlockJobR>()), "jobCfgId: 1\n");

  ui::Component* first = page->mItems[0].get();
  EXPECT_EQ(StatePage(page->mItems[0]), WorkingItem::kFree);
  EXPECT_EQ(Text(first, "Title"), "Farm");
  EXPECT_EQ(Text(first, "Des"), "Dig the field");
  // 600 s, written as minutes alone.
  EXPECT_EQ(Text(first, "NeedTime"), "10m");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(first, "Bg"))->url(), "ui://Working/working_bg1");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(first, "Bg2"))->url(), "ui://Working/free_bg1");
  auto* rewards = dynamic_cast<ui::List*>(Child(first, "RewardList"));
  ASSERT_EQ(rewards->numChildren(), 2);
  auto entry = [&](int i) { return rewards->GetChildAt<ui::Component>(i).get(); };
  // In a row the first number of a reward is its amount and the second its id: reward2 of type 10
  // with 3 and 4 shows "3" beside the picture of id 4.
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(entry(0), "icon"))->url(), UIUrlHelper::GetResUrlByType(1, 0));
  EXPECT_EQ(Text(entry(0), "num"), "500");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(entry(1), "icon"))->url(), UIUrlHelper::GetResUrlByType(10, 4));
  EXPECT_EQ(Text(entry(1), "num"), "3");

  EXPECT_EQ(StatePage(page->mItems[1]), WorkingItem::kLocked);
  // The row's unlock_chapter 9 filled into "Chapter {0}".
  EXPECT_EQ(Text(page->mItems[1].get(), "LockBtn.title"), "Chapter 9");
  // The guide's hooks point at the first job.
  EXPECT_EQ(page->GetWorkingBtn(true).get(), Child(first, "BeginBtn"));
  // The flag picks the button: true gives the one that starts a job, false the one that collects
  // it.
  EXPECT_EQ(page->GetWorkingBtn(false).get(), Child(first, "ReceiveBtn"));
  EXPECT_EQ(page->GetWorkingProgress().get(), Child(first, "n7"));
}

TEST_F(WorkingTest, AnItemsPageFollowsItsChapterStartsLeftAndState) {
  struct Case {
    const char* record;
    int page;
  };
  // The first check that applies decides: chapter, then starts left, then state. So job 2 is
  // locked although it also has no starts, and -1 starts count as none. In a record offWorkTime is
  // -1 for a free job, 0 for a done one and the seconds left for a working one.
  const std::vector<Case> cases{
      {"jobCfgId: 2 leftTimes: 0 offWorkTime: 0", WorkingItem::kLocked},     // chapter 9 is not reached
      {"jobCfgId: 1 leftTimes: 0 offWorkTime: 0", WorkingItem::kNoTimes},    // done, but no starts left
      {"jobCfgId: 1 leftTimes: -1 offWorkTime: 60", WorkingItem::kNoTimes},  // working, but no starts left
      {"jobCfgId: 1 leftTimes: 1 offWorkTime: -1", WorkingItem::kFree},
      {"jobCfgId: 1 leftTimes: 1 offWorkTime: 60", WorkingItem::kWorking},
      {"jobCfgId: 1 leftTimes: 1 offWorkTime: 0", WorkingItem::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // Records left from the round before would add items and break the count of one.
    GameData::AllWorkingInfo().clear();
    Player().Job(c.record);
    UIFormWorking* page = OpenPage();
    ASSERT_EQ(page->mItems.size(), 1u);
    EXPECT_EQ(StatePage(page->mItems[0]), c.page);
    if (c.page == WorkingItem::kNoTimes) {
      EXPECT_EQ(Text(page->mItems[0].get(), "LockBtn.title"), "No starts left");
    }
  }
}

TEST_F(WorkingTest, AStartTakesTheTalentOffTheLengthOrThreeSecondsDuringTheGuide) {
  Connect();
  // A talent value of 20 takes 20 percent off: 600 s become 480 s.
  Player().Job("jobCfgId: 1 leftTimes: 2 offWorkTime: -1 isUnlocked: true").Talent(ETalent::ReduceWorkingTime, 20);
  UIFormWorking* page = OpenPage();
  const auto item = page->mItems[0];
  Answer<Msg::StartWorkingA>("rlt: Success");
  sounds.clear();
  ASSERT_TRUE(Tap(item.get(), "BeginBtn"));
  // The root blocks input while the request is under way; `UntilUnlocked` waits for that to end.
  EXPECT_TRUE(root()->modalWaiting());
  EXPECT_EQ(SentHex<Msg::StartWorkingR>().substr(4), "0801");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(sounds, std::vector<std::string>{"begin_working"});
  EXPECT_EQ(Job(1).LeftTimes, 1);
  EXPECT_EQ(Job(1).State, 1);
  ASSERT_TRUE(Job(1).EndTime);
  EXPECT_EQ(*Job(1).EndTime - ServerTime::Now(), std::chrono::seconds(480));
  EXPECT_EQ(StatePage(item), WorkingItem::kWorking);
  // The bar measures against the row's full 600 s, not the shortened 480 s, so the job starts at
  // (600 - 480) / 600 = 0.2.
  EXPECT_NEAR(item->mWorkingProgress->fillAmount(), 0.2f, 1e-6);
  EXPECT_EQ(Text(item.get(), "WorkingTime"), "00:08:00");
  EXPECT_EQ(jobEvents, std::vector<int>{0});
  EXPECT_EQ(net, std::vector<std::string>{"1"});

  // During the guide's working steps a start ends three seconds later whatever the length.
  Player().Set(&UserDataModel::guideIndex, 28);
  // Puts the job back to free by hand. No event follows a direct write, so the item is told to
  // check its state, which brings the start button back.
  Job(1).State = 0;
  item->CheckState();
  // The answer scripted for the first tap serves this one too.
  ASSERT_TRUE(Tap(item.get(), "BeginBtn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(*Job(1).EndTime - ServerTime::Now(), std::chrono::seconds(3));
  // The guide's short start uses up a start like any other: 2, then 1, then 0.
  EXPECT_EQ(Job(1).LeftTimes, 0);
}

TEST_F(WorkingTest, ARefusedOrUnansweredStartChangesNothingAndTellsTheGuide) {
  Connect();
  Player().Job("jobCfgId: 1 leftTimes: 2 offWorkTime: -1 isUnlocked: true");
  UIFormWorking* page = OpenPage();
  const auto item = page->mItems[0];
  // The refusal leaves starts, state and item page as they were. What comes of it is a tip on
  // screen and the message "2" to the guide.
  Refuse<Msg::StartWorkingA>(Msg::StartWorkingA::Err_AtWork);
  ASSERT_TRUE(Tap(item.get(), "BeginBtn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(toasts, std::vector<std::string>{"Try again"});
  EXPECT_EQ(Job(1).LeftTimes, 2);
  EXPECT_EQ(Job(1).State, 0);
  EXPECT_EQ(StatePage(item), WorkingItem::kFree);
  EXPECT_EQ(net, std::vector<std::string>{"2"});

  // Now the link drops instead of an answer coming. The wait still has to end, and the guide gets
  // a second "2".
  DropLink<Msg::StartWorkingR>();
  ASSERT_TRUE(Tap(item.get(), "BeginBtn"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(Job(1).State, 0);
  EXPECT_EQ(net, (std::vector<std::string>{"2", "2"}));
  EXPECT_EQ(toasts.size(), 1u);  // no tip while the link is down
}

TEST_F(WorkingTest, AWorkingJobCountsDownEachFrameAndTurnsDoneAtItsEnd) {
  // The time left equals the row's length, so the bar starts at exactly 0.
  Player().Job("jobCfgId: 3 leftTimes: 1 offWorkTime: 90061 isUnlocked: true");
  UIFormWorking* page = OpenPage();
  const auto item = page->mItems[0];
  ASSERT_EQ(StatePage(item), WorkingItem::kWorking);
  EXPECT_EQ(Text(item.get(), "WorkingTime"), "1d 01:01:01");
  EXPECT_NEAR(item->mWorkingProgress->fillAmount(), 0.0f, 1e-6);
  // Moves the server time so that 59 s remain. The text and the bar follow on the next frame, not
  // with the clock itself.
  Clock(90061 - 59);
  Frame();
  EXPECT_EQ(Text(item.get(), "WorkingTime"), "00:00:59");
  EXPECT_NEAR(item->mWorkingProgress->fillAmount(), (90061.0f - 59.0f) / 90061.0f, 1e-6);
  EXPECT_TRUE(net.empty());

  // Nothing is left now; the frame after it turns the record and the item to done and tells the
  // guide.
  Clock(59);
  Frame();
  EXPECT_EQ(StatePage(item), WorkingItem::kDone);
  EXPECT_EQ(Job(3).State, 2);
  EXPECT_EQ(jobEvents, std::vector<int>{0});
  EXPECT_EQ(net, std::vector<std::string>{"3"});
  EXPECT_FALSE(item->animPlaying());
  // A further frame must not announce the end again.
  Frame();
  EXPECT_EQ(net.size(), 1u);  // the step runs only for working jobs
}

TEST_F(WorkingTest, AJobOfNoLengthShowsAFullBarAndAJobWithoutItsRowIsLeftOut) {
  // Replaces the fixture's rows for this test: job 1 now has length 0 and job 7 has no row at all.
  Rows<Config::working>({R"(id: 1 title: "t1" describe1: "d1" time: 0 unlock_chapter: 0)"});
  // Opening the page with job 7 leaves two log errors, the failed row lookup and the page's own
  // message, so both are announced before it opens.
  ExpectError("GetRecordById 7 = null");
  ExpectError("job 7 has no working row");
  Player().Job("jobCfgId: 1 leftTimes: 1 offWorkTime: 60").Job("jobCfgId: 7 leftTimes: 1 offWorkTime: 60");
  UIFormWorking* page = OpenPage();
  ASSERT_EQ(page->mItems.size(), 1u);
  // With a length of 0 there is no share to work out, so the bar is simply full.
  EXPECT_FLOAT_EQ(page->mItems[0]->mWorkingProgress->fillAmount(), 1.0f);
  EXPECT_EQ(Text(page->mItems[0].get(), "NeedTime"), "");
  // Lets the countdown step run once over the working job of length 0.
  Frame();
}

TEST_F(WorkingTest, TipBubblesTakeTurnsFromARandomStepAndTheMiddleTwoTradePlaces) {
  Player().Job("jobCfgId: 1 leftTimes: 1 offWorkTime: 600 isUnlocked: true");
  // Step 5 is the one that shows the second bubble at the third's place, so the test starts right
  // at the swap.
  const std::int32_t seed = SeedForStep(5);
  Random::Seed(seed);
  // The same seed as the shared generator, so it yields the same numbers as long as it draws the
  // same ranges in the same order.
  engine::Random mirror(static_cast<std::uint64_t>(seed));
  UIFormWorking* page = OpenPage();
  const auto item = page->mItems[0];
  // The item draws its first step in [0, 8) and then a tip index in [0, 2). The mirror has to make
  // the first draw here, or the tip predicted below would come from the wrong number.
  ASSERT_EQ(mirror.Range(0, 8), 5);
  EXPECT_EQ(item->mCurAnimIndex, 5);
  // The item keeps the places of its second and third bubble, since the bubbles themselves move
  // when they trade.
  const float secondX = item->mTipsPosX[0], thirdX = item->mTipsPosX[1];
  EXPECT_FLOAT_EQ(secondX, 300.0f);
  EXPECT_FLOAT_EQ(thirdX, 480.0f);
  for (const auto& tip : item->mTips) {
    EXPECT_FLOAT_EQ(tip->scaleX(), 0.85f);
    EXPECT_FLOAT_EQ(tip->alpha(), 0.0f);
  }
  // Step 5: the second bubble, at the third's place, with a tip of the row.
  const std::vector<std::string> tips1{"Hot today", "Almost there"};
  EXPECT_FLOAT_EQ(item->mTips[1]->x(), thirdX);
  // The row lists the tips 2 and 5, so index 0 is "Hot today" and index 1 "Almost there".
  EXPECT_EQ(Text(item->mTips[1].get(), "n1"), mirror.Range(0, 2) == 0 ? tips1[0] : tips1[1]);
  EXPECT_TRUE(item->mTips[1]->GetTransition("t0")->playing());

  // At the bubble's label "hook" the next step: the third bubble at the second's place.
  const float hook = item->mTips[1]->GetTransition("t0")->LabelTime("hook");
  // A bubble sets off the next one at its label, not at the end of its animation.
  const double at = Until([&] { return item->mCurAnimIndex != 5; });
  EXPECT_NEAR(at, hook, kFrame + 1e-4);
  EXPECT_EQ(item->mCurAnimIndex, 6);
  EXPECT_FLOAT_EQ(item->mTips[2]->x(), secondX);
  EXPECT_TRUE(item->mTips[2]->GetTransition("t0")->playing());
  Until([&] { return item->mCurAnimIndex == 0; });  // 7 goes back to 0
  EXPECT_FLOAT_EQ(item->mTips[1]->x(), thirdX);

  // The chain stops when the page hides.
  page->DoHide();
  const int step = item->mCurAnimIndex;
  // Four seconds of frames in which a chain still running would have moved the step on.
  Frame(240, kFrame);
  EXPECT_EQ(item->mCurAnimIndex, step);
  EXPECT_FALSE(item->animPlaying());
}

TEST_F(WorkingTest, WithoutTipsTheBubbleStaysEmptyAndTheChainGoesOn) {
  // This row names no tips, so there is nothing to draw from.
  Rows<Config::working>({R"(id: 1 title: "t1" describe1: "d1" time: 600 unlock_chapter: 0)"});
  Player().Job("jobCfgId: 1 leftTimes: 1 offWorkTime: 600");
  UIFormWorking* page = OpenPage();
  const auto item = page->mItems[0];
  // The first step is random here, so the test waits for any change instead of a certain number.
  const int step = item->mCurAnimIndex;
  Until([&] { return item->mCurAnimIndex != step; });
  for (const auto& tip : item->mTips) EXPECT_EQ(Text(tip.get(), "n1"), "");
}

TEST_F(WorkingTest, ACollectOpensTheRewardWindowOnlyWithRewardsAndLeavesTheRecord) {
  Connect();
  Player().Job("jobCfgId: 1 leftTimes: 1 offWorkTime: 0 isUnlocked: true");
  UIFormWorking* page = OpenPage();
  const auto item = page->mItems[0];
  // An answer without rewards opens no window, and the guide hears "2" as after a failed start.
  Answer<Msg::GetWorkingRewardA>("");
  ASSERT_TRUE(Tap(item.get(), "ReceiveBtn"));
  EXPECT_EQ(ProtocDecode("GetWorkingRewardR", SentHex<Msg::GetWorkingRewardR>()), "jobCfgId: 1\n");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(net, std::vector<std::string>{"2"});
  EXPECT_FALSE(Showing<WorkingRewardWindow>());

  Answer<Msg::GetWorkingRewardA>(
      "rewards { rewardType: 1 rewardParam2: 500 } rewards { rewardType: 2 rewardParam2: 8 isExtra: true }");
  ASSERT_TRUE(Tap(item.get(), "ReceiveBtn"));
  ASSERT_TRUE(UntilUnlocked());
  ASSERT_TRUE(Showing<WorkingRewardWindow>());
  const auto* window = WindowMgr::Instance().GetWindow<WorkingRewardWindow>();
  EXPECT_EQ(window->mWorkingData.Id, 1);
  ASSERT_EQ(window->mWorkingData.Rewards.size(), 2u);
  EXPECT_EQ(window->mWorkingData.Rewards[1].rewardparam2(), 8);
  // Opening the window leaves the job done and its starts as they were; it is the claim in the
  // window that frees the job.
  EXPECT_EQ(Job(1).State, 2);
  EXPECT_EQ(Job(1).LeftTimes, 1);

  // The window's claim frees the job and names it: the page's item follows; other ids do not
  // reach it.
  Job(1).State = 0;
  MainContainer::Instance().Bus().Publish(WorkingInfoChangeEvent{2});
  // The record is already free here but the item still shows it as done, because the event named
  // job 2 and not its own.
  EXPECT_EQ(StatePage(item), WorkingItem::kDone);
  MainContainer::Instance().Bus().Publish(WorkingInfoChangeEvent{1});
  EXPECT_EQ(StatePage(item), WorkingItem::kFree);
}

TEST_F(WorkingTest, TheShownPageHidesTheLobbyAndHidesItselfForAnotherFullScreen) {
  std::vector<std::string> hides;
  // The connection is declared after `hides`, which its callback fills, so it ends before the
  // vector does.
  const auto sub = MainContainer::Instance().Bus().Subscribe<HidePageAndBottomEvent>([&](HidePageAndBottomEvent& e) {
    hides.push_back(std::string(e.needHide ? "hide" : "show") + (e.hideTop ? " top" : ""));
  });
  Player().Job("jobCfgId: 1 leftTimes: 1 offWorkTime: 600 isUnlocked: true");
  UIFormWorking* page = OpenPage();
  // Showing the page sends one request to hide the lobby without its top bar. The page listens to
  // that same event once shown, yet its own request does not hide it.
  EXPECT_EQ(hides, std::vector<std::string>{"hide"});
  EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const auto& l) { return l.text == "UIFormWorking OnShow"; }));

  ui::ScrollPane* pane = page->mList->scrollPane();
  ASSERT_NE(pane, nullptr);
  // While the guide is up the list cannot be dragged; it can again when the guide goes.
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{true});
  EXPECT_FALSE(pane->touchEffect());
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{false});
  EXPECT_TRUE(pane->touchEffect());

  // Another screen's full-screen hides the page; its step and the two subscriptions end.
  const auto item = page->mItems[0];
  MainContainer::Instance().Bus().Publish(HidePageAndBottomEvent{true, false});
  EXPECT_FALSE(page->com()->visible());
  EXPECT_FALSE(item->animPlaying());
  // Would switch dragging off if the hidden page still listened, so an unchanged pane shows that
  // the subscription has ended.
  MainContainer::Instance().Bus().Publish(ShowGuideEvent{true});
  EXPECT_TRUE(pane->touchEffect());
  // The job's 600 s run out, but the hidden page no longer steps its items, so this one still
  // shows it as working.
  Clock(600);
  Frame();
  EXPECT_EQ(StatePage(item), WorkingItem::kWorking);

  // A page made again replaces the earlier one, which hides and goes.
  hides.clear();
  UIFormWorking* again = OpenPage();
  EXPECT_TRUE(item->isDisposed());
  EXPECT_EQ(UIFormMgr::Instance().GetUIForm<UIFormWorking>(), again);
  // The "show" comes from the earlier page as it goes, the "hide" from the new one. In the other
  // order the lobby would end up shown beneath the new page.
  EXPECT_EQ(hides, (std::vector<std::string>{"show", "hide"}));
  // The return button hides the page.
  hides.clear();
  ASSERT_TRUE(Tap(again->com(), "ReturnBtn"));
  EXPECT_FALSE(again->isShowing());
  EXPECT_EQ(hides, std::vector<std::string>{"show"});
  EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const auto& l) { return l.text == "UIFormWorking OnHide"; }));
}

}  // namespace
}  // namespace XGame::testing

namespace XGame::testing {
namespace {

TEST_F(WorkingTest, TheGuideFindsTheFirstJobsButtonsAndProgressOnTheLivePage) {
  // The start-up's bindings in place of the kit's recorders.
  UiNeighbours::UnbindAll();
  // From here on the hooks look up the live page, so they depend on whether one exists.
  InstallUiHooks();
  // Without a page the hooks give null instead of failing.
  EXPECT_EQ(UiNeighbours::workingBtn(true), nullptr);  // no page yet
  EXPECT_EQ(UiNeighbours::workingProgress(), nullptr);
  Player().Job("jobCfgId: 1 leftTimes: 1 offWorkTime: -1 isUnlocked: true");
  UIFormWorking* page = OpenPage();
  ASSERT_FALSE(page->mItems.empty());
  const auto& first = page->mItems.front();
  EXPECT_EQ(UiNeighbours::workingBtn(true), first->GetChild("BeginBtn"));
  EXPECT_EQ(UiNeighbours::workingBtn(false), first->GetChild("ReceiveBtn"));
  EXPECT_EQ(UiNeighbours::workingProgress(), first->GetChild("n7"));
  // The comparisons above would also hold if both sides were null; this one makes sure that a
  // button was really found.
  EXPECT_NE(UiNeighbours::workingBtn(true), nullptr);
  EXPECT_FALSE(log.Contains("UIFormWorking.GetWorking"));  // never an unbound slot
}

TEST_F(WorkingTest, TheMenusWorkAndIdleButtonsOpenTheRealPageAndWindowByName) {
  Package("Menu");
  Player().Job("jobCfgId: 1 leftTimes: 1 offWorkTime: -1 isUnlocked: true");
  // The start-up's bindings in place of the kit's recorders.
  UiNeighbours::UnbindAll();
  // After this, pages and windows are made from their names, as the menu asks for them.
  InstallUiHooks();
  UIFormBase* page = UiNeighbours::addPage("UIFormWorking", "Working", "WorkingUI", root());
  ASSERT_NE(page, nullptr);
  // The page made by name is the one the form manager finds by type, not a second one.
  EXPECT_EQ(page, UIFormMgr::Instance().GetUIForm<UIFormWorking>());
  EXPECT_EQ(UIFormMgr::Instance().GetUIForm<UIFormWorking>()->mItems.size(), 1u);
  UiNeighbours::showWindow("OnHookWindow", {});
  EXPECT_TRUE(Showing<OnHookWindow>());
  // A name that has no page bound to it gives null, which the caller has to expect.
  EXPECT_EQ(UiNeighbours::addPage("UIFormActive", "Active", "ActiveUI", root()), nullptr);
}

}  // namespace
}  // namespace XGame::testing
