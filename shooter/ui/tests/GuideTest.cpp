#include "shooter/ui/lobby/GuideMgr.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/core/data/Events.h"
#include "shooter/ui/framework/PromptWindow.h"
#include "shooter/ui/lobby/MainGuideWindow.h"
#include "shooter/ui/lobby/NewLeaderGuideMgr.h"
#include "shooter/ui/lobby/UIFormMenu.h"
#include "shooter/ui/tests/LobbyTestSupport.h"

namespace XGame::testing {
namespace {

class GuideTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    GuidePages();
    user->hasUnlockSys = {1, 2, 3, 4, 18};  // the pages and working
    user->nextFreeSuperEquipmentPackTime = ServerTime::Now();  // the free equipment pack is due
    user->nextGiftTime = ServerTime::Now();                     // and the free gem
    std::vector<std::pair<std::string, std::string>> texts{
        {"guide_chicken_lv_up", "Level this one"}, {"prompt", "Notice"}, {"open_notice_tips", "Turn on notices "},
        {"notify_tips_btn_text1", "Later"}, {"notify_tips_btn_text2", "Turn on"}, {"ok", "OK"}, {"cancel", "Cancel"}};
    for (int i = 1; i <= 35; ++i) texts.emplace_back("guide_tips" + std::to_string(i), "Step " + std::to_string(i));
    for (int i = 1; i <= 5; ++i) {
      texts.emplace_back("new_leader_guide_text" + std::to_string(i), "Captain " + std::to_string(i));
    }
    MoreTexts(texts);
    Guide();
    Rows<Config::homegift>({"id: 1 num: 50 cd: 60 type: 1"});  // the free gem can be taken
    Rows<Config::roles_quality>({"quality: 1 max_level: 10 need_card: [0, 5, 10, 15] need_gold: [0, 100, 200, 300]"});
    Rows<Config::quest>({"id: 1 contition: [3, 6]"});
    Player().Gold(1000);
    Record<ToNextPopEnvent>("next");
    lobby = Lobby();
    ASSERT_TRUE(QueueEnded(lobby));
    // The menu's quest and activity buttons show (their systems are out of reach here).
    SetPage(Child(MenuCom(), "BtnsPanel"), "show_quest", 1);
    SetPage(Child(MenuCom(), "BtnsPanel"), "show_active", 0);
    events.clear();
  }

  // The guide table: steps 1 to 34, active, without voice; `rows` replace or add rows by id
  // (an empty text leaves the row out).
  void Guide(const std::map<int, std::string>& rows = {}) {
    std::vector<std::string> records;
    for (int i = 1; i <= 34; ++i) {
      const auto it = rows.find(i);
      if (it == rows.end()) {
        records.push_back("id: " + std::to_string(i) + " active: 1 voice: \"null\"");
      } else if (!it->second.empty()) {
        records.push_back(it->second);
      }
    }
    for (const auto& [id, row] : rows) {
      if (id > 34) records.push_back(row);
    }
    Rows<Config::guide>(records);
  }

  ui::Component* MenuCom() { return UIFormMgr::Instance().GetUIForm<UIFormMenu>()->com(); }
  static void SetPage(ui::Node* node, const char* controller, int page) {
    auto* component = dynamic_cast<ui::Component*>(node);
    ASSERT_TRUE(component && component->GetController(controller)) << controller;
    component->GetController(controller)->SetSelectedIndex(page);
  }
  LobbyChickPage* Chicks() { return Form<LobbyChickPage>(); }
  LobbyShopPage* Shop() { return Form<LobbyShopPage>(); }
  LobbyCaptainPage* Captains() { return Form<LobbyCaptainPage>(); }
  LobbyTalentPage* Talents() { return Form<LobbyTalentPage>(); }

  // --- The overlay
  MainGuideWindow* Overlay() {
    auto* window = WindowMgr::Instance().GetWindow<MainGuideWindow>();
    return window && window->isShowing() ? window : nullptr;
  }
  void HideOverlay() {
    if (MainGuideWindow* window = Overlay()) window->Hide();
  }
  // The text of the step on screen with its bubble out and the UI free; "none" without one.
  std::string OnScreen() {
    MainGuideWindow* window = Overlay();
    if (!window || !window->mTextWindow->visible() || !root()->touchable() || root()->modalWaiting()) return "none";
    return window->data()->des;
  }
  // Frames until a step is on screen (its text), for at most ten seconds of engine time.
  std::string Shown() {
    for (int i = 0; i < 300; ++i) {
      const std::string step = OnScreen();
      if (step != "none") return step;
      Frame();
    }
    return "none";
  }
  ui::Node* Target() {
    MainGuideWindow* window = Overlay();
    return window && window->data() ? window->data()->target.get() : nullptr;
  }
  bool Press() { return Tap(Target()); }
  // Taps the overlay itself: a tap anywhere.
  bool TapAnywhere() { return Overlay() && Tap(Overlay()->contentPane()); }

  void Begin(int g) {
    user->guideIndex = g;
    GuideMgr::BeginGuide();
  }
  // Step `last` + 1 prepared and shown from the state that `set` gives (no earlier step).
  void ShowAfter(int last, const std::function<void()>& set = {}) {
    for (const auto& routine : routines) routine.Stop();
    routines.clear();
    HideOverlay();
    GuideMgr::ResetForTesting();
    GuideMgr::mCurIndex = last;
    if (set) set();
    routines.push_back(engine::StartRoutine(GuideMgr::CheckAsync()));
  }
  void Signal(int state, ui::NodePtr target = nullptr) {
    MainContainer::Instance().Bus().Publish(NetMsgEvent{state, std::move(target)});
  }
  // A control of another screen's window on the root, for a page signal.
  ui::NodePtr Control(const std::string& name, float x = 275, float y = 500) {
    auto control = ui::Package::CreateObject("GuideStandIns", "StandInBtn");
    control->SetName(name);
    control->SetXY(x, y);
    root()->AddChild(control);
    return control;
  }
  std::string PromptText() {
    auto* prompt = WindowMgr::Instance().GetWindow<PromptWindow>();
    return prompt && prompt->isShowing() ? Text(prompt->contentPane(), "content") : "none";
  }
  void TearDown() override {
    for (const auto& routine : routines) routine.Stop();
    LobbyFixture::TearDown();
  }

