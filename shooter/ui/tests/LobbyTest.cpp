#include "shooter/ui/lobby/MainUIMgr.h"

#include <gtest/gtest.h>

#include "shooter/config/config.pb.h"
#include "shooter/core/data/ServerTime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/List.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/lobby/TopUIControl.h"
#include "shooter/ui/lobby/UIFormMenu.h"
#include "shooter/ui/tests/LobbyTestSupport.h"

namespace XGame::testing {
namespace {

namespace ui = engine::ui;

class LobbyTest : public LobbyFixture {};

TEST_F(LobbyTest, ANewPlayerHasTheMenuOnlyAndLockedTabsToast) {
  MainUIMgr* lobby = Lobby();
  ASSERT_TRUE(QueueEnded(lobby));  // the start-up queue's runs hold touches until it ends
  EXPECT_EQ(lobby->pageView()->numItems(), 1);
  EXPECT_EQ(lobby->mainPageIndex(), 0);
  for (int tab : {1, 2, 4, 5}) {
    SCOPED_TRACE(tab);
    EXPECT_EQ(lobby->TabValue(tab), 100 + tab);
    EXPECT_EQ(FillOf(lobby, tab), 0.0f);
    EXPECT_EQ(Page(Bottom(lobby), "Btn" + std::to_string(tab), "hasUnlock"), 1);
  }
  EXPECT_EQ(lobby->TabValue(3), 0);
  EXPECT_EQ(FillOf(lobby, 3), 1.0f);
  ASSERT_TRUE(Tap(Bottom(lobby), "Btn1"));
  ASSERT_TRUE(Tap(Bottom(lobby), "Btn5"));
  EXPECT_EQ(toasts, (std::vector<std::string>{"Reach chapter 4", "Reach chapter 6"}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "Button_on"}));
  ASSERT_TRUE(Tap(Bottom(lobby), "Btn3"));
  EXPECT_EQ(lobby->pageView()->scrollPane()->posX(), 0.0f);
  ASSERT_NE(lobby->topUI(), nullptr);
  EXPECT_EQ(Text(UIFormMgr::Instance().MainUI(), "Top.EnergyItem.Text"), "60/60");
}

TEST_F(LobbyTest, TabsMapToThePresentPagesWhateverThePattern) {
  struct Case {
    std::vector<int> unlocked;
    int refused;
    int min, max, main;
    std::vector<int> values;  // Btn1..Btn5
  };
  const std::vector<Case> cases{
      // shop and talents absent
      {{1, 18}, -1, 1, 3, 1, {101, 0, 1, 2, 105}},
      // everything
      {{1, 2, 3, 18}, -1, 0, 4, 2, {0, 1, 2, 3, 4}},
      // the shop present while the chick page is absent; talents present, captains absent
      {{3, 2}, -1, 0, 4, 1, {0, 102, 1, 104, 2}},
      // a page whose screen yields none counts as absent
      {{1, 18}, 1, 2, 3, 0, {101, 102, 0, 1, 105}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values[0] * 10 + c.refused);
    DropLobbies();
    UIFormMgr::ResetForTesting();
    user->hasUnlockSys = c.unlocked;
    refuse = c.refused;
    MainUIMgr* lobby = Lobby();
    EXPECT_EQ(lobby->minPageIndex(), c.min);
    EXPECT_EQ(lobby->maxPageIndex(), c.max);
    EXPECT_EQ(lobby->mainPageIndex(), c.main);
    for (int tab = 1; tab <= 5; ++tab) EXPECT_EQ(lobby->TabValue(tab), c.values[tab - 1]) << tab;
    EXPECT_EQ(lobby->pageView()->numItems(), static_cast<int>(lobby->forms().size()));
  }
}

TEST_F(LobbyTest, APageIsPresentByTheServersListTheLevelOrReviewMode) {
  user->curLevelIndex = 5;  // beyond systems 1, 3 and 18, not 2
  MainUIMgr* lobby = Lobby();
  EXPECT_EQ(lobby->TabValue(1), 0);
  EXPECT_EQ(lobby->TabValue(5), 105);
  // The lock look follows the server's list only.
  EXPECT_EQ(Page(Bottom(lobby), "Btn1", "hasUnlock"), 1);
  DropLobbies();
  UIFormMgr::ResetForTesting();
  GameData::IsIosAudit() = true;
  lobby = Lobby();
  EXPECT_EQ(lobby->TabValue(5), 4);
  EXPECT_EQ(Page(Bottom(lobby), "Btn5", "hasUnlock"), 0);
}

TEST_F(LobbyTest, SwipeSpeedAndNearestPage) {
  // 100 units left on a 540-wide root
  EXPECT_FLOAT_EQ(*MainUIMgr::SwipeSpeed(300, 200, 540, 1.0, 1.2), -1000.0f);
  EXPECT_FLOAT_EQ(*MainUIMgr::SwipeSpeed(300, 200, 540, 1.0, 1.25), -800.0f);
  EXPECT_FALSE(MainUIMgr::SwipeSpeed(300, 200, 540, 1.0, 1.0));
  struct Case {
    float p;
    int n;
    std::optional<int> d;
  };
  for (const Case& c : {Case{0.0f, 5, 0}, Case{0.125f, 5, 0}, Case{0.13f, 5, 1}, Case{1.2f, 5, 4},
                        Case{0.5f, 3, 1}, Case{0.25f, 2, 0}, Case{0.5f, 1, std::nullopt},
                        Case{-1.5f, 3, std::nullopt}}) {
    SCOPED_TRACE(c.p);
    EXPECT_EQ(MainUIMgr::NearestPage(c.p, c.n), c.d);
  }
}

TEST_F(LobbyTest, AFastSwipeMovesOnePageOnlyAfterAScrollOnTheSamePage) {
  user->hasUnlockSys = {1, 18};
  MainUIMgr* lobby = Lobby();
  ASSERT_TRUE(QueueEnded(lobby));
  ASSERT_EQ(lobby->curPageIndex(), 1);  // the menu page
  const float w = lobby->pageView()->scrollPane()->viewWidth();
  // A finger put down and lifted without moving: nothing.
  ASSERT_TRUE(SwipePages(lobby, 0, 0.1));
  Frame(15);
  EXPECT_NEAR(lobby->pageView()->scrollPane()->posX(), w, 0.5);
  // Too slow (-600 units of a 1080 screen per second): the page view settles back.
  const float rootWidth = UIFormMgr::Instance().MainUI()->width();
  ASSERT_TRUE(SwipePages(lobby, -600 * rootWidth / 1080 * 0.25f, 0.25));
  Frame(15);
  EXPECT_NEAR(lobby->pageView()->scrollPane()->posX(), w, 0.5);
  EXPECT_EQ(lobby->curPageIndex(), 1);
  // Faster (-1000), over less than half a page: the next page.
  ASSERT_TRUE(SwipePages(lobby, -1000 * rootWidth / 1080 * 0.2f, 0.2));
  Frame(15);
  EXPECT_EQ(lobby->curPageIndex(), 2);
  EXPECT_NEAR(lobby->pageView()->scrollPane()->posX(), 2 * w, 0.5);
  // From the first page, a fast swipe over more than half a page, during which the page
  // changed: the page view's own flick moves one page, the swipe no second one.
  ASSERT_TRUE(TurnPages(lobby, -2));
  ASSERT_EQ(lobby->curPageIndex(), 0);
  ASSERT_TRUE(SwipePages(lobby, -0.6f * w, 0.1));
  Frame(15);
  EXPECT_EQ(lobby->curPageIndex(), 1);
  EXPECT_NEAR(lobby->pageView()->scrollPane()->posX(), w, 0.5);
}

TEST_F(LobbyTest, TrackingShowsAndHidesPagesOnlyAfterTheFirstArrivalAtTheMenu) {
  user->hasUnlockSys = {1, 2, 3, 18};
  MainUIMgr* lobby = Lobby();
  // The first scroll notice (the lobby's own scroll to the menu) finds the menu page: no
  // page change sound, no other page shown or hidden.
  EXPECT_FALSE(lobby->isInit());
  EXPECT_EQ(lobby->curPageIndex(), 2);
  EXPECT_TRUE(pages.empty());
  EXPECT_TRUE(sounds.empty());
  ASSERT_TRUE(QueueEnded(lobby));
  ASSERT_TRUE(TurnPages(lobby, 1));  // the captains
  EXPECT_EQ(pages, (std::vector<std::string>{"show 3"}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"InterfaceChange"}));
  EXPECT_EQ(FillOf(lobby, 4), 1.0f);
  EXPECT_EQ(FillOf(lobby, 3), 0.0f);
  EXPECT_EQ(Page(Bottom(lobby), "Btn4", "selected"), 1);
  EXPECT_EQ(Page(Bottom(lobby), "Btn3", "selected"), 0);
  // The fills follow the finger between the captains and the talents.
  const float w = lobby->pageView()->scrollPane()->viewWidth();
  ASSERT_TRUE(SwipePages(lobby, -0.25f * w, 0.25, false));
  EXPECT_FLOAT_EQ(FillOf(lobby, 4), 0.75f);
  EXPECT_FLOAT_EQ(FillOf(lobby, 5), 0.25f);
  LiftFinger();
}

