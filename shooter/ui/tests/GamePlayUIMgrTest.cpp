// The battle HUD manager: a level's start (counters, mode, host calls, the HUD and its
// controls for streamer and viewer), the listeners and Clear, pause and level change, the
// start prompts, bullet comments and card calls, and the guide chapter's task tips.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/input/JoystickControl.h"
#include "shooter/battle/props/Interactable.h"
#include "shooter/battle/props/LevelObjects.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/team/TargetControl.h"
#include "engine/core/GameObject.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/App.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/records/SocketPayloads.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/battle/GuideTipsControl.h"
#include "shooter/ui/live/LivePanels.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

using nlohmann::json;

// The stored counters of a run. All are integers except special_event_rate, which is kept as a
// float and so needs its own read and write below.
const char* const kCounterKeys[] = {"free_chicken_num", "special_event_rate", "rebirth_ad_times",
                                    "rebirth_gem_times", "has_rebirth_times", "extra_chicken_num"};

const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"player_num", "Players"}, {"queue_num", "Queue"}, {"tip_a", "Take a chick"}, {"tip_b", "Clear the field"},
    {"lang_key", "Translated"}, {"settings", "Settings"}, {"music", "Music"}, {"sound", "Sound"},
    {"settings_off", "Off"}, {"settings_on", "On"}, {"prompt", "Notice"}, {"ok", "OK"}, {"cancel", "Cancel"},
    {"other_account_tips", "Switch {0} {1}?"}, {"mybag", "My bag"}, {"mybag1", "Bag"}, {"item_name", "Free card"},
    {"send", "Send"}, {"battle_lv_title", "Level {0}/{1}"}, {"round_num", "Wave {0}"},
    {"chapter_lv_num", "Level {0}"}};