  MainUIMgr* lobby = nullptr;
  std::vector<engine::RoutineHandle> routines;
};

std::string StepText(int i) { return "Step " + std::to_string(i); }

// --- Start and resume

TEST_F(GuideTest, ASavedStepReplaysItsSegmentFromTheStartWithoutReports) {
  // The last finished step the guide resumes from, for each saved step 0 to 40.
  const int resumed[41] = {1,  1,  2,  2,  2,  2,  2,  2,  2,  9,  9,  9,  9,  13, 13, 13, 13, 13, 18, 18, 18,
                           18, 18, 23, 23, 26, 26, 26, 26, 26, 26, 26, 32, 32, 34, 35, 36, 37, 38, 39, 40};
  for (int g = 0; g <= 40; ++g) {
    SCOPED_TRACE(g);
    HideOverlay();
    GuideMgr::ResetForTesting();
    events.clear();
    Begin(g);
    EXPECT_EQ(GuideMgr::mJumpToLvUp, g == 5);
    EXPECT_EQ(GuideMgr::mNeedJump, g == 21 || g == 31);
    EXPECT_EQ(GuideMgr::mCurIndex, resumed[g]);
    if (g == 25) {
      // The quest segment is closed by reporting its last step.
      EXPECT_EQ(user->guideIndex, 26);
      EXPECT_EQ(PromptText(), "Turn on notices 2");
      EXPECT_EQ(Overlay(), nullptr);
      continue;
    }
    if (resumed[g] < GuideMgr::kLastStep) {
      EXPECT_EQ(Shown(), StepText(resumed[g] + 1));
      EXPECT_TRUE(events.empty());
    } else {
      // No row past the last: the guide is over and the start-up queue goes on.
      EXPECT_EQ(Overlay(), nullptr);
      EXPECT_EQ(events, std::vector<std::string>{"next"});
    }
    EXPECT_EQ(user->guideIndex, g);
  }
  // A fresh player: step 2 points at the battle button.
  HideOverlay();
  Begin(0);
  EXPECT_EQ(Shown(), "Step 2");
  EXPECT_EQ(Target(), Child(MenuCom(), "BattleBtn"));
}

TEST_F(GuideTest, ABusyWorkingSlotAnEquippedItemOrAPendingPackChangeWhereTheGuideResumes) {
  // The super equipment pack not free yet: the equipment segment resumes at step 16.
  user->nextFreeSuperEquipmentPackTime = ServerTime::FromNow(600);
  for (int g = 13; g <= 17; ++g) {
    SCOPED_TRACE(g);
    HideOverlay();
    Begin(g);
    EXPECT_EQ(GuideMgr::mCurIndex, 15);
    EXPECT_TRUE(GuideMgr::mNeedJump);
    EXPECT_EQ(Shown(), "Step 16");
  }
  // An item already equipped: step 18 is reported, the segment ends with its promotion check.
  Player().Equipment("id: 77 cfgId: 1 isAdPromotion: true");
  user->curEquipment = {0, 77, 0, 0};
  for (int g = 13; g <= 17; ++g) {
    SCOPED_TRACE(g);
    HideOverlay();
    calls.clear();
    Begin(g);
    Frame();
    EXPECT_EQ(user->guideIndex, 18);
    EXPECT_EQ(OnScreen(), "none");
    EXPECT_EQ(calls, std::vector<std::string>{"window EquipmentAdPromotionWindow 77"});
  }
  // Working slot 1 busy at 23, 27 or 31: step 32 is reported and the working segment ends.
  Player().Job("jobCfgId: 1 offWorkTime: 30 isUnlocked: true");
  for (int g : {23, 27, 31}) {
    SCOPED_TRACE(g);
    HideOverlay();
    Begin(g);
    Frame();
    EXPECT_EQ(user->guideIndex, 32);
    EXPECT_EQ(PromptText(), "Turn on notices 1");
    EXPECT_EQ(OnScreen(), "none");
    WindowMgr::Instance().GetWindow<PromptWindow>()->Hide();
    RealSeconds(0.5);
  }
  Begin(26);  // not a resume point of the working rule
  EXPECT_EQ(Shown(), "Step 27");
}

