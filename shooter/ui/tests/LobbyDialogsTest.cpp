/*
 * Drives the lobby's popup windows: a test opens one, or lets the lobby's start-up queue open it,
 * taps controls by path, lets time pass, and checks what is shown, saved, sent and granted.
 * ToNextPopEnvent links the windows to that queue; the fixture logs it as "next" in the shared
 * events list, so a count of "next" tells whether a closing window moved the queue on once, twice
 * or not at all. Tests that need a quiet lobby wait for the queue to end before opening their own
 * window. Several tests reopen a window and go on using child pointers taken earlier, which holds
 * only while the window manager keeps the same instance.
 */
#include "shooter/ui/lobby/LobbyWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/Application.h"
#include "engine/core/BuiltinResources.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Root.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/core/data/Events.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/lobby/LvDetailWindow.h"
#include "shooter/ui/lobby/MainGuideWindow.h"
#include "shooter/ui/lobby/SettingWindow.h"
#include "shooter/ui/progression/battlepass/BpWindows.h"
#include "shooter/ui/progression/daily/DailyWindows.h"
#include "shooter/ui/progression/offers/AdPromotionWindow.h"
#include "shooter/ui/progression/offers/GiftWindows.h"
#include "shooter/ui/progression/onhook/OnHookWindow.h"
#include "shooter/ui/progression/quest/QuestWindows.h"
#include "shooter/ui/progression/rewards/LevelRewardWindows.h"
#include "shooter/ui/roster/QualityWindows.h"
#include "shooter/ui/tests/LobbyTestSupport.h"

namespace XGame::testing {
namespace {

class LobbyDialogsTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    // Ids 3 and 18 are passed to PlayUnlockAnimAsync further down, where they lead to the tabs
    // Btn1 and Btn4.
    user->hasUnlockSys = {1, 2, 3, 18};
    // From here on each ToNextPopEnvent lands in events as "next", in sequence with whatever else
    // a test records there.
    Record<ToNextPopEnvent>("next");
  }
  void TearDown() override {
    // The templates and the battle flag are global and would leak into the next test: the chapter
    // intro tests register a model, and the last test sets the flag.
    engine::BuiltinResources::Clear();
    GameData::InBattle(false);
    LobbyFixture::TearDown();
  }
  // Counts since events was last cleared, so a test that clears the list also restarts this count.
  int Nexts() const { return static_cast<int>(std::count(events.begin(), events.end(), "next")); }
  // Gives null when the child is not a list. Callers use the result without a check, so a wrong
  // path crashes the test instead of failing an expectation.
  ui::List* ListAt(ui::Window* w, const std::string& path) { return dynamic_cast<ui::List*>(Child(w->contentPane(), path)); }
  ui::Component* Item(ui::List* list, int i) { return dynamic_cast<ui::Component*>(list->GetChildAt(i).get()); }
};

// --- Notices

TEST_F(LobbyDialogsTest, TheNoticeWindowListsByRankGrowsTallEntriesAndMarksEachNewOnceAcrossARestart) {
  // The two body sizes separate a row that keeps its height from one that grows: the 150 text goes
  // with a row 305 high, the 400 text with one of 515.
  MoreTexts({{"t1", "Patch"}, {"t2", "Event"}, {"short", "[size=150]short[/size]"},
                    {"tall", "[size=400]tall[/size]"}});
  // Id 2 beats id 1 on both lv and is_pop, so it must come first although it is given second. Ids
  // 3 and 4 have the largest is_pop, so a missing filter would put them at the top. The expiry
  // dates mix "5-7" and "5-07" because both spellings have to parse.
  Rows<Config::gonggao>({
      "id: 1 lv: 1 is_pop: 5 biaoti: \"t1\" neirong: \"short\" faburiqi: \"2024-01-01\" shixiaoriqi: \"2031-5-7 10:00:00\"",
      "id: 2 lv: 2 is_pop: 50 biaoti: \"t2\" neirong: \"tall\" faburiqi: \"2024-02-01\" shixiaoriqi: \"2031-5-07 10:00:00\"",
      "id: 3 is_pop: 900 biaoti: \"t2\" shixiaoriqi: \"2024-3-01 10:00:00\"",                   // expired
      "id: 4 is_pop: 900 biaoti: \"t2\" show_condition: 1 shixiaoriqi: \"2031-5-07 10:00:00\"",  // beyond the player
  });
  auto* window = Open<NoticeWindow>();
  Frame();
  ui::List* list = ListAt(window, "n7");
  ASSERT_EQ(list->numChildren(), 2);
  struct Row {
    const char* title;
    const char* time;
    float height;
    int lv;
  };
  const Row rows[] = {{"Event", "2024-02-01", 515, 2}, {"Patch", "2024-01-01", 305, 1}};
  // The second pass looks at the reopened window: same rows, same heights, but no new mark. The
  // list pointer from before the loop still serves, since opening again brings back the same
  // window until ClearAll.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(std::to_string(pass) + "/" + std::to_string(i));
      ui::Component* item = Item(list, i);
      EXPECT_EQ(Text(item, "title"), rows[i].title);
      EXPECT_EQ(Text(item, "time"), rows[i].time);
      EXPECT_FLOAT_EQ(item->height(), rows[i].height);
      EXPECT_EQ(Page(item, "", "lv"), rows[i].lv);
      EXPECT_EQ(Child(item, "n0")->visible(), pass == 0);
    }
    // Ids are saved in display order, so 2 precedes 1. The second pass expects the same string,
    // which shows that an entry already seen is not appended again.
    EXPECT_EQ(engine::Prefs::GetString("has_looked_notice"), "2,1");
    sounds.clear();
    ASSERT_TRUE(Tap(window->contentPane(), "n11"));
    EXPECT_EQ(sounds, std::vector<std::string>{"Button_off"});
    // Hiding is animated, so the window is gone, and its "next" is counted, only after a moment.
    RealSeconds(0.2);
    EXPECT_FALSE(window->isShowing());
    EXPECT_EQ(Nexts(), pass + 1);
    window = Open<NoticeWindow>();
    Frame();
  }
  // After a restart the seen list comes back from the preferences.
  WindowMgr::Instance().ClearAll();
  Restart();
  window = Open<NoticeWindow>();
  Frame();
  // ClearAll dropped the window the old pointer belonged to, so the list is looked up again in the
  // new one.
  list = ListAt(window, "n7");
  ASSERT_EQ(list->numChildren(), 2);
  EXPECT_FALSE(Child(Item(list, 0), "n0")->visible());
  EXPECT_FALSE(Child(Item(list, 1), "n0")->visible());
}