// Fixture for the HUD manager. It fills the neighbours' hooks with recorders, so the order of
// calls can be checked in one list, and takes the static state down on both sides of each test.
class GamePlayUIMgrTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The manager, the tips panel and ModelHelper's fields outlive a test; without these resets a
    // HUD, its listeners or a pending prompt would leak into the next one.
    GamePlayUIMgr::ResetForTesting();
    XTipsPanel::ResetForTesting();
    ModelHelper::otherAccountInfo.reset();
    ModelHelper::ActiveBattleByGuide = false;
    Package("Battle");
    Package("Menu");
    Package("Common");
    Texts("English", kTexts);
    // Chapter 1 is mode 3 with three events to draw, chapter 2 mode 4, chapter 3 mode 2. Chapter 9
    // holds a play type that is no mode, and chapter 8 is left out so that a test can ask for an
    // absent row.
    Rows<Config::level_config>({"chapter: 1 play_type: 3 event_question_id: [3, 4, 5]",
                                "chapter: 2 play_type: 4", "chapter: 3 play_type: 2",
                                "chapter: 9 play_type: 9"});
    // The container owns the model; the fixture keeps only a plain pointer for changing the
    // captain and the level index.
    user = &MainContainer::Instance().Register(std::make_unique<UserDataModel>());
    user->curCaptainId = 7;
    user->curLevelIndex = 1;
    GameData::Chapter() = 1;
    // Level 2 is also the pass score a start leaves in PassIndex, and the base for the sum in the
    // level change test.
    GameData::ChapterLv() = 2;
    UiNeighbours::startNewGame.Bind([this](bool isContinue, int type) {
      calls.push_back(std::string("StartNewGame ") + (isContinue ? "true " : "false ") + std::to_string(type));
    });
    UiNeighbours::openActive1RulesWindow.Bind([this] { calls.push_back("Active1RulesWindow"); });
    UiNeighbours::openYokeRulesWindow.Bind([this](int page) { calls.push_back("YokeRulesWindow " + std::to_string(page)); });
    UiNeighbours::setPlayNewSceneAnim.Bind([this](bool on) { calls.push_back(std::string("PlayNewSceneAnim ") + (on ? "true" : "false")); });
  }
  void TearDown() override {
    GamePlayUIMgr::ResetForTesting();
    XTipsPanel::ResetForTesting();
    ModelHelper::otherAccountInfo.reset();
    ModelHelper::ActiveBattleByGuide = false;
    viewer.reset();
    // Pause and the start prompts leave time stopped, so the scale goes back to 1 for whatever
    // test runs next.
    engine::Time::SetTimeScale(1.0);
    ScreenTest::TearDown();
  }
  GamePlayUIMgr& M() { return *GamePlayUIMgr::Instance(); }
  // Null until a start has built the HUD, and still null when a start stops early.
  ui::Component* Hud() { return M().mCom.get(); }
  // Call it before InitNewBattle: the start picks the controls for streamer or viewer while it
  // builds the HUD. The model lives until TearDown.
  void BeViewer() {
    viewer = std::make_unique<XUserModel>();
    viewer->Init();
  }
  // The host calls recorded, as method and parsed payload (null for none).
  std::vector<std::pair<std::string, json>> HostCalls() {
    std::vector<std::pair<std::string, json>> out;
    for (const std::string& c : calls) {
      // A record reads "host", a space, the method, a space, the payload. The prefix is 5
      // characters long, so the method begins at index 5 and ends at the next space.
      if (c.rfind("host ", 0) != 0) continue;
      const std::size_t space = c.find(' ', 5);
      const std::string payload = space == std::string::npos ? "" : c.substr(space + 1);
      // An empty payload becomes a null json, since parsing an empty string would throw. For "host
      // clearScreen " the result is clearScreen with null.
      out.emplace_back(c.substr(5, space - 5), payload.empty() ? json() : json::parse(payload));
    }
    return out;
  }
  // Every source of the listeners' table that holds one of ours.
  static std::vector<std::size_t> ListenerCounts() {
    // The order matters to the caller: index 2 is OnLevelUp, the one source that also holds a
    // foreign listener in the test. OnLeaderDie is a single slot, counted as 1 when set and 0 when
    // empty. A new source needs an entry here and a larger count of 28 there.
    const auto& bus = MainContainer::Instance().Bus();
    return {NPCTianShi::OnActivated.HandlerCount(),   NPCShangRen::OnActivated.HandlerCount(),
            GameMgr::OnLevelUp.HandlerCount(),        GameMgr::OnChooseXiaoJi.HandlerCount(),
            PVPMgr::OnPropRoleRemoved.HandlerCount(), GameMgr::OnTeamExpChange.HandlerCount(),
            GameMgr::OnGameOver.HandlerCount(),       GameMgr::OnPickupLevelGold.HandlerCount(),
            GameMgr::OnWaveChange.HandlerCount(),     GameMgr::OnSpecialDraw.HandlerCount(),
            GameMgr::OnFirstAddRole.HandlerCount(),   GameMgr::OnTimeChange.HandlerCount(),
            PVPMgr::OnEnemyDie.HandlerCount(),        PVPMgr::OnLeaderDie ? 1u : 0u,
            bus.SubscriberCount<IInteractableObject>(), bus.SubscriberCount<BattleUIEvent>(),
            bus.SubscriberCount<ChangeNextSceneEvent>(), bus.SubscriberCount<ShowAdLucyUIEvent>(),
            bus.SubscriberCount<ChangeTopUILvEvent>(), bus.SubscriberCount<UpdateBattleGoldUIEvent>(),
            bus.SubscriberCount<GameOverEvnet>(),     bus.SubscriberCount<BattleGetItemAnimEvent>(),
            bus.SubscriberCount<InitEnemyEndEvent>(), bus.SubscriberCount<BattleTopAnimEvent>(),
            bus.SubscriberCount<RefreshChooseItem>(), bus.SubscriberCount<ShowSpecialSkillUIEvent>(),
            bus.SubscriberCount<SpecialSkillChangeEvent>(), bus.SubscriberCount<AddSpecialSkillEvent>()};
  }
  UserDataModel* user = nullptr;
  std::unique_ptr<XUserModel> viewer;
};

