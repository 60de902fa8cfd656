#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/core/data/Events.h"
#include "shooter/ui/framework/PromptWindow.h"
#include "shooter/ui/lobby/LobbyWindows.h"
#include "shooter/ui/progression/rewards/LevelRewardWindows.h"
#include "shooter/ui/tests/LobbyTestSupport.h"

namespace XGame::testing {
namespace {

using Pop = MainUIMgr::EPopType;

class PopQueueTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    // Sign-in, ad promotion and the battle pass open at chapter 1; every page is unlocked.
    Systems({{1, 2}, {2, 6}, {3, 4}, {6, 0}, {8, 3}, {13, 0}, {17, 0}, {18, 3}});
    user->hasUnlockSys = {1, 2, 3, 18};
    Rows<Config::quest_final_reward>({"id: 1 need_score: 100 main_title: \"q\"", "id: 2 need_score: 50 main_title: \"q\""});
    // The forced guide's step texts, for the runs that start it.
    for (int i = 1; i <= 34; ++i) baseTexts.emplace_back("guide_tips" + std::to_string(i), "Step");
    MoreTexts({{"q", "Quests"}, {"ad_active_title1", "Watch"}, {"fail_tips_title1", "Chicks"},
               {"fail_tips_title2", "Talents"}, {"tip_a", "Run!"}});
    Rows<Config::settings>({"id: 1 loading_tips: \"tip_a\""});  // the scene-change mask's tip
    GuideMgr::mCurIndex = -1;
  }
  void TearDown() override {
    GameData::InBattle(false);
    LobbyFixture::TearDown();
  }

  // unlock_sys: the given (id, unlock_condition), the menu page's other systems out of reach.
  void Systems(std::map<int, int> conditions) {
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 17, 18}) conditions.try_emplace(id, 50);
    std::vector<std::string> rows;
    for (const auto& [id, condition] : conditions) {
      rows.push_back("id: " + std::to_string(id) + " unlock_condition: " + std::to_string(condition));
    }
    Rows<Config::unlock_sys>(rows);
  }
  // The six chapters, chapter 1 with a level reward, and `extra` rows of level_config.
  void Chapters(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> rows{"chapter: 1 max_level: 5 name: \"chapter_name_1\" unlock_reward: 2"};
    for (int n = 2; n <= 6; ++n) {
      rows.push_back("chapter: " + std::to_string(n) + " max_level: 5 name: \"chapter_name_" + std::to_string(n) + "\"");
    }
    rows.insert(rows.end(), extra.begin(), extra.end());
    Rows<Config::level_config>(rows);
  }
  // A new lobby, the earlier one and its windows gone.
  MainUIMgr* Enter() {
    DropLobbies();
    WindowMgr::Instance().ClearAll();
    UIFormMgr::ResetForTesting();
    openWindows.clear();
    calls.clear();
    return Lobby();
  }
  // Frames until the queue rests (a window is open or the forced guide began) or has ended;
  // the step it rests at.
  Pop Rest(MainUIMgr* lobby) {
    for (int i = 0; i < 120; ++i) {
      const bool waiting =
          !openWindows.empty() || (Top() != nullptr && !Top()->hiding()) || GuideMgr::mCurIndex != -1;
      if (root()->touchable() && (waiting || lobby->curPopIndex() > Pop::FailTips)) break;
      Frame();
    }
    return lobby->curPopIndex();
  }
  // The windows of other screens asked for, in order.
  std::vector<std::string> WindowCalls() const {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
      if (call.rfind("window ", 0) == 0) out.push_back(call);
    }
    return out;
  }
  std::vector<std::string> Opened() const {
    std::vector<std::string> names;
    for (const auto& w : openWindows) names.push_back(w.window);
    return names;
  }
};