TEST_F(LobbyDialogsTest, NoticeLinksOpenInTheBrowserOnlyOverHttpsAndHttp) {
  // The order matters: the first two are the ones expected to open, and the rest must be refused.
  // The upper-case scheme shows that the comparison ignores case, and the last target that a link
  // without a scheme is not completed to a web address.
  const std::vector<std::string> targets{"https://example.com/a", "HTTP://example.com/b", "file:///etc/passwd",
                                         "intent://scan#Intent;end", "javascript:alert(1)", "myapp://open",
                                         "example.com/no-scheme"};
  std::string body;
  for (const std::string& t : targets) body += "[url=" + t + "]x[/url] ";
  MoreTexts({{"body", body}, {"t", "Links"}});
  Rows<Config::gonggao>({"id: 1 biaoti: \"t\" neirong: \"body\" shixiaoriqi: \"2031-5-7 10:00:00\""});
  auto* window = Open<NoticeWindow>();
  Frame();
  auto* content = dynamic_cast<ui::RichTextField*>(Child(Item(ListAt(window, "n7"), 0), "content"));
  ASSERT_NE(content, nullptr);
  ASSERT_EQ(content->links().size(), targets.size());
  // The click counts as handled for a refused link too; the difference shows only in the opened
  // URLs and the log.
  for (const std::string& t : targets) EXPECT_TRUE(ui::Stage::Instance().ClickLink(content, t)) << t;
  EXPECT_EQ(engine::Application::OpenedURLs(), (std::vector<std::string>{targets[0], targets[1]}));
  // One log line per refusal: 7 targets less the 2 that open leaves 5.
  std::size_t refused = 0;
  for (const auto& line : log.lines) refused += line.text.find("is not https or http") != std::string::npos;
  EXPECT_EQ(refused, targets.size() - 2);
}

// --- The lobby menu and the player-group window

TEST_F(LobbyDialogsTest, TheMenuOpensSettingsAndNoticesAndItsBackdropCloses) {
  MoreTexts({{"settings", "Settings"}, {"notice", "Notices"}, {"notice_title_1", "News"}, {"notice_content_1", "..."}});
  MainUIMgr* lobby = Lobby();
  // If the queue were still running, its own windows could appear over the menu and the later
  // check that nothing is on top would mean little.
  ASSERT_TRUE(QueueEnded(lobby));
  auto* menu = Open<MenuWindow>();
  ui::List* list = ListAt(menu, "n2.List");
  ASSERT_EQ(list->numChildren(), 2);
  EXPECT_EQ(Text(Item(list, 0), "title"), "Settings");
  EXPECT_EQ(Text(Item(list, 1), "title"), "Notices");
  ASSERT_TRUE(Tap(Item(list, 0)));
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  EXPECT_FALSE(menu->isShowing());  // no hide animation
  EXPECT_TRUE(Showing<SettingWindow>());
  EXPECT_FALSE(lobby->pageView()->visible());  // the settings cover the lobby
  ASSERT_TRUE(Tap(WindowMgr::Instance().GetWindow<SettingWindow>()->contentPane(), "ReturnBtn"));
  EXPECT_TRUE(lobby->pageView()->visible());

  menu = Open<MenuWindow>();
  // The list was found in the first menu; reopening shows the same instance, so the pointer still
  // leads to the live items.
  ASSERT_TRUE(Tap(Item(list, 1)));
  EXPECT_TRUE(Showing<NoticeWindow>());
  // The notice window closed after the queue has ended moves nothing on.
  ASSERT_TRUE(CloseWith(WindowMgr::Instance().GetWindow<NoticeWindow>(), "n11"));
  // The notice window sends its event regardless of the queue's state. The two frames that follow
  // give the lobby time to react, and no window may come of it.
  EXPECT_EQ(Nexts(), 1);
  Frame(2);
  EXPECT_EQ(Top(), nullptr);
  EXPECT_TRUE(openWindows.empty());

  menu = Open<MenuWindow>();
  sounds.clear();
  ASSERT_TRUE(Tap(menu->contentPane(), "n1"));
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_off"});
  EXPECT_FALSE(menu->isShowing());

  auto* group = Open<QQWindow>();
  Frame();
  ASSERT_TRUE(Tap(group->contentPane(), "Btn"));
  EXPECT_TRUE(group->isShowing());  // its button does nothing
}