// The bool passed to InitNewBattle decides between the two paths: false writes zeros to the store,
// true only reads from it.
TEST_F(GamePlayUIMgrTest, ANewRunWritesZeroCountersAndAContinuedRunLoadsThemAndTheDrawnEvents) {
  // Old values of 9 make the zeros below meaningful; they can only come from the start itself.
  for (const char* key : kCounterKeys) ExPrefs::SetInt(key, 9);
  ExPrefs::SetFloat("special_event_rate", 0.5f);
  M().InitNewBattle(false);
  for (const char* key : kCounterKeys) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(ExPrefs::HasKey(key));
  }
  EXPECT_EQ(ExPrefs::GetInt("has_rebirth_times", -1), 0);
  EXPECT_EQ(ExPrefs::GetInt("extra_chicken_num", -1), 0);
  EXPECT_EQ(ExPrefs::GetFloat("special_event_rate", -1), 0.0f);
  // A new run may draw each event of chapter 1's row, so nothing is taken out yet.
  EXPECT_EQ(M().mSpecialEvents, (std::vector<std::int32_t>{3, 4, 5}));

  // Continued: loaded without writing (the store keeps what it held), drawn ids taken out.
  ExPrefs::SetInt("rebirth_ad_times", 2);
  ExPrefs::SetInt("extra_chicken_num", 4);
  ExPrefs::SetFloat("special_event_rate", 0.25f);
  // With the key gone the counter must read as 0, and the key must still be absent afterwards; a
  // load that wrote its default back would create it.
  ExPrefs::DeleteKey("free_chicken_num");
  engine::Prefs::SetString("special_events", "3,5");
  M().InitNewBattle(true);
  EXPECT_EQ(M().RebirthAdTimes(), 2);
  EXPECT_EQ(M().ExtraChickenNum(), 4);
  EXPECT_EQ(M().CurSpecialEventRate(), 0.25f);
  EXPECT_EQ(M().CurFreeChickenNum(), 0);
  EXPECT_FALSE(ExPrefs::HasKey("free_chicken_num"));
  EXPECT_EQ(M().mHasSpecialEvents, (std::vector<std::int32_t>{3, 5}));
  // The row's 3, 4, 5 without the drawn 3 and 5 leaves 4.
  EXPECT_EQ(M().mSpecialEvents, (std::vector<std::int32_t>{4}));

  // Parts that are not numbers are logged and skipped.
  engine::Prefs::SetString("special_events", "3,x,,5");
  M().InitNewBattle(true);
  EXPECT_EQ(M().mHasSpecialEvents, (std::vector<std::int32_t>{3, 5}));
  EXPECT_EQ(log.CountContaining("special_events: \"x\" is not an id"), 1);

  // A revive of the battle counts and is stored at once.
  HudHooks::Hud().AddRebirthTime();
  EXPECT_EQ(ExPrefs::GetInt("has_rebirth_times"), 1);
}