TEST_F(GuideTest, TheLobbyStartsTheGuideAndAPressInTheReplayReportsNothingUntilTheSavedStep) {
  Guide({{10, "id: 10 active: 1 voice: \"guide_10\""}});
  Player().Set(&UserDataModel::chickenPackKey, 1);
  Connect();
  Answer<Msg::FinishGuideA>("");
  Begin(11);
  // Step 10 shows at once, without a shrinking hole, and plays its voice.
  ASSERT_EQ(OnScreen(), "Step 10");
  EXPECT_EQ(Target(), Child(Bottom(lobby), "Btn1"));
  EXPECT_EQ(Overlay()->mMask->width(), Target()->width() + 20);
  EXPECT_EQ(voices, std::vector<std::string>{"guide_10"});
  ASSERT_TRUE(Press());
  EXPECT_EQ(GuideMgr::mCurIndex, 10);
  EXPECT_TRUE(GuideMgr::mNeedWait);
  EXPECT_EQ(GuideMgr::mWaitResult, 0);
  EXPECT_FALSE(root()->modalWaiting());  // replayed: not reported
  // Step 11 after the page view settled on the shop.
  EXPECT_EQ(Shown(), "Step 11");
  EXPECT_EQ(Target(), Child(Shop()->com(), "ChickenItem.Btn"));
  // The press handler left the tab: another click on it finishes nothing (no finger reaches
  // it: outside the hole the mask takes the touch).
  EXPECT_FALSE(Reaches(Bottom(lobby), "Btn1"));
  ASSERT_TRUE(ui::Stage::Instance().Tap(Child(Bottom(lobby), "Btn1")));  // the click made past the mask
  EXPECT_EQ(GuideMgr::mCurIndex, 10);
  EXPECT_EQ(OnScreen(), "Step 11");
  ASSERT_TRUE(Press());
  EXPECT_EQ(user->guideIndex, 11);
  // Step 12 waits for the pack-opening window to close, however long that takes.
  RealSeconds(3);
  EXPECT_EQ(OnScreen(), "none");
  Shop()->Signal(1);
  EXPECT_EQ(Shown(), "Step 12");
  EXPECT_EQ(Target(), Child(Shop()->com(), "n22.n15"));
  // Past the saved step: reported under the waiting indicator.
  ASSERT_TRUE(Press());
  EXPECT_TRUE(root()->modalWaiting());
  EXPECT_EQ(Sent<Msg::FinishGuideR>().guideindex(), 12);
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(OnScreen(), "none");
  Shop()->Signal(1);  // the free gem came
  EXPECT_EQ(Shown(), "Step 13");
  EXPECT_EQ(Target(), nullptr);
  ASSERT_TRUE(TapAnywhere());
  EXPECT_EQ(Sent<Msg::FinishGuideR>().guideindex(), 13);
  ASSERT_TRUE(UntilUnlocked());
  // The segment's end: the overlay gone, the start-up queue left alone, nothing heard.
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_TRUE(events.empty());
  Shop()->Signal(3);
  Shop()->Signal(1);
  ASSERT_TRUE(Tap(Bottom(lobby), "Btn1"));
  Frame();
  EXPECT_EQ(GuideMgr::mCurIndex, 13);
  EXPECT_EQ(GuideMgr::mWaitResult, 1);
  EXPECT_EQ(OnScreen(), "none");
  EXPECT_EQ(voices, std::vector<std::string>{"guide_10"});  // the steps with voice "null" played none
}

TEST_F(GuideTest, AFinishedStepWaitsForAnOutcomeOnlyAfterTheStepsThatHaveOne) {
  Rows<Config::guide>({"id: 100 active: 1"});  // no next step: the finishing alone
  ExpectError("GuideMgr: the guide table has no row");
  const std::set<int> w0{3, 5, 6, 8, 10, 11, 12, 14, 15, 16, 17, 19, 20, 21, 23, 24, 25, 26, 28, 30};
  const std::set<int> ends{9, 13, 18, 23, 26, 32};
  for (int n = 1; n <= GuideMgr::kLastStep; ++n) {
    SCOPED_TRACE(n);
    GuideMgr::ResetForTesting();
    events.clear();
    GuideMgr::mCurIndex = n - 1;
    GuideMgr::mWaitResult = 5;
    const engine::RoutineHandle run = engine::StartRoutine(GuideMgr::ToNextAsync(false));
    EXPECT_EQ(GuideMgr::mCurIndex, n);
    EXPECT_TRUE(GuideMgr::mNeedWait);
    EXPECT_EQ(GuideMgr::mWaitResult, w0.count(n) ? 0 : 1);
    // Unreported, 27 and 33 go on one frame later; a segment end is quiet.
    EXPECT_EQ(run.IsRunning(), n == 27 || n == 33);
    Frame();
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(events.size(), ends.count(n) ? 0u : 1u);
    EXPECT_EQ(user->guideIndex, 100);
  }
}

// --- The segments

TEST_F(GuideTest, TheChickSegmentUnlocksThenLevelsTheChickAndAFailureEndsTheGuide) {
  Player().Chick("cfgId: 3 lv: 0 piceCnt: 5 quality: 1 owned: true");
  Begin(2);
  ASSERT_EQ(OnScreen(), "Step 3");
  EXPECT_EQ(Target(), Child(Bottom(lobby), "Btn2"));
  ASSERT_TRUE(Press());
  EXPECT_EQ(user->guideIndex, 3);
  // The row of the chick to unlock, scrolled into view.
  EXPECT_EQ(Shown(), "Step 4");
  auto* list = dynamic_cast<ui::List*>(Child(Chicks()->com(), "List"));
  EXPECT_EQ(Target(), Child(dynamic_cast<ui::Component*>(list->GetChildAt(2).get()), "n27"));
  EXPECT_EQ(GuideMgr::mCurChickId, 3);
  ASSERT_TRUE(Press());
  EXPECT_EQ(Shown(), "Step 5");
  EXPECT_EQ(Target(), Child(Chicks()->com(), "UnLockBtn"));
  ASSERT_TRUE(Press());
  // Step 6 waits for the unlock: started (0), then done (1).
  Chicks()->Signal(0);
  Frame(3);
  EXPECT_EQ(OnScreen(), "none");
  Player().Chick("cfgId: 3 lv: 1 piceCnt: 10 quality: 1 owned: true");
  Chicks()->Signal(1);
  EXPECT_EQ(Shown(), "Step 6");
  EXPECT_EQ(Target(), Child(Chicks()->com(), "LvUpBtn"));
  ASSERT_TRUE(Press());
  EXPECT_EQ(user->guideIndex, 6);
  // The level-up failed: the guide ends and the start-up queue goes on.
  Chicks()->Signal(2);
  Frame();
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(events, std::vector<std::string>{"next"});
  EXPECT_EQ(user->guideIndex, 6);
}