// --- The chapter intro

class GuanWindowTest : public LobbyDialogsTest {
 protected:
  void SetUp() override {
    LobbyDialogsTest::SetUp();
    // The graph has a single looping state and no transition, so nothing consumes the "fight"
    // trigger and the test can still read it after the hook has fired.
    const json graph = {{"name", "Captain"},
                        {"parameters", {{{"name", "speed"}, {"type", "float"}}, {{"name", "fight"}, {"type", "trigger"}}}},
                        {"layers",
                         {{{"name", "Base"},
                           {"defaultState", "Idle"},
                           {"states", {{{"name", "Idle"}, {"clip", {{"name", "idle"}, {"length", 1}, {"loop", true}}}}}}}}}};
    // Registered under the path the window loads its model from, so the intro gets a captain with
    // an animator without a real asset.
    engine::BuiltinResources::RegisterTemplate(
        GuanWindow::kModel,
        {{"name", "captain3"}, {"components", {{{"type", "AnimationMachine"}, {"fields", {{"graph", graph}}}}}}});
    // Button changes go into the same list as "next", which lets a test check that the button is
    // back before the queue moves on.
    bus = MainContainer::Instance().Bus().Subscribe<ChangeFightBtnVisibleEvent>(
        [this](ChangeFightBtnVisibleEvent& e) { events.push_back(e.visible ? "fight button shown" : "fight button hidden"); });
    // The queue shows the intro only while this is set; the test below expects it to be cleared
    // once the window is up.
    ModelHelper::NeedCheckShowGuan = true;
    user->curLevelIndex = 3;  // the daily quests' condition
    MoreTexts({{"tip_a", "Run!"}});
    Rows<Config::settings>({"id: 1 loading_tips: \"tip_a\""});  // the scene-change mask's tip
  }
  engine::Connection bus;
};

TEST_F(GuanWindowTest, TheQueueShowsTheIntroWhoseCaptainFightsAtItsHookAndWhoseEndMovesOn) {
  MainUIMgr* lobby = Lobby();
  // The bound of 30 frames makes a queue that never reaches the intro fail at the next assertion
  // rather than loop forever.
  for (int i = 0; i < 30 && !Showing<GuanWindow>(); ++i) Frame();
  ASSERT_TRUE(Showing<GuanWindow>());
  EXPECT_EQ(lobby->curPopIndex(), MainUIMgr::EPopType::CheckShowGuan);
  auto* window = WindowMgr::Instance().GetWindow<GuanWindow>();
  engine::Transform& model = window->model3D->transform();
  EXPECT_EQ(model.localPosition(), glm::vec3(0, 0, 500));
  EXPECT_EQ(model.localScale(), glm::vec3(250));
  EXPECT_NEAR(model.localEulerAngles().y, 150, 1e-3);
  auto* graph = dynamic_cast<ui::Graph*>(Child(window->contentPane(), "n2.n4"));
  ASSERT_NE(graph->nativeObject(), nullptr);
  // The graph must display the very model the window holds, because the animator checked below
  // belongs to that one.
  EXPECT_EQ(graph->nativeObject()->target(), window->model3D.get());
  ASSERT_NE(window->animator(), nullptr);
  EXPECT_EQ(window->animator()->GetFloat("speed"), 0);
  EXPECT_FALSE(ModelHelper::NeedCheckShowGuan);
  EXPECT_EQ(events, std::vector<std::string>{"fight button hidden"});
  EXPECT_FALSE(window->animator()->GetBool("fight"));
  // The trigger is still unset just before this wait and set after it, so the hook lies within the
  // first 1.1 seconds. With the next wait, 3.1 seconds in all cover the whole intro.
  RealSeconds(1.1);  // past the hook
  EXPECT_TRUE(window->animator()->GetBool("fight"));
  RealSeconds(2.0);  // the intro's end
  EXPECT_FALSE(window->isShowing());
  // The sequence is the point: the fight button returns before the queue is told to go on.
  EXPECT_EQ(events, (std::vector<std::string>{"fight button hidden", "fight button shown", "next"}));
  ASSERT_TRUE(QueueEnded(lobby));
}