// Without an XUserModel the start takes the streamer's side: joystick and target control, no
// backpack, and state 3 reported to the host.
TEST_F(GamePlayUIMgrTest, TheStreamersHudStartsTheSessionAndTellsTheHost) {
  M().InitNewBattle(false);
  EXPECT_EQ(M().PlayType, GameType::TiaoZhan_ShiJian);
  EXPECT_EQ(log.CountContaining("playType 3"), 1);
  // The session is started before anything else that is recorded, so the host hears of the room
  // only afterwards.
  EXPECT_EQ(calls.front(), "StartNewGame false 3");
  EXPECT_FALSE(M().LeaderGuide());
  EXPECT_EQ(GameData::Leader(), 7);  // no live room: the player's captain
  EXPECT_TRUE(GamePlayUIMgr::hasFUI);
  // The start has put the manager behind the battle's HUD hook; calls through HudHooks now land
  // here.
  EXPECT_EQ(&HudHooks::Hud(), &M());

  ui::Component* hud = Hud();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(UIFormMgr::Instance().MainUI(), hud);
  EXPECT_EQ(hud->parent(), root());
  EXPECT_EQ(hud->width(), 750);
  EXPECT_EQ(hud->height(), 1104);
  EXPECT_EQ(Text(hud, "n29"), "Players");
  EXPECT_EQ(Text(hud, "n30"), "Queue");
  EXPECT_EQ(Text(hud, "n31"), "");
  EXPECT_EQ(Text(hud, "n32"), "");
  EXPECT_EQ(M().PassIndex, 2);
  EXPECT_FALSE(Child(hud, "n27")->visible());
  EXPECT_FALSE(Child(hud, "n24")->visible());
  EXPECT_NE(M().mJc, nullptr);
  EXPECT_NE(M().mTc, nullptr);
  EXPECT_EQ(M().m_backPackage, nullptr);
  EXPECT_EQ(M().mGtc, nullptr);  // not the guide chapter
  // Mode 3: the wave banner and the countdown overlay, hidden.
  ASSERT_NE(M().mNewRoundAnim, nullptr);
  ASSERT_NE(M().mRoundTimeOutTip, nullptr);
  EXPECT_FALSE(M().mRoundTimeOutTip->visible());

  // Both the number and the order are fixed: loading is dismissed first, then the room's state is
  // sent, then the player's own.
  const auto host = HostCalls();
  ASSERT_EQ(host.size(), 3u);
  EXPECT_EQ(host[0].first, "dismissLoading");
  EXPECT_TRUE(host[0].second.is_null());
  EXPECT_EQ(host[1], (std::pair<std::string, json>{"gameRoomState", {{"state", 3}}}));
  EXPECT_EQ(host[2], (std::pair<std::string, json>{"myGameRoomState", {{"state", 3}}}));

  calls.clear();
  EXPECT_TRUE(Tap(hud, "n25"));
  // The space at the end is part of the record: clearScreen carries no payload.
  EXPECT_EQ(calls, std::vector<std::string>{"host clearScreen "});
  EXPECT_TRUE(Tap(hud, "n26"));
  EXPECT_EQ(sounds.back(), "Button_on");
  auto* settings = UIFormMgr::Instance().GetUIForm<XSettingPanel>();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->isShowing());
  EXPECT_EQ(settings->com()->parent(), root());
}

// The counterpart for a viewer. Chapter 3 also switches to mode 2, so the test covers a mode with
// the wave banner but without the countdown.
TEST_F(GamePlayUIMgrTest, AViewersHudHasTheBackpackAndNoJoystick) {
  BeViewer();
  GameData::Chapter() = 3;
  M().InitNewBattle(false);
  ui::Component* hud = Hud();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(Child(hud, "n27")->visible());
  EXPECT_TRUE(Child(hud, "n24")->visible());
  // The joystick area stays in the HUD but is fully transparent, and no JoystickControl is made
  // for it.
  EXPECT_EQ(Child(hud, "Control")->alpha(), 0.0f);
  EXPECT_EQ(M().mJc, nullptr);
  EXPECT_NE(M().m_backPackage, nullptr);
  EXPECT_EQ(M().mRoundTimeOutTip, nullptr);  // mode 2: a banner, no countdown
  EXPECT_NE(M().mNewRoundAnim, nullptr);
  // The viewer's own state is 0 where the streamer sends 3, and it is still the last host call.
  EXPECT_EQ(HostCalls().back(), (std::pair<std::string, json>{"myGameRoomState", {{"state", 0}}}));
}