TEST_F(GuideTest, TheChickStepTakesTheChickToUnlockElseTheOneToLevelElseGoesBackToTheMenu) {
  struct Case {
    const char* chick;
    std::string text;
    int row;  // -1: no chick step, the menu button
    bool levelUp;
    std::string after;
  };
  for (const Case& c : {Case{"cfgId: 3 lv: 0 piceCnt: 5 quality: 1 owned: true", "Step 4", 2, false, "Step 5"},
                        Case{"cfgId: 5 lv: 1 piceCnt: 10 quality: 1 owned: true", "Level this one", 4, true, "Step 6"},
                        Case{"cfgId: 2 lv: 1 piceCnt: 0 quality: 1 owned: true", "Step 9", -1, false, ""}}) {
    SCOPED_TRACE(c.chick);
    GameData::AllMember().clear();
    Player().Chick(c.chick);
    HideOverlay();
    GuideMgr::ResetForTesting();
    Begin(2);
    ASSERT_EQ(OnScreen(), "Step 3");
    ASSERT_TRUE(Press());
    EXPECT_EQ(Shown(), c.text);
    EXPECT_EQ(GuideMgr::mJumpToLvUp, c.levelUp);
    if (c.row < 0) {
      EXPECT_EQ(Target(), Child(Bottom(lobby), "Btn3"));
      continue;
    }
    auto* list = dynamic_cast<ui::List*>(Child(Chicks()->com(), "List"));
    EXPECT_EQ(Target(), Child(dynamic_cast<ui::Component*>(list->GetChildAt(c.row).get()), "n27"));
    // Levelling up: the unlock step is passed over.
    ASSERT_TRUE(Press());
    EXPECT_EQ(Shown(), c.after);
  }
}

TEST_F(GuideTest, TheEquipmentSegmentBringsThePackIntoViewAndEndsWithTheEquipAndItsPromotion) {
  Player().Equipment("id: 77 cfgId: 1 isAdPromotion: true");
  Begin(14);
  EXPECT_EQ(Shown(), "Step 14");
  ASSERT_TRUE(Press());
  EXPECT_EQ(user->guideIndex, 14);  // replayed
  EXPECT_EQ(Shown(), "Step 15");
  EXPECT_EQ(Shop()->com()->scrollPane()->containerOffset().y, -1056.0f);
  EXPECT_EQ(Target(), Child(Shop()->com(), "SuperEquipmentItem.Btn"));
  ASSERT_TRUE(Press());
  EXPECT_EQ(user->guideIndex, 15);
  Shop()->Signal(1);  // the pack-opening window closed
  EXPECT_EQ(Shown(), "Step 16");
  EXPECT_EQ(Target(), Child(Bottom(lobby), "Btn4"));
  ASSERT_TRUE(Press());
  EXPECT_EQ(Shown(), "Step 17");
  EXPECT_EQ(Target(), Captains()->FirstItem("main.List1", "n0").get());
  ASSERT_TRUE(Press());
  EXPECT_EQ(user->guideIndex, 17);
  // The equipment window: ready with its equip button (1), then equipped (3).
  const ui::NodePtr equip = Control("EquipBtn");
  Signal(1, equip);
  EXPECT_EQ(Shown(), "Step 18");
  EXPECT_EQ(Target(), equip.get());
  calls.clear();
  Signal(3);
  Frame();
  EXPECT_EQ(user->guideIndex, 18);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(calls, std::vector<std::string>{"window EquipmentAdPromotionWindow 77"});
  EXPECT_TRUE(events.empty());
}

TEST_F(GuideTest, TheTalentSegmentSettlesAtMostTwoSecondsAndPointsAtTheLevelledItem) {
  SetPage(Child(Talents()->com(), "Btn"), "dot", 1);  // something to level
  Begin(19);
  // Nothing scrolls: the settle wait gives up after 2 s, holding the UI until then.
  RealSeconds(1.8);
  EXPECT_FALSE(root()->touchable());
  EXPECT_EQ(Overlay(), nullptr);
  RealSeconds(0.3);
  EXPECT_NE(Overlay(), nullptr);
  EXPECT_EQ(Shown(), "Step 19");
  ASSERT_TRUE(Press());
  EXPECT_EQ(Shown(), "Step 20");
  EXPECT_EQ(Target(), Child(Talents()->com(), "Btn"));
  ASSERT_TRUE(Press());
  EXPECT_EQ(user->guideIndex, 20);
  Talents()->Signal(1, "Btn");
  EXPECT_EQ(Shown(), "Step 21");
  ASSERT_TRUE(Press());
  Talents()->Signal(1, "Btn");
  // Step 22: the levelled item, without a hand, finished by a tap anywhere.
  EXPECT_EQ(Shown(), "Step 22");
  EXPECT_EQ(Target(), Child(Talents()->com(), "Btn"));
  EXPECT_FALSE(Overlay()->mHand->visible());
  ASSERT_TRUE(TapAnywhere());
  EXPECT_EQ(user->guideIndex, 22);
  EXPECT_EQ(Shown(), "Step 23");
  EXPECT_EQ(Target(), Child(Bottom(lobby), "Btn3"));
  ASSERT_TRUE(Press());
  EXPECT_EQ(user->guideIndex, 23);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_TRUE(events.empty());
}