TEST_F(GuanWindowTest, ItsButtonStartsLevelOneOfTheDailyQuestsChapter) {
  XGameModel room;
  room.Init();
  // The daily quests' condition is 3, so the tap should choose chapter 3, level 1. That picks this
  // entry, whose two halves around the semicolon reappear as the two scenes in the mask's
  // description.
  room.ScenePaths = {"Chapter3/Level1;Env/Chapter3"};
  auto* window = Open<GuanWindow>();
  ASSERT_TRUE(Tap(window->contentPane(), "btn"));
  EXPECT_EQ(sounds, std::vector<std::string>{"Attack"});
  EXPECT_EQ(static_cast<int>(GameData::Chapter()), 3);
  EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), 1);
  EXPECT_EQ(MaskOnTop(), "1 new Chapter3/Level1|Env/Chapter3");
}

// --- The unlock animation

TEST_F(LobbyDialogsTest, TheUnlockAnimationClosesTheMaskOnTheLockThenPlaysItsClipAndLeaves) {
  MainUIMgr* lobby = Lobby();
  ASSERT_TRUE(QueueEnded(lobby));
  auto* tab = dynamic_cast<ui::Button*>(Child(lobby->bottom(), "Btn4"));
  ui::Node* lock = Child(tab, "lock");
  // Set by hand to the page the animation is expected to leave; it turns to 0 only when the icon
  // plays, which makes that moment visible to the test.
  tab->GetController("hasUnlock")->SetSelectedIndex(1);
  engine::StartRoutine(MainUIMgr::PlayUnlockAnimAsync(18));
  auto* window = dynamic_cast<UnLockAnimWindow*>(Top());
  ASSERT_NE(window, nullptr);
  // The window goes away by itself at the end, so the raw pointer must not be used after that; the
  // weak pointer can still tell whether it is gone.
  const std::weak_ptr<ui::Node> held = window->weak_from_this();
  // The lock's position is relative to its tab, so it is converted to root coordinates before half
  // its size is added. Mask and icon are expected to have their own x and y at this centre.
  const glm::vec2 centre = tab->LocalToRoot({lock->x(), lock->y()}) + lock->size() * 0.5f;
  EXPECT_EQ(glm::vec2(window->mMask->x(), window->mMask->y()), centre);
  EXPECT_EQ(glm::vec2(window->mIcon->x(), window->mIcon->y()), centre);
  EXPECT_EQ(window->mMask->size(), root()->size());
  EXPECT_FALSE(window->mIcon->visible());
  RealSeconds(0.45);
  // From the full root size the mask has shrunk to the lock plus 20 in each dimension, which is a
  // margin of 10 on every side as both share a centre.
  EXPECT_EQ(window->mMask->size(), lock->size() + glm::vec2(20));
  EXPECT_FALSE(window->mIcon->visible());  // the pause
  EXPECT_EQ(Page(tab, "", "hasUnlock"), 1);
  // At 0.95 seconds in all the pause is over: the icon plays and the tab has changed page, but the
  // queue still waits for the clip.
  RealSeconds(0.5);
  EXPECT_TRUE(window->mIcon->visible());
  EXPECT_TRUE(window->mIcon->playing());
  EXPECT_EQ(Page(tab, "", "hasUnlock"), 0);
  EXPECT_EQ(Nexts(), 0);
  RealSeconds(0.7);  // the clip has played once
  EXPECT_EQ(Nexts(), 1);
  const auto left = held.lock();
  // Either outcome will do: the window has been freed, or something still holds it but it is
  // disposed.
  EXPECT_TRUE(!left || left->isDisposed());
  EXPECT_EQ(Top(), nullptr);
}

TEST_F(LobbyDialogsTest, AnUnlockWindowHiddenEarlyStopsItsAnimation) {
  MainUIMgr* lobby = Lobby();
  ASSERT_TRUE(QueueEnded(lobby));
  auto* tab = dynamic_cast<ui::Button*>(Child(lobby->bottom(), "Btn1"));
  tab->GetController("hasUnlock")->SetSelectedIndex(1);
  engine::StartRoutine(MainUIMgr::PlayUnlockAnimAsync(3));
  auto* window = dynamic_cast<UnLockAnimWindow*>(Top());
  ASSERT_NE(window, nullptr);
  // Still within the mask's shrinking, which the test above finds finished by 0.45 seconds.
  RealSeconds(0.2);
  window->Hide();
  EXPECT_EQ(Nexts(), 1);
  // Longer than the whole animation, so a sequence that survived the hide would by now have
  // changed the tab's page and sent a second "next".
  RealSeconds(2);
  EXPECT_EQ(Page(tab, "", "hasUnlock"), 1);  // the sequence was killed before its end
  EXPECT_EQ(Nexts(), 1);
}

TEST_F(LobbyDialogsTest, WithoutTheLobbysTabTheUnlockWindowLeavesAtOnceAndTheQueueGoesOn) {
  // No lobby was created in this test, so the lookup of the tab fails; the queue must still get
  // its event or it would stall.
  engine::StartRoutine(MainUIMgr::PlayUnlockAnimAsync(3));
  EXPECT_TRUE(log.Contains("no lobby tab Btn1"));
  EXPECT_EQ(Nexts(), 1);
  EXPECT_EQ(Top(), nullptr);
}