// Both failures must stop the start before it has any effect: no HUD, no recorded call, and for
// the absent row no events either.
TEST_F(GamePlayUIMgrTest, AChapterWithoutItsRowStopsBeforeTheSessionAndTheHud) {
  GameData::Chapter() = 8;
  ExpectError("level_config has no row for chapter 8");
  M().InitNewBattle(false);
  EXPECT_EQ(log.CountContaining("level_config has no row for chapter 8"), 1);
  EXPECT_EQ(Hud(), nullptr);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(M().mSpecialEvents.empty());

  // A row whose play type is no game mode stops there too.
  GameData::Chapter() = 9;
  ExpectError("play_type 9 of chapter 9 is no game mode");
  M().InitNewBattle(false);
  EXPECT_EQ(log.CountContaining("play_type 9 of chapter 9 is no game mode"), 1u);
  EXPECT_EQ(Hud(), nullptr);
  EXPECT_TRUE(calls.empty());
}

// Guards against listeners piling up. A second start must not double them, and Clear must remove
// the manager's own without touching others on the same source.
TEST_F(GamePlayUIMgrTest, ListenersAreOneSetAfterTwoStartsAndClearTakesExactlyThoseDown) {
  // Someone else's listener on a shared source stays.
  auto other = GameMgr::OnLevelUp.Connect([](const std::vector<std::int32_t>&) {});
  // OnGainFocus belongs to the App object rather than to a type or the bus, so it is checked on
  // its own and is not among the 28.
  App* app = engine::GameObject::Create("App")->AddComponent<App>();
  M().InitNewBattle(false);
  M().InitNewBattle(false);
  EXPECT_EQ(app->OnGainFocus.HandlerCount(), 1u);
  // One handler per source after two starts; a start that did not drop or reuse the earlier set
  // would show 2 throughout.
  std::vector<std::size_t> expected(28, 1);
  expected[2] = 2;  // OnLevelUp: ours and the other
  EXPECT_EQ(ListenerCounts(), expected);
  // The HUD's buttons follow the same rule, as a doubled handler would act twice on one tap.
  EXPECT_EQ(Child(Hud(), "n25")->onClick().size(), 1u);
  EXPECT_EQ(Child(Hud(), "n26")->onClick().size(), 1u);
  EXPECT_TRUE(M().mHasListener);

  // Plants state of both kinds: a counter and a drawn event that Clear must keep, and a tip and a
  // running sequence that it must end.
  M().CurFreeChickenNum(2);
  M().mHasSpecialEvents = {4};
  auto tip = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Battle", "GoldItem"));
  Hud()->AddChild(tip);
  M().mSpecialSkillTips.push_back(tip);
  M().mTimeOutAnim = engine::Tweens::NewSequence();
  M().mTimeOutAnim->AppendInterval(5);
  // A second reference, because Clear empties the member and the sequence's state could not be
  // read through it any more.
  auto sequence = M().mTimeOutAnim;

  M().Clear();
  EXPECT_EQ(app->OnGainFocus.HandlerCount(), 0u);
  std::vector<std::size_t> none(28, 0);
  // Only the foreign listener on OnLevelUp is left.
  none[2] = 1;
  EXPECT_EQ(ListenerCounts(), none);
  EXPECT_FALSE(M().mHasListener);
  EXPECT_EQ(M().mJc, nullptr);
  EXPECT_EQ(M().mTc, nullptr);
  EXPECT_EQ(M().mBtuc, nullptr);
  EXPECT_TRUE(tip->isDisposed());
  EXPECT_TRUE(M().mSpecialSkillTips.empty());
  EXPECT_FALSE(sequence->isActive());
  EXPECT_EQ(M().mTimeOutAnim, nullptr);
  // Left alone: counters, pass score, special events, and the HUD until the next main UI.
  EXPECT_EQ(M().CurFreeChickenNum(), 2);
  EXPECT_EQ(M().PassIndex, 2);
  EXPECT_EQ(M().mHasSpecialEvents, std::vector<std::int32_t>{4});
  EXPECT_EQ(M().mSpecialEvents, (std::vector<std::int32_t>{3, 4, 5}));
  EXPECT_EQ(UIFormMgr::Instance().MainUI(), Hud());
}