TEST_F(LobbyTest, HardModeBlendsTheBackgroundByTheMenuTabsFill) {
  user->hasUnlockSys = {1, 2, 3, 18};
  ModelHelper::HardMode = true;
  MainUIMgr* lobby = Lobby();
  EXPECT_EQ(lobby->bg()->color(), MainUIMgr::BG_COLOR2);
  ASSERT_TRUE(QueueEnded(lobby));
  const float w = lobby->pageView()->scrollPane()->viewWidth();
  ASSERT_TRUE(SwipePages(lobby, -0.5f * w, 0.25, false));  // half way to the captains: menu fill 0.5
  const ui::Color half = lobby->bg()->color();
  EXPECT_EQ(half.r, 66);
  EXPECT_EQ(half.g, 57);
  EXPECT_EQ(half.b, 180);
  MoveFinger(OnPages(lobby));  // back on the menu
  EXPECT_EQ(lobby->bg()->color(), MainUIMgr::BG_COLOR2);
  LiftFinger();
  Frame(15);
  MainContainer::Instance().Bus().Publish(ChangeHardModeEvent{false});
  Frame(2);
  EXPECT_NE(lobby->bg()->color(), MainUIMgr::BG_COLOR1);
  RealSeconds(0.15);
  EXPECT_EQ(lobby->bg()->color(), MainUIMgr::BG_COLOR1);
}