// --- The tips after a lost battle

TEST_F(LobbyDialogsTest, TheFailTipsListWhatCanImproveAndFirstPointTheGuideAtThatTab) {
  MoreTexts({{"fail_guide", "Level up here"}, {"fail_tips_title1", "Chicks"}, {"fail_tips_title2", "Talents"}});
  // A value of -1 means that no chick can level up. The bindings below capture these locals by
  // reference, so assigning a new value is enough to change what the next window sees.
  int chick = -1;
  bool talent = true;
  UiNeighbours::hasChickenCanLvUp.Bind([&] { return chick; });
  UiNeighbours::checkTalentCanLvUp.Bind([&] { return talent; });
  Record<ShowGuideEvent>("guide");
  MainUIMgr* lobby = Lobby();
  ASSERT_TRUE(QueueEnded(lobby));
  // The queue's own run may have recorded events already, and the checks below compare the whole
  // list.
  events.clear();

  auto* window = Open<FailTipsWindow>();
  Frame();
  ui::List* list = ListAt(window, "n10.List");
  ASSERT_EQ(list->numChildren(), 1);
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(Item(list, 0), "n0"))->url(), "ui://Main/icon2");
  EXPECT_EQ(Text(Item(list, 0), "n1"), "Talents");
  ASSERT_TRUE(Tap(window->contentPane(), "n10.Btn"));
  RealSeconds(0.2);
  ASSERT_FALSE(window->isShowing());
  auto* guide = WindowMgr::Instance().GetWindow<MainGuideWindow>();
  ASSERT_NE(guide, nullptr);
  ASSERT_TRUE(guide->isShowing());
  EXPECT_FALSE(guide->modal());
  ASSERT_NE(guide->data(), nullptr);
  EXPECT_EQ(guide->data()->des, "Level up here");
  // Btn5 because no chick qualifies but the talents do.
  EXPECT_EQ(guide->data()->target.get(), Child(lobby->bottom(), "Btn5"));
  EXPECT_TRUE(GameData::HasGuideFailTips());
  EXPECT_EQ(engine::Prefs::GetInt("guide_fail"), 1);
  EXPECT_EQ(events, std::vector<std::string>{"guide"});  // the overlay, and no step of the queue yet
  // Once the hole has shrunk onto it, the guided tab takes the tap through the overlay: the
  // queue goes on, once.
  RealSeconds(MainGuideWindow::kHoleSeconds);
  ASSERT_TRUE(root()->touchable());
  ASSERT_TRUE(Tap(lobby->bottom(), "Btn5"));
  EXPECT_FALSE(guide->isShowing());
  // The second "guide" comes from the overlay closing and precedes "next".
  EXPECT_EQ(events, (std::vector<std::string>{"guide", "guide", "next"}));
  Frame();  // the queue's run that the event started
  // A later tap on the same tab is an ordinary one: with the guide gone it must not move the queue
  // again.
  ASSERT_TRUE(Tap(lobby->bottom(), "Btn5"));
  EXPECT_EQ(Nexts(), 1);

  // The next loss: both entries in order, and the window hands the queue on as it closes.
  chick = 4;
  window = Open<FailTipsWindow>();
  Frame();
  ASSERT_EQ(list->numChildren(), 2);
  EXPECT_EQ(Text(Item(list, 0), "n1"), "Chicks");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(Item(list, 0), "n0"))->url(), "ui://Main/choose_role_icon");
  EXPECT_EQ(Text(Item(list, 1), "n1"), "Talents");
  // The guide has already been given once, so this time the button goes straight to the queue.
  ASSERT_TRUE(CloseWith(window, "n10.Btn"));
  EXPECT_EQ(Nexts(), 2);
  EXPECT_FALSE(guide->isShowing());
}

TEST_F(LobbyDialogsTest, TheGuideTabIsTheChicksThenTheTalentsThenTheEquipmentAndWithoutItTheQueueGoesOn) {
  MoreTexts({{"fail_guide", "Level up here"}});
  int chick = -1;
  bool talent = false;
  UiNeighbours::hasChickenCanLvUp.Bind([&] { return chick; });
  UiNeighbours::checkTalentCanLvUp.Bind([&] { return talent; });
  MainUIMgr* lobby = Lobby();
  ASSERT_TRUE(QueueEnded(lobby));
  struct Case {
    int chick;
    bool talent;
    const char* tab;
  };
  auto* window = Open<FailTipsWindow>();
  // The first case has both answers positive and shows that the chicks win. With -1 the talents
  // decide, and when neither qualifies the choice falls back to Btn4.
  for (const Case& c : {Case{2, true, "Btn2"}, Case{-1, true, "Btn5"}, Case{-1, false, "Btn4"}}) {
    chick = c.chick;
    talent = c.talent;
    EXPECT_EQ(window->GetComponent(), Child(lobby->bottom(), c.tab)) << c.tab;
  }
  // Without the lobby there is no tab: one line, no guide, the queue goes on.
  WindowMgr::Instance().ClearAll();
  DropLobbies();
  // The form manager has its own reference to the lobby, so it is cleared as well as the
  // fixture's.
  UIFormMgr::Instance().MainUI(nullptr);
  events.clear();
  window = Open<FailTipsWindow>();
  ASSERT_TRUE(CloseWith(window, "n10.Btn"));
  EXPECT_EQ(Nexts(), 1);
  // Btn4 because the last case of the loop left chick at -1 and talent at false.
  EXPECT_TRUE(log.Contains("no lobby tab Btn4"));
  // The guide could not be shown, so it is not marked as given and remains available for a later
  // loss.
  EXPECT_FALSE(GameData::HasGuideFailTips());
}