TEST_F(PopQueueTest, EachRunLocksForAFrameLevelUpsRepeatAndTheQueueEndsAfterTheFailTips) {
  user->lvUpNum = 3;
  user->hasUnlockLvReward = true;
  Chapters();
  MainUIMgr* lobby = Lobby();
  EXPECT_EQ(Rest(lobby), Pop::LvUp);
  for (int pending = 3; pending >= 1; --pending) {
    SCOPED_TRACE(pending);
    ASSERT_EQ(Opened(), std::vector<std::string>{"LvUpWindow"});
    --user->lvUpNum;  // the window's confirmation
    ASSERT_TRUE(CloseWindow("LvUpWindow"));
    EXPECT_FALSE(root()->touchable());  // until the end of the frame, without the waiting sign
    EXPECT_FALSE(root()->modalWaiting());
    Frame();
    EXPECT_TRUE(root()->touchable());
  }
  EXPECT_EQ(lobby->curPopIndex(), Pop::UnlockByLv);
  EXPECT_EQ(Opened(), std::vector<std::string>{"LvUnLockWindow"});
  // A step whose condition fails moves on after one more end of frame.
  ASSERT_TRUE(CloseWindow("LvUnLockWindow"));
  Frame();
  EXPECT_EQ(lobby->curPopIndex(), Pop::BpNewSeason);
  Frame();
  EXPECT_EQ(lobby->curPopIndex(), Pop::NewSign);
  EXPECT_EQ(Rest(lobby), static_cast<Pop>(15));
  EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"window LvUpWindow", "window LvUpWindow", "window LvUpWindow",
                                             "window LvUnLockWindow"}));
  // Past its end an event only raises the position.
  MainContainer::Instance().Bus().Publish(ToNextPopEnvent{});
  Frame(2);
  EXPECT_EQ(lobby->curPopIndex(), static_cast<Pop>(16));
  EXPECT_TRUE(openWindows.empty());
  EXPECT_EQ(Top(), nullptr);
}

// The real level-up window over the kit's main server: a report the server refuses grants
// nothing and closes the window; the queue goes on instead of showing the same level again,
// and the level-up is offered again at the next lobby entry.
TEST_F(PopQueueTest, ARefusedLevelUpMovesTheQueueOnAndIsOfferedAgainAtTheNextLobbyEntry) {
  UiNeighbours::showWindow.Bind([this](const std::string& window, std::any data) {
    calls.push_back("window " + window);
    if (window == "LvUpWindow") {
      UIHelper::ShowWindow<LvUpWindow>(std::move(data));
    } else {
      openWindows.push_back({window, std::move(data)});
    }
  });
  user->playerLv = 2;
  user->lvUpNum = 1;
  user->gold = 10;
  MoreTexts({{"player_lvup_des", "Level {0}!"}, {"data_err", "Try again"}});
  Chapters();
  Rows<Config::player>({"id: 2 power: 5 gem: 10 gold: 200 unlock_buff: [0]"});
  Connect();
  Answer<Msg::PlayLvUpAnimationA>("ok: false");
  const auto tapOk = [this] {
    auto* w = WindowMgr::Instance().GetWindow<LvUpWindow>();
    ASSERT_TRUE(w && w->isShowing());
    ASSERT_TRUE(Tap(w->contentPane(), "Btn"));
    SentHex<Msg::PlayLvUpAnimationR>();
    ASSERT_TRUE(UntilPlayed([w] { return !w->isShowing(); }));
  };
  MainUIMgr* lobby = Lobby();
  ASSERT_EQ(Rest(lobby), Pop::LvUp);
  tapOk();
  EXPECT_GT(Rest(lobby), Pop::LvUp);
  EXPECT_EQ(WindowCalls().front(), "window LvUpWindow");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "window LvUpWindow"), 1);
  EXPECT_EQ(user->lvUpNum, 1);
  EXPECT_EQ(user->gold, 10);

  // The next lobby entry offers it again; taken this time, the queue goes on past it.
  Answer<Msg::PlayLvUpAnimationA>("ok: true");
  lobby = Enter();
  ASSERT_EQ(Rest(lobby), Pop::LvUp);
  tapOk();
  EXPECT_GT(Rest(lobby), Pop::LvUp);
  EXPECT_EQ(user->lvUpNum, 0);
  EXPECT_EQ(user->gold, 210);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "window LvUpWindow"), 1);
}

TEST_F(PopQueueTest, TwoEventsInOneFrameAdvanceTwoSteps) {
  user->hasUnlockLvReward = true;
  Chapters();
  MainUIMgr* lobby = Lobby();
  ASSERT_EQ(Rest(lobby), Pop::UnlockByLv);
  auto& bus = MainContainer::Instance().Bus();
  bus.Publish(ToNextPopEnvent{});
  bus.Publish(ToNextPopEnvent{});
  Frame();
  EXPECT_EQ(lobby->curPopIndex(), Pop::NewSign);  // two runs: the battle pass and the sign-in checked
  Frame();
  EXPECT_EQ(lobby->curPopIndex(), Pop::NewQuest);  // each run goes on by itself
}