// Both volumes start at 1, so halving gives 0.5 for the music and silence gives 0 for the sounds.
// The pause window is handed 1.0, the level from before the change.
TEST_F(GamePlayUIMgrTest, PauseHalvesTheMusicSilencesSoundsStopsTimeAndOpensThePauseWindow) {
  GameData::MusicVolume(1.0f);
  GameData::UIVolume(1.0f);
  M().InitNewBattle(false);
  EXPECT_TRUE(Tap(Hud(), "PauseBtn"));
  EXPECT_EQ(GameData::MusicVolume(), 0.5f);
  EXPECT_EQ(GameData::UIVolume(), 0.0f);
  EXPECT_EQ(engine::Time::timeScale(), 0.0);
  auto* pause = WindowMgr::Instance().GetWindow<PauseWindow>();
  ASSERT_NE(pause, nullptr);
  // The pointer form of any_cast gives null for a wrong type, so the test fails here with a
  // message; the value form on the next line would throw.
  ASSERT_NE(std::any_cast<float>(&pause->mData), nullptr);
  EXPECT_EQ(std::any_cast<float>(pause->mData), 1.0f);
}

// The start left PassIndex at 2. Moving to level 3 adds 3, which makes 5; the score is a running
// sum, not the current level.
TEST_F(GamePlayUIMgrTest, ALevelChangeAddsThePassScoreAndShowsTheChangeWindowOnTop) {
  M().InitNewBattle(false);
  GameData::ChapterLv() = 3;
  calls.clear();
  // The change is sent over the bus, so this also proves that the start subscribed the manager to
  // it.
  MainContainer::Instance().Bus().Publish(ChangeNextSceneEvent{"Scenes/next", "Scenes/next_env"});
  EXPECT_EQ(M().PassIndex, 5);
  EXPECT_EQ(calls, std::vector<std::string>{"PlayNewSceneAnim true"});
  auto& window = M().mChangeSceneWindow;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->sortingOrder(), 1100);
  const auto* data = std::any_cast<ChangeSceneDate>(&window->mData);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->nextScene, "Scenes/next");
  EXPECT_EQ(data->nextScene_Env, "Scenes/next_env");
  EXPECT_EQ(engine::Time::timeScale(), 1.0);  // no PreUI for the level change
}

// Each case starts with time running and compares which windows were asked for with whether time
// stopped: scale 0 exactly when something opened.
TEST_F(GamePlayUIMgrTest, StartPromptsStopTheBattleBeforeTheyOpen) {
  struct Case {
    const char* name;
    int chapter;
    int levelIndex;
    bool guide;
    std::vector<std::string> opened;
  };
  // The bond rules are due only when the level index equals this condition: 2 opens them, while 1
  // is too early and 3 is already past.
  Rows<Config::unlock_sys>({"id: 9 unlock_condition: 2"});
  const Case cases[] = {
      {"nothing due", 1, 1, false, {}},
      {"mode 4 by the guide", 2, 1, true, {"Active1RulesWindow"}},
      {"mode 4 without the guide", 2, 1, false, {}},
      {"bonds unlock here", 2, 2, false, {"YokeRulesWindow 1"}},
      {"bonds unlocked before", 2, 3, false, {}},
      {"both", 2, 2, true, {"Active1RulesWindow", "YokeRulesWindow 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameData::Chapter() = c.chapter;
    user->curLevelIndex = c.levelIndex;
    ModelHelper::ActiveBattleByGuide = c.guide;
    engine::Time::SetTimeScale(1.0);
    calls.clear();
    M().InitNewBattle(false);
    std::vector<std::string> opened;
    for (const auto& call : calls) {
      // The recorder also holds the session start and the host calls. Both rules windows have
      // Window in their record and the others do not, so this keeps just the prompts, in order.
      if (call.find("Window") != std::string::npos) opened.push_back(call);
    }
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(engine::Time::timeScale(), c.opened.empty() ? 1.0 : 0.0);
  }

  // The other-account prompt first; its cancel marks it shown, lets time run, then the next.
  ModelHelper::otherAccountInfo = OtherAccountInfo{"acc-1", "Sam", false};
  GameData::Chapter() = 2;
  // Index 1 keeps the bond rules out, so only the mode 4 rules wait behind the prompt.
  user->curLevelIndex = 1;
  ModelHelper::ActiveBattleByGuide = true;
  calls.clear();
  M().InitNewBattle(false);
  EXPECT_EQ(engine::Time::timeScale(), 0.0);
  // The rules must wait for the player's reply; opened at once they would compete with the prompt.
  EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const std::string& s) { return s == "Active1RulesWindow"; }));
  Frame(20);
  ui::Window* prompt = Top();
  ASSERT_NE(prompt, nullptr);
  ASSERT_TRUE(Tap(prompt->contentPane(), "CancelBtn"));
  EXPECT_TRUE(ModelHelper::otherAccountInfo->HasShow);
  EXPECT_EQ(calls.back(), "Active1RulesWindow");
  EXPECT_EQ(engine::Time::timeScale(), 0.0);  // the rules window stopped it again
}