// --- Rating and the account-binding reward

TEST_F(LobbyDialogsTest, AStarColoursTheStarsUpToItAndStoresTheRating) {
  auto* window = Open<ToRateWindow>();
  Frame();
  ASSERT_TRUE(Tap(window->contentPane(), "Star3"));
  // After a tap on Star3, stars 1 to 3 are on page 1 and stars 4 and 5 on page 0.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Page(window->contentPane(), "Star" + std::to_string(i), "state"), i <= 3 ? 1 : 0) << i;
  EXPECT_TRUE(GameData::HasRate());
  EXPECT_EQ(engine::Prefs::GetInt("has_rate"), 1);
  RealSeconds(0.2);
  EXPECT_FALSE(window->isShowing());
  EXPECT_EQ(Nexts(), 1);
  window = Open<ToRateWindow>();
  Frame();
  ASSERT_TRUE(Tap(window->contentPane(), "n21"));
  // This way out withdraws the rating that the star stored above, yet it moves the queue on just
  // the same.
  EXPECT_FALSE(GameData::HasRate());
  RealSeconds(0.2);
  EXPECT_EQ(Nexts(), 2);
}

TEST_F(LobbyDialogsTest, TheBindingRewardIsListedAndGrantedOnTheServersSuccessOnly) {
  MoreTexts({{"data_err", "Try again"}});
  // Types and counts pair up by position: 100 of type 1, 20 of type 2 and 5 of type 5. On top of
  // the starting 10, 3 and 1 this gives 110 gold, 23 gems and 6 energy.
  Rows<Config::lua>({"id: 1 tilimax: 60 bind_account_reward: [1, 2, 5] bind_account_reward_num: [100, 20, 5]"});
  user->gold = 10;
  user->gem = 3;
  user->energy = 1;
  auto* window = Open<BindAccountWindow>();
  Frame();
  ASSERT_EQ(window->mItems.size(), 3u);
  ui::List* list = ListAt(window, "List");
  const int types[] = {1, 2, 5};
  const char* nums[] = {"100", "20", "5"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(Item(list, i), "icon"))->url(), UIUrlHelper::GetResUrlByType(types[i], 0));
    EXPECT_EQ(Text(Item(list, i), "num"), nums[i]);
  }

  // Refused: the tip, nothing granted, and the window goes so the player can go on.
  Connect();
  // The reply is set up before the tap because the tap sends the request at once.
  Answer<Msg::ReceiveBindAccountRewardA>("ok: false");
  ASSERT_TRUE(Tap(window->contentPane(), "ReceiveBtn"));
  EXPECT_FALSE(window->contentPane()->touchable());  // no second tap reaches it
  EXPECT_EQ(SentHex<Msg::ReceiveBindAccountRewardR>().size(), 4u);  // no fields
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(toasts, std::vector<std::string>{"Try again"});
  EXPECT_EQ(user->gold, 10);
  EXPECT_FALSE(user->hasReceiveBindAccountReward);
  RealSeconds(0.2);
  EXPECT_FALSE(window->isShowing());

  // Granted by the server: added, marked, closed.
  calls.clear();
  window = Open<BindAccountWindow>();
  Frame();
  Answer<Msg::ReceiveBindAccountRewardA>("ok: true");
  ASSERT_TRUE(Tap(window->contentPane(), "ReceiveBtn"));
  SentHex<Msg::ReceiveBindAccountRewardR>();
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user->gold, 110);
  EXPECT_EQ(user->gem, 23);
  EXPECT_EQ(user->energy, 6);
  EXPECT_TRUE(user->hasReceiveBindAccountReward);
  // Each entry holds the type and the new total, not the amount granted: gold reads 110, not 100.
  EXPECT_EQ(calls, (std::vector<std::string>{"fly 1 110", "fly 2 23", "fly 5 6"}));
  RealSeconds(0.2);
  EXPECT_FALSE(window->isShowing());
  // Shown again (the same instance): its button asks nothing, grants nothing and closes it.
  window = Open<BindAccountWindow>();
  Frame();
  ASSERT_TRUE(Tap(window->contentPane(), "ReceiveBtn"));
  EXPECT_FALSE(root()->modalWaiting());
  // The reward is already marked as received, so the tap skips the server and the gold stays at
  // 110.
  EXPECT_EQ(user->gold, 110);
  EXPECT_EQ(calls.size(), 3u);
  RealSeconds(0.2);
  EXPECT_FALSE(window->isShowing());
}