TEST_F(GuideTest, TheQuestSegmentUsesTheSecondBubbleAndEndsWithTheNoticePrompt) {
  Player().DailyQuests("questInfos { cfgId: 1 progress: 3 lv: 0 }");
  Begin(23);
  EXPECT_EQ(Shown(), "Step 24");
  EXPECT_EQ(Target(), Child(MenuCom(), "BtnsPanel.QuestBtn"));
  EXPECT_EQ(Page(Overlay()->mTextWindow.get(), "", "type"), 1);
  ASSERT_TRUE(Press());
  const ui::NodePtr task = Control("n5");
  Signal(1, task);  // the quest window's first complete task
  EXPECT_EQ(Shown(), "Step 25");
  EXPECT_EQ(Target(), task.get());
  EXPECT_EQ(Page(Overlay()->mTextWindow.get(), "", "type"), 1);
  Signal(3);  // its reward request started
  Frame();
  EXPECT_EQ(user->guideIndex, 25);
  Signal(1);  // after the reward animation
  EXPECT_EQ(Shown(), "Step 26");
  EXPECT_FALSE(Overlay()->mHand->visible());
  ASSERT_TRUE(TapAnywhere());
  Frame();
  EXPECT_EQ(user->guideIndex, 26);
  EXPECT_EQ(PromptText(), "Turn on notices 2");
  EXPECT_TRUE(events.empty());
}

TEST_F(GuideTest, TheWorkingSegmentFollowsTheWorkAndItsRewardAndEndsWithTheNoticePrompt) {
  Player().Job("jobCfgId: 1 offWorkTime: -1 isUnlocked: true");
  Begin(26);
  EXPECT_EQ(Shown(), "Step 27");
  EXPECT_EQ(Target(), Child(MenuCom(), "BtnsPanel.WorkBtn"));
  ASSERT_TRUE(Press());
  auto* working = Form<LobbyWorkingPage>();  // what the work button opened
  ASSERT_NE(working, nullptr);
  EXPECT_EQ(Shown(), "Step 28");
  EXPECT_EQ(Target(), working->FirstItem("List", "BeginBtn").get());
  ASSERT_TRUE(Press());
  working->Signal(1);  // the work started
  EXPECT_EQ(Shown(), "Step 29");
  EXPECT_EQ(Target(), working->FirstItem("List", "n7").get());
  EXPECT_FALSE(Overlay()->mHand->visible());
  working->Signal(3);  // the work is done
  EXPECT_EQ(Shown(), "Step 30");
  EXPECT_EQ(user->guideIndex, 29);
  EXPECT_EQ(Target(), working->FirstItem("List", "ReceiveBtn").get());
  ASSERT_TRUE(Press());
  const ui::NodePtr reward = Control("Btn");
  Signal(1, reward);  // the reward window's button
  EXPECT_EQ(Shown(), "Step 31");
  EXPECT_EQ(Target(), reward.get());
  Signal(3);  // it closed
  EXPECT_EQ(Shown(), "Step 32");
  EXPECT_EQ(user->guideIndex, 31);
  ASSERT_TRUE(Press());
  Frame();
  EXPECT_EQ(user->guideIndex, 32);
  EXPECT_EQ(PromptText(), "Turn on notices 1");
  EXPECT_TRUE(events.empty());
}

TEST_F(GuideTest, TheLastStepStartsTheActivityBattleAndTheGuideEndsWithoutARow35) {
  Begin(32);
  EXPECT_EQ(Shown(), "Step 33");
  ASSERT_TRUE(Press());
  auto* active = Form<LobbyActivePage>();  // what the activity button opened
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(Shown(), "Step 34");
  EXPECT_TRUE(ModelHelper::ActiveBattleByGuide);
  EXPECT_EQ(Target(), active->FirstItem("List", "Btn").get());
  ASSERT_TRUE(Press());
  Frame();
  EXPECT_EQ(user->guideIndex, 34);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(events, std::vector<std::string>{"next"});
}

// --- Rules, signals, waits