// The live hooks may be called at any time, also where no backpack exists. Most of these calls
// have no check after them: the test passes if they return.
TEST_F(GamePlayUIMgrTest, BulletCommentsAndCardCallsDoNothingWithoutTheirHud) {
  NotifyBarrage plain;
  plain.msg = "hello";
  NotifyBarrage keyed;
  keyed.msg = "ignored";
  // A language key wins over the message: lang_key is looked up in the texts and the msg beside it
  // is dropped.
  keyed.lang = "lang_key";
  EXPECT_EQ(GamePlayUIMgr::BarrageText(plain), "hello");
  EXPECT_EQ(GamePlayUIMgr::BarrageText(keyed), "Translated");

  // Before any battle and on the streamer: nothing to forward to, nothing breaks.
  M().ShowBarrageUI(keyed);
  M().CoundownFreeCard();
  M().SendFourCardOk(1);
  M().SendBackCardOk();
  M().InitNewBattle(false);
  // After the start the live hook leads to the manager too, so the calls below take the same path
  // as those of the live code, with m_backPackage null.
  EXPECT_EQ(&LiveHooks::Hud(), &M());
  EXPECT_EQ(M().m_backPackage, nullptr);
  LiveHooks::Hud().SendFourCardFaild(2);
  LiveHooks::Hud().ResetFourPoint();
  M().ShowBarrageUI(plain);
}

// Fixture for the guide chapter. It reuses the HUD's set-up and then moves to chapter 0, which has
// to come after the base SetUp because that one selects chapter 1.
class GuideTipsTest : public GamePlayUIMgrTest {
 protected:
  void SetUp() override {
    GamePlayUIMgrTest::SetUp();
    // Level 1 has two tasks of different types, level 2 only the second tip since type 0 stands
    // for none, and level 3 gives both tips the same type.
    Rows<Config::battle_guild_tips>({
        "lv: 1 tips1_type: 1 tips1: \"tip_a\" tips1_sta: \"got chick\" tips2_type: 2 tips2: \"tip_b\" tips2_sta: \"cleared\"",
        "lv: 2 tips1_type: 0 tips2_type: 2 tips2: \"tip_b\" tips2_sta: \"cleared\"",
        "lv: 3 tips1_type: 1 tips1: \"tip_a\" tips1_sta: \"first\" tips2_type: 1 tips2: \"tip_b\" tips2_sta: \"second\""});
    GameData::Chapter() = 0;
    GameData::ChapterLv() = 1;
    ExpectError("GetRecordById 9 = null");  // the level without a row
  }
  // Valid only after InitNewBattle in the guide chapter; elsewhere mGtc is null.
  GuideTipsControl& G() { return *M().mGtc; }
  ui::MovieClip* Anim(const ui::Ptr<ui::Component>& tip) { return tip->GetChild<ui::MovieClip>("Anim").get(); }
};