TEST_F(LobbyDialogsTest, BindingRewardListsOfUnequalLengthOrNoneGrantWhatPairsUp) {
  Connect();
  Answer<Msg::ReceiveBindAccountRewardA>("ok: true");
  // The second type has no count to pair with, so it is dropped with a log line and only the 100
  // gold remains.
  Rows<Config::lua>({"id: 1 tilimax: 60 bind_account_reward: [1, 2] bind_account_reward_num: [100]"});
  auto* window = Open<BindAccountWindow>();
  Frame();
  EXPECT_EQ(window->mItems.size(), 1u);
  EXPECT_TRUE(log.Contains("2 rewards but 1 counts"));
  ASSERT_TRUE(Tap(window->contentPane(), "ReceiveBtn"));
  // The flag is set when the server's answer is handled, so waiting for it ensures the grant has
  // been made before the gold is read.
  ASSERT_TRUE(Pump([this] { return user->hasReceiveBindAccountReward; }));
  EXPECT_EQ(user->gold, 100);
  WindowMgr::Instance().ClearAll();
  // Without this reset the button would only close the window, as for a reward already received,
  // and the empty lists would never be exercised.
  user->hasReceiveBindAccountReward = false;
  Rows<Config::lua>({"id: 1 tilimax: 60"});
  window = Open<BindAccountWindow>();
  Frame();
  EXPECT_TRUE(window->mItems.empty());
  // With nothing to list the request still goes out, and the reward is marked as received while
  // the gold stays at 100. The single answer set at the start serves both requests.
  ASSERT_TRUE(Tap(window->contentPane(), "ReceiveBtn"));
  ASSERT_TRUE(Pump([this] { return user->hasReceiveBindAccountReward; }));
  EXPECT_EQ(user->gold, 100);
}

// --- Ways out