TEST_F(GuideTest, TheStepRulesSkipOrJumpByWhatThePlayerHas) {
  OpenFullPage<LobbyWorkingPage>("WorkingUI");
  auto* talentButton = dynamic_cast<ui::Component*>(Child(Talents()->com(), "Btn"));
  struct Case {
    const char* rule;
    int last;
    std::function<void()> set;
    std::string shown;  // "none": ended with a report
    bool needJump;
    int reported;  // the saved step afterwards
  };
  const auto job = [this](const char* offWork) {
    return [this, offWork] { Player().Job(std::string("jobCfgId: 1 isUnlocked: true offWorkTime: ") + offWork); };
  };
  const std::vector<Case> cases{
      {"28 after a skip", 27, [] { GuideMgr::mNeedJump = true; }, "Step 32", true, 100},
      {"28 working, 4 s left", 27, job("4"), "none", false, 32},
      {"28 working, 3 s left", 27, job("3"), "Step 29", true, 100},
      {"28 working, 1 s left", 27, job("1"), "Step 29", true, 100},
      {"28 work done", 27, job("0"), "Step 30", true, 100},
      {"28 working, time up", 27,
       [this] {
         Player().Job("jobCfgId: 1 offWorkTime: 1");
         Clock(2);
       },
       "Step 30", true, 100},
      {"11 without a chick pack key", 10, [] {}, "Step 12", true, 100},
      {"25 without a complete quest", 24, [] { GuideMgr::mNeedJump = true; }, "Step 26", true, 100},
      {"12 with the gem not due", 11,
       [this] {
         user->nextGiftTime = ServerTime::FromNow(60);
         GuideMgr::mNeedJump = true;
       },
       "Step 13", true, 100},
      {"20 on the other talent page", 19, [this] { SetPage(Talents()->com(), "state", 1); }, "Step 23", false, 100},
      {"21 with nothing to level", 20, [talentButton] { talentButton->GetController("dot")->SetSelectedIndex(0); },
       "Step 23", false, 100},
      {"22 after a skip", 21, [talentButton] {
         talentButton->GetController("dot")->SetSelectedIndex(1);
         GuideMgr::mNeedJump = true;
       },
       "Step 23", true, 100},
      {"21 with something to level", 20, [talentButton] { talentButton->GetController("dot")->SetSelectedIndex(1); },
       "Step 21", false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    GameData::AllWorkingInfo().clear();
    SetPage(Talents()->com(), "state", 0);
    user->nextGiftTime = ServerTime::Now();  // the free gem due
    user->guideIndex = 100;
    ShowAfter(c.last, c.set);
    if (c.shown == "none") {
      Frame();
      EXPECT_EQ(OnScreen(), "none");
    } else {
      EXPECT_EQ(Shown(), c.shown);
    }
    EXPECT_EQ(GuideMgr::mNeedJump, c.needJump);
    EXPECT_EQ(user->guideIndex, c.reported);
  }
}

TEST_F(GuideTest, AStepCompletedByItsPageReportsOnlyWhereThePageCompletesIt) {
  for (int last : {16, 17, 18, 23, 24, 25, 27, 28, 29, 30, 31}) {
    SCOPED_TRACE(last);
    HideOverlay();
    GuideMgr::ResetForTesting();
    GuideMgr::mCurIndex = last;
    user->guideIndex = 100;
    NetMsgEvent done{3, nullptr};
    GuideMgr::WaitNetMsg(done);
    Frame();
    const bool completes = last == 17 || last == 24 || last == 28 || last == 30;
    EXPECT_EQ(user->guideIndex, completes ? last + 1 : 100);
  }
  // Any other state is the outcome and the control of the wait.
  const ui::NodePtr control = Control("Any");
  for (int state : {1, 0, 2}) {
    NetMsgEvent e{state, state == 1 ? control : nullptr};
    GuideMgr::WaitNetMsg(e);
    EXPECT_EQ(GuideMgr::mWaitResult, state);
    EXPECT_EQ(GuideMgr::mTarget, e.target);
  }

  // A tap step does nothing while the outcome is still awaited.
  ShowAfter(12, [] { GuideMgr::mWaitResult = 0; });
  ASSERT_EQ(Shown(), "Step 13");
  ASSERT_TRUE(TapAnywhere());
  Frame();
  EXPECT_EQ(GuideMgr::mCurIndex, 12);
  EXPECT_EQ(OnScreen(), "Step 13");
  NetMsgEvent gem{1, nullptr};
  GuideMgr::WaitNetMsg(gem);
  ASSERT_TRUE(TapAnywhere());
  Frame();
  EXPECT_EQ(GuideMgr::mCurIndex, 13);
  EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(GuideTest, AStepWaitsForTheReconnectAndAFailedPageActionEndsTheGuide) {
  client->WaitReconnect = true;
  Begin(2);
  RealSeconds(1);
  EXPECT_EQ(Overlay(), nullptr);
  client->WaitReconnect = false;
  EXPECT_EQ(Shown(), "Step 3");

  // A failure only ends the guide after a finished step (mNeedWait).
  ShowAfter(8, [] {
    GuideMgr::mWaitResult = 2;
    GuideMgr::mNeedWait = false;
  });
  EXPECT_EQ(Shown(), "Step 9");
  EXPECT_TRUE(events.empty());
  ShowAfter(8, [] {
    GuideMgr::mWaitResult = 2;
    GuideMgr::mNeedWait = true;
  });
  Frame();
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(events, std::vector<std::string>{"next"});
}

TEST_F(GuideTest, WrongGuideDataOrAGoneControlEndsOrDegradesTheStepWithOneLine) {
  const auto logged = [this](const std::string& fragment) {
    return std::count_if(log.lines.begin(), log.lines.end(),
                         [&](const auto& line) { return line.text.find(fragment) != std::string::npos; });
  };
  // A gap in the table: the guide ends where the row is missing.
  Guide({{10, ""}});
  ExpectError("GuideMgr: the guide table has no row 10");
  Begin(11);
  Frame();
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(events, std::vector<std::string>{"next"});
  EXPECT_EQ(logged("the guide table has no row 10"), 1);
  // A row past the last step.
  Guide({{35, "id: 35 active: 1"}});
  ExpectError("guide row 35 is no step");
  events.clear();
  Begin(34);
  Frame();
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(events, std::vector<std::string>{"next"});
  EXPECT_EQ(logged("guide row 35 is no step"), 1);
  // An inactive row is finished without a report.
  Guide({{33, "id: 33 active: 0"}});
  Begin(32);
  EXPECT_EQ(Shown(), "Step 34");
  EXPECT_EQ(user->guideIndex, 32);

  // A signalled control that is gone: the step shows without a hole.
  ui::NodePtr gone = Control("EquipBtn");
  gone->Dispose();
  ShowAfter(17, [] { GuideMgr::mNeedWait = true; });
  NetMsgEvent ready{1, gone};
  GuideMgr::WaitNetMsg(ready);
  EXPECT_EQ(Shown(), "Step 18");
  EXPECT_EQ(Target(), nullptr);
  EXPECT_FALSE(Overlay()->mMask->visible());
  EXPECT_EQ(logged("the control signalled for step 18 is gone"), 1);
  // One far outside the screen: the hole is there, the bubble above it.
  const ui::NodePtr far = Control("Far", 2000, 3000);
  ShowAfter(30, [] { GuideMgr::mNeedWait = true; });
  NetMsgEvent there{1, far};
  GuideMgr::WaitNetMsg(there);
  EXPECT_EQ(Shown(), "Step 31");
  EXPECT_EQ(Target(), far.get());
  EXPECT_LT(Overlay()->mTextWindow->y(), Overlay()->mMask->y());
}

// --- The overlay

class GuideOverlayTest : public GuideTest {
 protected:
  MainGuideWindow* Show(MainGuideWindowData data) { return Open<MainGuideWindow>(std::move(data)); }
  // The centre of a node in root coordinates.
  static glm::vec2 Centre(const ui::Node* node) { return node->LocalToRoot(node->size() * 0.5f); }
};

TEST_F(GuideOverlayTest, TheHoleCentresOnTheTargetAndTheBubbleKeepsClearOnTheOtherHalf) {
  struct Case {
    const char* what;
    std::function<ui::NodePtr()> make;
    glm::vec2 centre;
    glm::vec2 size;
    float bubbleY;
  };
  const auto plain = [this](float x, float y, float w, float h) {
    return [=, this] {
      ui::NodePtr n = Control("Plain", x, y);
      n->SetSize(w, h);
      return n;
    };
  };
  const std::vector<Case> cases{
      {"upper half", plain(100, 200, 100, 50), {150, 225}, {120, 70}, 225 + 35 + 60 + 80},
      {"lower half", plain(300, 800, 200, 100), {400, 850}, {220, 120}, 850 - 60 - 60 - 80},
      {"the middle", plain(300, 502, 100, 100), {350, 552}, {120, 120}, 552 + 60 + 60 + 80},
      {"pivot as anchor, scaled",
       [this] {
         ui::NodePtr n = Control("Scaled", 100, 100);
         n->SetSize(100, 40);
         n->SetPivot(0, 0, true);
         n->SetScale(2, 2);
         return n;
       },
       {200, 140}, {120, 60}, 140 + 30 + 60 + 80},
      {"in a parent with its pivot as anchor",
       [this] {
         auto parent = std::dynamic_pointer_cast<ui::Component>(Control("Parent", 400, 400));
         parent->SetSize(200, 200);
         parent->SetPivot(0.5f, 0.5f, true);
         auto child = ui::Package::CreateObject("GuideStandIns", "StandInBtn");
         child->SetXY(10, 20);
         child->SetSize(50, 50);
         parent->AddChild(child);
         return child;
       },
       {335, 345}, {70, 70}, 345 + 35 + 60 + 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HideOverlay();
    MainGuideWindowData data;
    data.target = c.make();
    data.anim = false;
    data.des = "Here";
    MainGuideWindow* w = Show(data);
    ASSERT_TRUE(w->mMask->visible());
    EXPECT_EQ(Centre(w->mMask.get()), c.centre);
    EXPECT_EQ(w->mMask->size(), c.size);
    EXPECT_TRUE(w->mHand->visible());
    EXPECT_EQ(Centre(w->mHand.get()), c.centre);
    EXPECT_TRUE(w->mTextWindow->visible());
    EXPECT_EQ(Centre(w->mTextWindow.get()).y, c.bubbleY);
    EXPECT_EQ(Centre(w->mTextWindow.get()).x, 375);  // its x as designed
    EXPECT_EQ(Text(w->mTextWindow.get(), "title"), "Here");
  }
}

TEST_F(GuideOverlayTest, TheHoleShrinksUnderTheLockAndAHideDuringItLeavesTheUiFree) {
  std::vector<bool> announced;
  auto listening = MainContainer::Instance().Bus().Subscribe<ShowGuideEvent>(
      [&](ShowGuideEvent& e) { announced.push_back(e.isShow); });
  MainGuideWindowData data;
  data.target = Control("Target", 100, 700);
  data.sound = "guide_05";
  data.type = 1;
  MainGuideWindow* w = Show(data);
  EXPECT_EQ(announced, std::vector<bool>{true});
  EXPECT_EQ(w->mMask->size(), glm::vec2(750, 1104));
  EXPECT_FALSE(root()->touchable());
  EXPECT_FALSE(w->mTextWindow->visible());
  EXPECT_TRUE(voices.empty());
  EXPECT_EQ(Page(w->mTextWindow.get(), "", "type"), 1);
  RealSeconds(MainGuideWindow::kHoleSeconds + 0.05);
  EXPECT_EQ(w->mMask->size(), glm::vec2(220, 100));
  EXPECT_TRUE(root()->touchable());
  EXPECT_TRUE(w->mTextWindow->visible());
  EXPECT_EQ(voices, std::vector<std::string>{"guide_05"});
  w->Hide();
  EXPECT_EQ(announced, (std::vector<bool>{true, false}));

  // Hidden while the hole still shrinks: the tween is gone with the lock it took.
  w = Show(data);
  RealSeconds(0.2);
  ASSERT_FALSE(root()->touchable());
  w->Hide();
  EXPECT_TRUE(root()->touchable());
  EXPECT_EQ(w->mAnim, nullptr);
  RealSeconds(1);
  EXPECT_TRUE(root()->touchable());
  EXPECT_FALSE(w->mTextWindow->visible());
  EXPECT_EQ(announced, (std::vector<bool>{true, false, true, false}));
}

TEST_F(GuideOverlayTest, WithoutATargetOrAHandTheBubbleStandsAloneOrTheHoleWithoutHand) {
  MainGuideWindowData alone;
  alone.des = "Tap anywhere";
  MainGuideWindow* w = Show(alone);
  EXPECT_TRUE(root()->touchable());
  EXPECT_FALSE(w->mMask->visible());
  EXPECT_FALSE(w->mHand->visible());
  EXPECT_TRUE(w->mTextWindow->visible());
  EXPECT_EQ(Centre(w->mTextWindow.get()).y, w->contentPane()->height() * 0.5f);
  w->Hide();
  MainGuideWindowData noHand;
  noHand.target = Control("Target");
  noHand.showHand = false;
  noHand.anim = false;
  w = Show(noHand);
  EXPECT_TRUE(w->mMask->visible());
  EXPECT_FALSE(w->mHand->visible());
}

TEST_F(GuideOverlayTest, OnlyTheMaskTakesTouchesAndNoneInsideItsHole) {
  // A control in the hole, another beside it under the bubble, and one far from both.
  const ui::NodePtr target = Control("Target", 275, 300);
  const ui::NodePtr under = Control("Under", 275, 520);
  const ui::NodePtr beside = Control("Beside", 20, 900);
  int presses = 0;
  target->onClick().Add([&] { ++presses; });
  const glm::vec2 margin = target->LocalToGlobal({-8, -8});  // in the hole, beside the control
  ui::Node* belowMargin = ui::Stage::Instance().TouchTargetAt(margin);  // the lobby's menu page
  MainGuideWindowData data;
  data.target = target;
  data.anim = false;
  data.des = "Here";
  MainGuideWindow* w = Show(data);
  ui::Node* mask = Child(w->contentPane(), "Mask");
  ASSERT_TRUE(w->mHand->visible() && w->mTextWindow->visible());
  ASSERT_LT(std::abs(ScreenTest::Centre(*w->mTextWindow).y - ScreenTest::Centre(*under).y), 80.0f);
  const struct {
    const char* what;
    glm::vec2 at;
    ui::Node* lands;
  } cases[] = {{"the hole's centre, under the hand", ScreenTest::Centre(*target), target.get()},
               {"the hole's margin", margin, belowMargin},
               {"the bubble", ScreenTest::Centre(*w->mTextWindow), mask},
               {"beside the hole", ScreenTest::Centre(*beside), mask},
               {"a corner", {5, 5}, mask}};
  for (const auto& c : cases) {
    const ui::Node* hit = ui::Stage::Instance().TouchTargetAt(c.at);
    EXPECT_EQ(hit, c.lands) << c.what << ": " << Where(hit);
  }
  ASSERT_TRUE(Tap(target.get()));
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(Reaches(under.get()));
  EXPECT_FALSE(Reaches(beside.get()));
  // Without a target there is no hole: the mask takes every touch.
  w->Hide();
  w = Show(MainGuideWindowData{});
  EXPECT_EQ(ui::Stage::Instance().TouchTargetAt(ScreenTest::Centre(*target)), Child(w->contentPane(), "Mask"));
}

// --- The captain-change guide

TEST_F(GuideTest, TheCaptainGuideLeadsToTheNewCaptainAndBackWithoutReporting) {
  NewLeaderGuideMgr::NeedLeaderGuideId = 4;
  NewLeaderGuideMgr::BeginGuide();
  EXPECT_EQ(Shown(), "Captain 1");
  EXPECT_EQ(Target(), Child(Bottom(lobby), "Btn4"));
  ASSERT_TRUE(Press());
  EXPECT_EQ(Shown(), "Captain 2");
  EXPECT_EQ(Target(), Child(Captains()->com(), "main.ChangeBtn"));
  // A signal before the step's wait began is overwritten: step 3 waits for the next one.
  const ui::NodePtr equip = Control("EquipBtn");
  Signal(1, equip);
  ASSERT_TRUE(Press());
  RealSeconds(1);
  EXPECT_EQ(Overlay(), nullptr);
  Signal(1, equip);
  EXPECT_EQ(Shown(), "Captain 3");
  EXPECT_EQ(Target(), equip.get());
  ASSERT_TRUE(Press());
  const ui::NodePtr back = Control("ReturnBtn");
  Signal(1, back);
  EXPECT_EQ(Shown(), "Captain 4");
  EXPECT_EQ(Target(), back.get());
  ASSERT_TRUE(Press());
  Signal(1);  // the captain window closed
  EXPECT_EQ(Shown(), "Captain 5");
  EXPECT_EQ(Target(), Child(Bottom(lobby), "Btn3"));
  ASSERT_TRUE(Press());
  EXPECT_EQ(NewLeaderGuideMgr::NeedLeaderGuideId, -1);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(events, std::vector<std::string>{"next"});
  EXPECT_EQ(user->guideIndex, 100);
  // Over: it hears no more.
  Signal(1, equip);
  Frame();
  EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(GuideTest, AFailedCaptainEquipEndsTheCaptainGuide) {
  NewLeaderGuideMgr::NeedLeaderGuideId = 4;
  NewLeaderGuideMgr::BeginGuide();
  ASSERT_EQ(Shown(), "Captain 1");
  ASSERT_TRUE(Press());
  ASSERT_EQ(Shown(), "Captain 2");
  ASSERT_TRUE(Press());
  Signal(1, Control("EquipBtn"));
  ASSERT_EQ(Shown(), "Captain 3");
  ASSERT_TRUE(Press());
  Signal(2);  // the equip request failed
  Frame();
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(NewLeaderGuideMgr::NeedLeaderGuideId, -1);
  EXPECT_EQ(events, std::vector<std::string>{"next"});
}

}  // namespace
}  // namespace XGame::testing