TEST_F(PopQueueTest, TheNoticeStepReadsTheExpiryWithATwoDigitDayAndOpensAtMostOncePerSession) {
  ExpectError("is not yyyy-M-dd HH:mm:ss");
  struct Case {
    const char* row;
    engine::RuntimePlatform platform;
    bool opens;
  };
  using P = engine::RuntimePlatform;
  MoreTexts({{"t", "Title"}, {"c", "Content"}});
  const std::string ok = "id: 1 is_pop: 1000 show_condition: 0 biaoti: \"t\" neirong: \"c\" ";
  const std::vector<Case> cases{
      {"kejianxitong: 0 shixiaoriqi: \"2031-5-07 10:00:00\"", P::Android, true},
      {"kejianxitong: 0 shixiaoriqi: \"2031-5-7 10:00:00\"", P::Android, false},  // one-digit day
      {"kejianxitong: 0 shixiaoriqi: \"2024-3-01 10:00:00\"", P::Android, false},  // expired
      {"kejianxitong: 0 shixiaoriqi: \"soon\"", P::Android, false},
      {"kejianxitong: 2 shixiaoriqi: \"2031-5-07 10:00:00\"", P::Android, true},
      {"kejianxitong: 1 shixiaoriqi: \"2031-5-07 10:00:00\"", P::Android, false},
      {"kejianxitong: 1 shixiaoriqi: \"2031-5-07 10:00:00\"", P::IPhonePlayer, true},
      {"kejianxitong: 2 shixiaoriqi: \"2031-5-07 10:00:00\"", P::IPhonePlayer, false},
      {"kejianxitong: 1 shixiaoriqi: \"2031-5-07 10:00:00\"", P::LinuxPlayer, false},
      {"kejianxitong: 2 shixiaoriqi: \"2031-5-07 10:00:00\"", P::WindowsPlayer, false},
      {"kejianxitong: 0 shixiaoriqi: \"2031-5-07 10:00:00\"", P::LinuxPlayer, true},
  };
  // The kit's clock: 2024-03-05 08:00 UTC, in every time zone days away from these expiries.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Rows<Config::gonggao>({ok + c.row});
    engine::Settings::application().platform = c.platform;
    ModelHelper::NeedCheckShowNotice = true;
    MainUIMgr* lobby = Enter();
    const Pop at = Rest(lobby);
    EXPECT_EQ(Showing<NoticeWindow>(), c.opens);
    EXPECT_EQ(at == Pop::Notice, c.opens);
    EXPECT_FALSE(ModelHelper::NeedCheckShowNotice);
  }
  // The first row in table order that qualifies; once per run: the next lobby shows none.
  const std::string texts = "biaoti: \"t\" neirong: \"c\" shixiaoriqi: \"2031-5-07 10:00:00\" ";
  Rows<Config::gonggao>({"id: 1 is_pop: 5 " + texts, "id: 2 is_pop: 1200 show_condition: 1 " + texts,
                         "id: 3 is_pop: 1001 " + texts});
  engine::Settings::application().platform = P::Android;
  ModelHelper::NeedCheckShowNotice = true;
  EXPECT_EQ(Rest(Enter()), Pop::Notice);
  EXPECT_TRUE(Showing<NoticeWindow>());
  EXPECT_NE(Rest(Enter()), Pop::Notice);
  EXPECT_FALSE(Showing<NoticeWindow>());
  // The game released and loaded again is a run of its own: its lobby shows the notice again.
  ModelHelper::EndSession();
  EXPECT_EQ(Rest(Enter()), Pop::Notice);
  EXPECT_TRUE(Showing<NoticeWindow>());
}