// Every modal window the lobby opens (its menu, its top bar and its start-up queue), opened
// and then left by taps on the screen alone, or by waiting where the window leaves by itself
// (the chapter intro and the unlock animation, at their ends); those of the queue move it on
// however they are left.
TEST_F(LobbyDialogsTest, EveryModalWindowTheLobbyOpensIsLeftByTapsAlone) {
  for (const char* package : {"BattlePass", "Battle"}) Package(package);
  Rows<Config::homegift>({"id: 1 num: 10"});
  Rows<Config::level_achievement>({"id: 1 chapter: 1 reward1: 1 parameter1: 10"});
  Rows<Config::player>({"id: 1 need_exp: 100 gold: 10", "id: 2 need_exp: 200 gold: 20"});
  Rows<Config::quest_final_reward>({R"(id: 1 need_score: 100)", R"(id: 2 need_score: 100)"});
  Rows<Config::active_quest>({R"(id: 1 need_score: 40)"});
  Rows<Config::shouyingli>({"id: 1 a_type: 1 total_ad_count: 3 reward1: 1 reward1_params: 500"});
  Rows<Config::battle_pass_config>({"id: 1 bp_season_dur: 86400 new_season_tips_time: 86400"});
  Rows<Config::level_config>({"chapter: 1 max_level: 5 unlock_reward: 13 unlock_reward_id: 2"});
  ExpectError("GetRecordById");  // the texts and rows these windows name that are not given here
  GameData::AdPromotionInfo() = MyAdPromotionInfo{1, 0, std::nullopt, 0};
  GameData::DailyQuestInfo() = Msg::QuestInfosA{};
  GameData::ActiveQuestInfo() = Msg::ActiveQuestInfosA{};
  // With the guide marked as given, the fail tips window hands the queue on when it closes;
  // otherwise it would open the guide overlay first and send no "next" yet.
  GameData::HasGuideFailTips(true);
  struct Touch {
    // Both constructors are implicit so that the table can write a tap as a bare path, or as a
    // path with a point.
    Touch(const char* p) : path(p) {}
    Touch(const char* p, glm::vec2 point) : path(p), at(point) {}
    const char* path;
    std::optional<glm::vec2> at;  // a backdrop's free point; else the control's centre
  };
  struct Case {
    const char* window;
    std::function<ui::Window*()> open;
    std::vector<Touch> taps;
    int nexts;  // ToNextPopEnvent sent on leaving: the queue's windows
  };
  // Starts the on-hook period the given number of seconds ago. Against the 600 second cooldown, 10
  // is still cooling down and 6000 is long ready.
  const auto idle = [this](double sinceStart) {
    Rows<Config::lua>({"id: 1 tilimax: 60 onhook_recieve_cd: 600 dot_tip_unlock: 0"});
    Player().In(&UserDataModel::onHookStartTime, -sinceStart);
    return Open<OnHookWindow>();
  };
  // The lobby entered afresh, its queue run until it rests with a window up: that window.
  const auto entered = [this]() -> ui::Window* {
    DropLobbies();
    Lobby();
    // If no window comes up the null result is caught by the loop's assertion, which names the
    // case through its trace.
    if (!UntilPlayed([this] { return Top() && Top()->isShowing(); })) return nullptr;
    return Top();
  };
  // The unlock animation of the captains' tab, over a lobby whose queue has ended.
  const auto unlocking = [this]() -> ui::Window* {
    DropLobbies();
    if (!QueueEnded(Lobby())) return nullptr;
    // The routine runs as far as opening its window before this call returns, so that window is
    // already on top.
    engine::StartRoutine(MainUIMgr::PlayUnlockAnimAsync(18));
    return Top();
  };
  // A battle left unfinished: the queue offers to go on with it.
  const auto unfinished = [&]() -> ui::Window* {
    GameData::InBattle(true);
    GameData::LastChapter(1);
    GameData::LastChapterLv(2);
    return entered();
  };
  // An empty tap list marks a window that leaves by itself. The daily quest window appears twice
  // because its argument decides whether closing it moves the queue: false expects 0 events, true
  // expects 1.
  const std::vector<Case> cases{
      {"GiftWindow", [this] { return Open<GiftWindow>(); }, {{"CloseBtn"}}, 0},
      {"AddEnergyWindow", [this] { return Open<AddEnergyWindow>(); }, {{"CloseBtn"}}, 0},
      {"OnHookWindow, cooling down", [&] { return idle(10); }, {{"CloseBtn"}}, 0},
      {"OnHookWindow, ready", [&] { return idle(6000); }, {{"CloseBtn"}}, 0},
      {"SignWindow", [this] { return Open<SignWindow>(); }, {{"CloseBtn"}}, 1},
      {"LevelRewardWindow", [this] { return Open<LevelRewardWindow>(); }, {{"ReturnBtn"}}, 0},
      {"LvDetailWindow", [this] { return Open<LvDetailWindow>(); }, {{"n1", {375, 60}}}, 0},
      {"MenuWindow", [this] { return Open<MenuWindow>(); }, {{"n1"}}, 0},
      {"NoticeWindow", [this] { return Open<NoticeWindow>(); }, {{"n11"}}, 1},
      {"SettingWindow", [this] { return Open<SettingWindow>(); }, {{"ReturnBtn"}}, 0},
      {"DailyQuestWindow", [this] { return Open<DailyQuestWindow>(false); }, {{"n8"}}, 0},
      {"DailyQuestWindow, from the queue", [this] { return Open<DailyQuestWindow>(true); }, {{"n8"}}, 1},
      {"ActiveQuestWindow, from the queue", [this] { return Open<ActiveQuestWindow>(true); }, {{"n8"}}, 1},
      {"QualityUpRewardWindow", [this] { return Open<QualityUpRewardWindow>(); }, {{"n8"}}, 0},
      {"AdPromotionWindow", [this] { return Open<AdPromotionWindow>(); }, {{"n20.n24"}}, 1},
      {"BpNewSeasonWindow", [this] { return Open<BpNewSeasonWindow>(); }, {{"n53"}}, 1},
      {"LvUpWindow", [this] { return Open<LvUpWindow>(); }, {{"Btn"}}, 1},
      {"LvUnLockWindow", [this] { return Open<LvUnLockWindow>(); }, {{"Btn"}}, 1},
      {"FailTipsWindow", [this] { return Open<FailTipsWindow>(); }, {{"n10.Btn"}}, 1},
      {"GuanWindow", [this] { return Open<GuanWindow>(); }, {}, 1},
      {"UnLockAnimWindow", unlocking, {}, 1},
      {"PromptWindow, the queue's offer of an unfinished battle", unfinished, {{"CancelBtn"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // Cleared before the window is opened, so an event sent while it opens counts towards the
    // expected number as well.
    events.clear();
    ui::Window* w = c.open();
    // A failed assertion ends the whole test, not just this case, since a window left open would
    // disturb the ones after it.
    ASSERT_NE(w, nullptr);
    // A window the root alone holds goes once it has hidden.
    const std::weak_ptr<ui::Node> held = w->weak_from_this();
    // Asks through the weak pointer because closing may free the window, which would leave w
    // dangling.
    const auto showing = [&held] {
      const auto window = std::dynamic_pointer_cast<ui::Window>(held.lock());
      return window && !window->isDisposed() && window->isShowing();
    };
    // Long enough for the show animation, yet short of the end of the chapter intro and of the
    // unlock animation, which close without a tap.
    RealSeconds(0.5);  // shown
    ASSERT_TRUE(showing());
    for (const Touch& tap : c.taps) {
      ASSERT_TRUE(tap.at ? TapAt(w->contentPane(), tap.path, *tap.at) : Tap(w->contentPane(), tap.path));
    }
    // The windows take different times to leave, so this waits for the result instead of a fixed
    // time: window gone, input accepted again and no modal wait pending.
    ASSERT_TRUE(UntilPlayed([&] { return !showing() && root()->touchable() && !root()->modalWaiting(); }));
    // Nothing modal may remain underneath either, or the player would be left facing a blocked
    // lobby.
    EXPECT_FALSE(root()->hasModalWindow());
    EXPECT_EQ(Nexts(), c.nexts);
  }
  EXPECT_FALSE(GameData::InBattle());  // the offer's cancel forgets the battle
}

}  // namespace
}  // namespace XGame::testing