// The panel is built with the HUD, but its tips stay hidden until ShowFirstGuideTip or NewLv asks
// for them.
TEST_F(GuideTipsTest, TheGuideChapterHasTheTipsPanelAtIndexOneWithItsLevelsTips) {
  M().InitNewBattle(false);
  EXPECT_EQ(M().PlayType, GameType::Default);
  ASSERT_NE(M().mGtc, nullptr);
  EXPECT_EQ(Hud()->GetChildAt(1).get(), G().mCom.get());
  EXPECT_FALSE(G().mTips1->visible());
  EXPECT_FALSE(G().mTips2->visible());
  EXPECT_EQ(M().mNewRoundAnim, nullptr);  // Default mode: no wave banner

  // The first touch move of the joystick asks for the tips.
  HudHooks::Hud().ShowFirstGuideTip();
  EXPECT_TRUE(G().mTips1->visible());
  EXPECT_TRUE(G().mTips2->visible());
  EXPECT_EQ(Text(G().mTips1.get(), "Text"), "Take a chick");
  EXPECT_EQ(Text(G().mTips2.get(), "Text"), "Clear the field");

  struct Case {
    int lv;
    bool tips1, tips2;
    // What mStaText should hold, by task type. On level 3 both labels go to key 1, and the later
    // one, "second", replaces the first.
    std::map<std::int32_t, std::string> labels;
  };
  for (const Case& c : {Case{2, false, true, {{2, "cleared"}}}, Case{3, true, true, {{1, "second"}}},
                        Case{9, false, false, {}}}) {
    SCOPED_TRACE(c.lv);
    GameData::ChapterLv() = c.lv;
    // NewLv reads the level from GameData, so ChapterLv has to be set first. Level 9 has no row
    // and must hide both tips that level 3 left visible.
    G().NewLv();
    EXPECT_EQ(G().mTips1->visible(), c.tips1);
    EXPECT_EQ(G().mTips2->visible(), c.tips2);
    EXPECT_EQ(G().mStaText, c.labels);
  }
  EXPECT_EQ(log.CountContaining("GetRecordById 9 = null"), 1);
  // Level 3: the same type twice, the second tip holds it.
  GameData::ChapterLv() = 3;
  G().NewLv();
  EXPECT_EQ(G().mDic.at(1), G().mTips2);
}

// ClearEnemy completes the type 2 task, which on level 1 belongs to the second tip; GetChicken is
// the matching call for type 1.
TEST_F(GuideTipsTest, AFinishedTaskPlaysItsTipOnceAndStaysOnTheLastFrame) {
  M().InitNewBattle(false);
  G().NewLv();
  // Six frames run from 0 to 5, so a clip that has finished and holds its end reads 5.
  for (const auto& tip : {G().mTips1, G().mTips2}) Anim(tip)->SetFrameCount(6);
  G().ClearEnemy();
  ui::MovieClip* anim = Anim(G().mTips2);
  EXPECT_TRUE(anim->playing());
  EXPECT_EQ(anim->frame(), 0);
  // Two seconds are longer than the clip lasts; a looping clip would not be sure to rest on its
  // last frame.
  RealSeconds(2);
  EXPECT_EQ(anim->frame(), 5);
  EXPECT_EQ(Anim(G().mTips1)->frame(), 0);  // the other tip is untouched
  EXPECT_TRUE(G().mTips2->visible());

  // Again: played again from the start.
  G().ClearEnemy();
  EXPECT_EQ(anim->frame(), 0);
  RealSeconds(2);
  EXPECT_EQ(anim->frame(), 5);

  // A type the level does not hold, or no row: nothing.
  G().FinishTask(7);
  GameData::ChapterLv() = 9;
  G().NewLv();
  // With no row for level 9 there is no tip for this type, so the first clip must remain on the
  // frame where it began.
  G().GetChicken();
  EXPECT_EQ(Anim(G().mTips1)->frame(), 0);
}

}  // namespace
}  // namespace XGame::testing