TEST_F(PopQueueTest, TheRewardSeasonSignInPromotionAndQuestStepsOpenTheirWindowsByTheirConditions) {
  Connect();
  Rows<Config::battle_pass_config>({"id: 1 new_season_tips_time: 86400 bp_season_dur: 2592000"});
  Chapters();
  ExpectError("BpLvCom: the battle pass has no maximum score");  // the menu page's battle-pass button
  using std::chrono::milliseconds;
  const auto seasonLeft = [this](std::int64_t ms) {
    GameData::BPInfo() = MyBpInfo{};
    GameData::BPInfo()->SeasonEndTime = ServerTime::Now() + milliseconds(ms);
    user->newSeason = true;
  };
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<std::string> windows;  // the calls of the windows it opens
  };
  const std::vector<Case> cases{
      {"level reward", [this] { user->hasUnlockLvReward = true; }, {"window LvUnLockWindow"}},
      {"level reward of 0", [this] { user->hasUnlockLvReward = true; user->curLevelIndex = 2; }, {}},
      {"no level reward due", [this] { user->hasUnlockLvReward = false; }, {}},
      // elapsed = 2592000 - seconds left (a fraction counts as a whole second) against 86400
      {"season just begun", [&] { seasonLeft(2505600'000); }, {"window BpNewSeasonWindow"}},
      {"season at the tips' end", [&] { seasonLeft(2505599'500); }, {"window BpNewSeasonWindow"}},
      {"season past the tips", [&] { seasonLeft(2505599'000); }, {}},
      {"no season information", [this] { user->newSeason = true; }, {}},
      {"sign-in due", [this] { user->nextNewSignTime = ServerTime::Now(); }, {"window SignWindow"}},
      {"sign-in done", [this] { user->nextNewSignTime = ServerTime::Now(); user->newSignIndex = 7; }, {}},
      {"sign-in later", [this] { user->nextNewSignTime = ServerTime::FromNow(60); }, {}},
      {"ad promotion", [] { GameData::AdPromotionInfo() = MyAdPromotionInfo{1, 0, std::nullopt, 0}; },
       {"window AdPromotionWindow"}},
      {"ad promotion shown", [] {
         GameData::AdPromotionInfo() = MyAdPromotionInfo{1, 0, std::nullopt, 0};
         ModelHelper::NeedCheckShowAdPromotion = false;
       }, {}},
      {"daily final reward", [this] { Player().DailyQuests("isNew: true score: 100"); }, {"window DailyQuestWindow true"}},
      {"daily below its score", [this] { Player().DailyQuests("isNew: true score: 99"); }, {}},
      {"daily received", [this] { Player().DailyQuests("isNew: true score: 100 hasReceived: true"); }, {}},
      {"daily of the old kind", [this] { Player().DailyQuests("isNew: false score: 100"); }, {}},
      {"active final reward", [this] { Player().ActiveQuests("cfgId: 1 score: 100"); }, {"window ActiveQuestWindow true"}},
      {"active below its score", [this] { Player().ActiveQuests("cfgId: 1 score: 99"); }, {}},
      {"active received", [this] { Player().ActiveQuests("cfgId: 1 score: 100 hasReceived: true"); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user->hasUnlockLvReward = false;
    user->curLevelIndex = 1;
    user->newSeason = false;
    user->newSignIndex = 0;
    user->nextNewSignTime.reset();
    GameData::BPInfo().reset();
    GameData::AdPromotionInfo().reset();
    GameData::DailyQuestInfo().reset();
    GameData::ActiveQuestInfo().reset();
    ModelHelper::NeedCheckShowAdPromotion = true;
    c.set();
    MainUIMgr* lobby = Enter();
    const Pop at = Rest(lobby);
    EXPECT_EQ(WindowCalls(), c.windows);
    if (c.windows.empty()) {
      EXPECT_GT(at, Pop::FailTips);
    }
    EXPECT_FALSE(user->newSeason);
  }
  // The season past its tips was reported as seen.
  Sent<Msg::LookNewSeason>();
}

TEST_F(PopQueueTest, AnUnfinishedBattleIsOfferedAfterTheFirstGuideStepsAndItsCancelMovesOn) {
  MoreTexts({{"tip_a", "Run!"}, {"prompt", "Note"}, {"continue_battle", "Go on in {0}, level {1}?"}, {"continue", "Go on"},
                    {"chapter_name_3", "Cave"}, {"cancel", "No"}, {"ok", "OK"}});
  Chapters();
  XGameModel room;
  room.Init();
  room.ScenePaths = {"C3/L1", "C3/L2", "C3/L3", "Chapter3/Level4;Env/Cave"};
  GameData::LastChapter(3);
  GameData::LastChapterLv(4);

  // During the first guide steps: not offered, and forgotten (the guide starts instead).
  user->guideIndex = 7;
  GameData::InBattle(true);
  EXPECT_EQ(Rest(Enter()), Pop::CheckGuide);
  EXPECT_FALSE(GameData::InBattle());
  EXPECT_EQ(dynamic_cast<PromptWindow*>(Top()), nullptr);

  user->guideIndex = 8;
  GameData::InBattle(true);
  MainUIMgr* lobby = Enter();
  ASSERT_EQ(Rest(lobby), Pop::ContinueBattle);
  auto* prompt = dynamic_cast<PromptWindow*>(Top());
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->mTitle->text(), "Note");
  EXPECT_EQ(prompt->mContent->text(), "Go on in Cave, level 4?");
  EXPECT_EQ(prompt->mOkText->text(), "Go on");
  EXPECT_EQ(prompt->mCancelText->text(), "No");
  ASSERT_TRUE(Tap(prompt->contentPane(), "CancelBtn"));
  EXPECT_FALSE(GameData::InBattle());
  EXPECT_EQ(Rest(lobby), Pop::CheckGuide);  // the queue went on, to the guide

  GameData::InBattle(true);
  lobby = Enter();
  ASSERT_EQ(Rest(lobby), Pop::ContinueBattle);
  prompt = dynamic_cast<PromptWindow*>(Top());
  ASSERT_NE(prompt, nullptr);
  sounds.clear();
  ASSERT_TRUE(Tap(prompt->contentPane(), "OkBtn"));
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "Attack"}));
  EXPECT_EQ(static_cast<int>(GameData::Chapter()), 3);
  EXPECT_EQ(static_cast<int>(GameData::ChapterLv()), 4);
  EXPECT_EQ(MaskOnTop(), "1 continue Chapter3/Level4|Env/Cave");
  EXPECT_EQ(lobby->curPopIndex(), Pop::ContinueBattle);  // the lobby is left: the queue rests
}

TEST_F(PopQueueTest, AContinueThatCannotStartIsTheCancel) {
  MoreTexts({{"tip_a", "Run!"}, {"prompt", "Note"}, {"continue_battle", "Go on in {0}, level {1}?"}, {"continue", "Go on"},
             {"cancel", "No"}, {"ok", "OK"}, {"data_err", "No scene"}});
  ExpectError("the chapter lv [4] path = null");  // the scene manager's line
  Chapters();
  XGameModel room;
  room.Init();
  room.ScenePaths = {"C3/L1"};  // no scene for level 4
  GameData::LastChapter(3);
  GameData::LastChapterLv(4);
  user->guideIndex = 8;
  GameData::InBattle(true);
  MainUIMgr* lobby = Enter();
  ASSERT_EQ(Rest(lobby), Pop::ContinueBattle);
  auto* prompt = dynamic_cast<PromptWindow*>(Top());
  ASSERT_NE(prompt, nullptr);
  ASSERT_TRUE(Tap(prompt->contentPane(), "OkBtn"));
  EXPECT_EQ(MaskOnTop(), "none");
  EXPECT_FALSE(GameData::InBattle());
  EXPECT_EQ(Rest(lobby), Pop::CheckGuide);  // the queue went on, to the guide
}

TEST_F(PopQueueTest, OnePageUnlocksPerEntryInTableOrderOnItsTabNeverInReviewMode) {
  Script("UnlockFightR", "UnlockFightA");  // as the server answers each report
  Connect();
  Systems({{1, 2}, {2, 6}, {3, 4}, {8, 9}, {17, 9}, {18, 3}});
  user->curLevelIndex = 4;  // chicks (1) and captains (18) are due, the shop (3) is not
  user->hasUnlockSys = {};
  MainUIMgr* lobby = Lobby();
  ASSERT_EQ(Rest(lobby), Pop::CheckUnlock);
  auto* window = dynamic_cast<UnLockAnimWindow*>(Top());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(std::any_cast<int>(window->mData), 2);
  EXPECT_EQ(WindowMgr::Instance().GetWindow<UnLockAnimWindow>(), nullptr);  // made anew, not registered
  EXPECT_EQ(user->hasUnlockSys, std::vector<int>{1});
  EXPECT_EQ(Sent<Msg::UnlockFightR>().fightid(), 1);
  // The queue goes on once the animation (0.4 s, 0.5 s, the clip's 0.6 s) has hidden its window.
  RealSeconds(1.6);
  EXPECT_GT(Rest(lobby), Pop::FailTips);
  // The next entry takes the captains.
  lobby = Enter();
  ASSERT_EQ(Rest(lobby), Pop::CheckUnlock);
  window = dynamic_cast<UnLockAnimWindow*>(Top());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(std::any_cast<int>(window->mData), 4);
  EXPECT_EQ(Sent<Msg::UnlockFightR>().fightid(), 18);

  user->curLevelIndex = 6;  // the shop is due
  GameData::IsIosAudit() = true;
  EXPECT_GT(Rest(Enter()), Pop::FailTips);  // no animation stopped the queue

  for (const auto& [id, tab] : std::vector<std::pair<int, int>>{{3, 1}, {1, 2}, {18, 4}, {2, 5}, {8, 0}}) {
    EXPECT_EQ(MainUIMgr::UnlockTab(id), tab) << id;
  }
}

TEST_F(PopQueueTest, TheGuideStartsByItsProgressAndTheOpenSystemsAndTheFailTipsByTheLostBattle) {
  std::vector<std::string> guide;
  for (int i = 1; i <= 40; ++i) guide.push_back("id: " + std::to_string(i) + " active: 1");
  Rows<Config::guide>(guide);
  using Map = std::map<int, int>;
  const Map none{};
  const Map onlyTalents{{2, 3}};                                            // open from chapter 4
  const Map shopAndCaptains{{3, 0}, {18, 1}, {2, 2}};                        // at chapter 2: 3 and 18
  const Map onlyActivities{{7, 3}};                                         // open from chapter 4
  const Map all{{3, 0}, {18, 1}, {2, 2}, {8, 3}, {4, 4}, {7, 5}};            // at chapter 6
  struct Case {
    int g;
    const Map* systems;
    int level;
    bool audit;
    bool starts;
    int resumed;  // the step the guide resumes after (the start of g's segment)
  };
  for (const Case& c : {Case{34, &all, 6, false, false, -1}, Case{40, &all, 6, false, false, -1},  // past its steps
                        Case{0, &none, 1, true, false, -1},                                        // review mode
                        Case{0, &none, 1, false, true, 1}, Case{8, &none, 1, false, true, 2},
                        Case{9, &none, 1, false, false, -1}, Case{20, &onlyTalents, 4, false, true, 18},
                        Case{20, &shopAndCaptains, 2, false, false, -1}, Case{23, &onlyTalents, 4, false, false, -1},
                        Case{10, &onlyActivities, 4, false, true, 9}, Case{33, &all, 6, false, true, 32}}) {
    SCOPED_TRACE(std::to_string(c.g) + " at " + std::to_string(c.level));
    Map systems = *c.systems;
    systems.try_emplace(1, 0);
    Systems(systems);
    user->guideIndex = c.g;
    user->curLevelIndex = c.level;
    GameData::IsIosAudit() = c.audit;
    GuideMgr::ResetForTesting();
    GuideMgr::mCurIndex = -1;
    MainUIMgr* lobby = Enter();
    const Pop at = Rest(lobby);
    EXPECT_EQ(at == Pop::CheckGuide, c.starts);
    EXPECT_EQ(GuideMgr::mCurIndex, c.resumed);
  }
  GameData::IsIosAudit() = false;
  user->guideIndex = 100;

  // The tips after a lost battle: not in battle, a loss counted, the chick page unlocked and
  // something to improve.
  Package("Main");
  int chick = 3;
  bool talent = false;
  UiNeighbours::hasChickenCanLvUp.Bind([&] { return chick; });
  UiNeighbours::checkTalentCanLvUp.Bind([&] { return talent; });
  struct Tips {
    bool inBattle;
    int failed;
    std::vector<int> unlocked;
    int chick;
    bool talent;
    bool shows;
  };
  Systems({{1, 2}, {2, 6}, {3, 4}, {8, 3}, {18, 3}});
  user->curLevelIndex = 1;
  for (const Tips& t : {Tips{false, 1, {1, 2, 3, 18}, 3, false, true}, Tips{false, 2, {1}, -1, true, true},
                        Tips{true, 1, {1}, 3, false, false}, Tips{false, 0, {1}, 3, false, false},
                        Tips{false, 1, {2, 3, 18}, 3, false, false}, Tips{false, 1, {1}, -1, false, false}}) {
    SCOPED_TRACE(t.failed * 10 + t.chick);
    GameData::InBattle(t.inBattle);
    GameData::FailedCount(t.failed);
    user->hasUnlockSys = t.unlocked;
    chick = t.chick;
    talent = t.talent;
    MainUIMgr* lobby = Enter();
    const Pop at = Rest(lobby);
    EXPECT_EQ(Showing<FailTipsWindow>(), t.shows);
    EXPECT_EQ(at == Pop::FailTips, t.shows);
  }
}

}  // namespace
}  // namespace XGame::testing