TEST_F(LobbyTest, EnergyRegeneratesOnePeriodPerFrameUpToTheMaximum) {
  user->energy = 58;
  user->nextRestoryEnergyTime = Now() - std::chrono::hours(1);  // far in the past
  const auto start = *user->nextRestoryEnergyTime;
  MainUIMgr* lobby = Lobby();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(user->energy, 60);  // one below with 5 per period: the maximum, not above
  EXPECT_EQ(*user->nextRestoryEnergyTime, start + std::chrono::seconds(300));
  Frame(3);
  EXPECT_EQ(*user->nextRestoryEnergyTime, start + std::chrono::seconds(300));  // at the maximum: no advance
  user->energy = 10;
  Frame(2);
  EXPECT_EQ(user->energy, 20);
  EXPECT_EQ(*user->nextRestoryEnergyTime, start + std::chrono::seconds(900));
}

TEST_F(LobbyTest, TheBattlePassAndTheQuestsRefreshWhenTheirPeriodIsOver) {
  Record<RefreshBpStateEvent>("RefreshBpStateEvent");
  Record<RefreshQuestEvent>("RefreshQuestEvent");
  Script("BattlePassInfoR", "BattlePassInfoA", {{"seasonEndTime", 3600}, {"nextSeasonBeginTime", 7200}});
  ExpectError("BpLvCom: the battle pass has no maximum score");  // the menu's battle-pass button
  Script("QuestInfosR", "QuestInfosA", {{"refreshTime", 600}, {"isNew", false}});
  Connect();
  user->curLevelIndex = 5;
  GameData::BPInfo() = MyBpInfo{};
  GameData::BPInfo()->SeasonEndTime = Now() - std::chrono::seconds(1);
  GameData::BPInfo()->NextSeasonBeginTime = Now();
  GameData::DailyQuestInfo() = Msg::QuestInfosA{};
  GameData::QuestRefreshTime() = Now();
  MainUIMgr* lobby = Lobby();
  EXPECT_TRUE(lobby->checkingBp());
  EXPECT_TRUE(lobby->checkingQuest());
  ASSERT_TRUE(Pump([&] { return !lobby->checkingBp() && !lobby->checkingQuest(); }));
  Frame(2);
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (std::vector<std::string>{"RefreshBpStateEvent", "RefreshQuestEvent"}));
  EXPECT_FALSE(lobby->checkingBp());
  EXPECT_FALSE(lobby->checkingQuest());
}

TEST_F(LobbyTest, DotsAreGatedAndTheMenuAndShopDotsRefreshEverySecond) {
  user->hasUnlockSys = {3};
  user->chickenPackKey = 1;
  user->fightTimes = 0;
  user->nextGiftTime = ServerTime::FromNow(3600);  // the home gift counts down: it lights nothing
  Rows<Config::lua>({"id: 1 tilimax: 60 dot_tip_unlock: 1"});
  MainUIMgr* lobby = Lobby();
  EXPECT_EQ(Page(Bottom(lobby), "Btn1", "showDot"), 0);
  user->fightTimes = 1;
  RealSeconds(1.05);
  EXPECT_EQ(Page(Bottom(lobby), "Btn1", "showDot"), 1);
  user->chickenPackKey = 0;
  MainContainer::Instance().Bus().Publish(UpdateChickPackKeyUIEvent{});
  EXPECT_EQ(Page(Bottom(lobby), "Btn1", "showDot"), 0);
}

// A battle's start clears the pages while the lobby is still on stage, loading the battle: the
// dot routine's next ticks find no menu to ask and leave its tab as it was.
TEST_F(LobbyTest, ThePagesClearedForABattleLeaveTheDotRoutineWithoutAMenu) {
  user->hasUnlockSys = {3};
  user->fightTimes = 1;
  Rows<Config::lua>({"id: 1 tilimax: 60 dot_tip_unlock: 1"});
  MainUIMgr* lobby = Lobby();
  ASSERT_NE(UIFormMgr::Instance().GetUIForm<UIFormMenu>(), nullptr);
  UIFormMgr::Instance().ClearAll();
  ASSERT_EQ(UIFormMgr::Instance().GetUIForm<UIFormMenu>(), nullptr);
  RealSeconds(2.05);
  ASSERT_NE(lobby->topUI(), nullptr);  // the routine still runs
}

TEST_F(LobbyTest, TheWeakGuideHandStandsOnItsTabOnceAndGoesWhenThePageIsReached) {
  user->hasUnlockSys = {1, 2, 3, 18};
  UiNeighbours::needShowWeekGuideTips.Bind([] { return 1; });
  UiNeighbours::hasChickenCanLvUp.Bind([] { return 4; });
  MainUIMgr* lobby = Lobby();
  ASSERT_NE(lobby->hand(), nullptr);
  EXPECT_EQ(Page(Bottom(lobby), "Btn2", "week_guide"), 1);
  ui::Node* tab = Child(Bottom(lobby), "Btn2");
  EXPECT_EQ(lobby->hand()->x(), tab->x() + tab->width() / 2);
  ASSERT_TRUE(QueueEnded(lobby));
  ASSERT_TRUE(TurnPages(lobby, -1));  // the chick page
  EXPECT_EQ(lobby->hand(), nullptr);
  EXPECT_EQ(Page(Bottom(lobby), "Btn2", "week_guide"), 0);
}

TEST_F(LobbyTest, FullWindowsHidePagesAndTabsAndGotoScrollsOnlyToAPage) {
  user->hasUnlockSys = {1, 18};
  MainUIMgr* lobby = Lobby();
  ui::Component* top = dynamic_cast<ui::Component*>(Child(UIFormMgr::Instance().MainUI(), "Top"));
  UIHelper::ShowFullWindow(true);
  EXPECT_FALSE(lobby->pageView()->visible());
  EXPECT_FALSE(Bottom(lobby)->visible());
  EXPECT_FALSE(top->visible());
  MainContainer::Instance().Bus().Publish(MainTopAnimEvent{false});  // a fly-in that ends
  EXPECT_FALSE(top->visible());
  UIHelper::HideFullWindow(true);
  EXPECT_TRUE(top->visible());
  EXPECT_TRUE(lobby->pageView()->visible());

  auto& bus = MainContainer::Instance().Bus();
  bus.Publish(GotoEvent{-1});
  Frame(15);
  EXPECT_EQ(lobby->curPageIndex(), 1);
  bus.Publish(GotoEvent{2});
  Frame(15);
  EXPECT_EQ(lobby->curPageIndex(), 2);
}

TEST_F(LobbyTest, TheSubscriptionWatchStepsGameSecondsUntilItEnds) {
  Record<RefreshSubscriptionState>("RefreshSubscriptionState");
  user->subscriptionEndTime = Now() + std::chrono::milliseconds(2500);
  Lobby();
  engine::Time::SetTimeScale(0);  // game time stands: the watch waits
  now += std::chrono::seconds(3);
  RealSeconds(2);
  EXPECT_TRUE(events.empty());
  engine::Time::SetTimeScale(1);
  RealSeconds(1.1);
  EXPECT_EQ(events, std::vector<std::string>{"RefreshSubscriptionState"});
  RealSeconds(2);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(LobbyTest, DestructionEndsTheTopBarAndEverySubscription) {
  MainUIMgr* lobby = Lobby();
  ui::Component* top = dynamic_cast<ui::Component*>(Child(UIFormMgr::Instance().MainUI(), "Top"));
  ASSERT_NE(lobby->topUI(), nullptr);
  DropLobbies();
  MainContainer::Instance().Bus().Publish(UpdateGoldUIEvent{5});
  EXPECT_NE(Text(top, "GoldItem.Text"), "5");
  RealSeconds(2);  // the dot routine ended with it
}

}  // namespace
}  // namespace XGame::testing
