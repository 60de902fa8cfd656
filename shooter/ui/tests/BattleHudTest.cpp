// The battle HUD while a level runs: the top bar (squad level, level title, boss marker,
// guide tip, wave countdowns, enemy counts), the large wave countdown, the enemies' edge
// markers and the watcher for enemies still due, the special-skill tips, the live-room
// counters and gains, the level-change curtain and the senders' name plates.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/CameraCenter.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/components/AnimationHelper.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/records/SocketPayloads.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/battle/XPlayerUI.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// An enemy that only stands in the scene controller's list while it is active.
class StillEnemy : public Enemy {
 public:
  // Both overrides are empty, so neither the base class's start nor its update runs when frames
  // pass; in these tests an enemy goes only through Kill or by being destroyed.
  void Start() override {}
  void Update() override {}
};

// The HUD fills {0} and {1} in these templates, so the expected strings below can be worked out
// from here: "battle_lv_title" with 2 and 5 reads "Level 2/5".
const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"battle_lv_title", "Level {0}/{1}"}, {"round_mode_tips", "Next wave in {0}"}, {"normal_mode_tips", "{0} left"},
    {"round_num", "Wave {0}"},           {"chapter_lv_num", "Level {0}"},        {"special_skill_add_des1", "Attack +{0}"},
    {"special_skill_add_des2", "Speed +{0}"}, {"special_skill_round", "{0} rounds"}, {"special_skill_second", "{0} s"},
    {"player_num", "Players"},           {"queue_num", "Queue"}};

// Fixture for the HUD tests. SetUp loads a small set of config rows on which the expected numbers
// rest, Start opens a battle, and the other helpers read the HUD or drive enemies by hand.
// GameData, the time scale and the managers are reached through static calls, so TearDown has to
// undo what a test changed there.
class BattleHudTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    GamePlayUIMgr::ResetForTesting();
    Package("Battle");
    Package("Menu");
    Package("Common");
    Texts("English", kTexts);
    // The chapter number is not the mode number: chapter 1 has play_type 1, chapter 2 has 3,
    // chapter 3 has 4 and chapter 4 has 2. A test picks its mode by the chapter it passes to
    // Start. The 10 and 5 of chapters 2 and 3 are the seconds at which the countdowns come up.
    Rows<Config::level_config>({"chapter: 1 max_level: 5 show_level: 1 play_type: 1 CameraConfig: 2",
                                "chapter: 2 max_level: 6 show_level: 0 play_type: 3 round_mode_begin_remaining: 10 "
                                "round_mode_end_remaining: 5",
                                "chapter: 3 max_level: 4 show_level: 1 play_type: 4 round_mode_end_remaining: 5",
                                "chapter: 4 max_level: 4 show_level: 1 play_type: 2"});
    // Ids are "chapter-level". Chapter 0 has no level_config row, so its level total comes from
    // the three rows 0-1 to 0-3; adding a row here changes the "Level 3/3" expected below.
    Rows<Config::scenes>({R"(id: "0-1" is_boss: 0)", R"(id: "0-2" is_boss: 0)", R"(id: "0-3" is_boss: 1)",
                          R"(id: "1-1" is_boss: 0 gold: 30)", R"(id: "1-2" is_boss: 1 gold: 40)",
                          R"(id: "2-1" is_boss: 1)", R"(id: "3-1")", R"(id: "4-1")"});
    // At most 2 living enemies get edge markers; the marker test counts on this limit.
    Rows<Config::settings>({"id: 1 show_monster_site: 2"});
    // The squad level cap by chapter, counted from chapter 0: chapters 0 and 1 stop at 10, chapter
    // 2 at 3. Chapter 4 lies past the end of the list and so has no cap.
    Rows<Config::lua>({"id: 1 MeiZhangZuiDaDengji: [10, 10, 3]"});
    // exp is what a level needs, total_exp the sum up to its end. Level 2 therefore begins at 300
    // - 200 = 100. Level 3 needs 0, which must not end up as a divisor.
    Rows<Config::level_exp>({"id: 1 exp: 100 total_exp: 100", "id: 2 exp: 200 total_exp: 300",
                             "id: 3 exp: 0 total_exp: 300"});
    MainContainer::Instance().Register(std::make_unique<UserDataModel>());
    UiNeighbours::startNewGame.Bind([](bool isContinue, int type) { GameMgr::StartNewGame(isContinue, static_cast<GameType>(type)); });
    // Recorded in the same list as the scene loads, so that the curtain tests can check the order
    // of the two.
    UiNeighbours::setPlayNewSceneAnim.Bind([this](bool on) { calls.push_back(std::string("PlayNewSceneAnim ") + (on ? "true" : "false")); });
  }
  // The HUD goes before the battle session it reads. The time scale is global and some tests set
  // it to 0; without the reset the next test would start with battle time stopped.
  void TearDown() override {
    GamePlayUIMgr::ResetForTesting();
    AnimationHelper::ClearAll();
    GameMgr::FinishCurrentGame();
    engine::Time::SetTimeScale(1.0);
    ScreenTest::TearDown();
  }
  GamePlayUIMgr& M() { return *GamePlayUIMgr::Instance(); }
  ui::Component* Hud() { return M().mCom.get(); }
  BattleTopUIControl& Bar() { return *M().mBtuc; }
  // Chapter and level are set first because the HUD picks its mode and its texts from them during
  // InitNewBattle. A test may call this again to begin another battle on the same HUD manager.
  void Start(int chapter, int level = 1) {
    GameData::Chapter() = chapter;
    GameData::ChapterLv() = level;
    M().InitNewBattle(false);
    ASSERT_NE(M().mBtuc, nullptr);
    ASSERT_NE(GameMgr::Ins(), nullptr);
    GameMgr::Ins()->SetEnabled(false);  // the test moves the clocks and waves
  }
  // Creates the scene controller on first use and returns the same one after that. The expected
  // errors are announced before the object exists, since they come up while it starts, and the
  // frame lets that start finish. After a test destroys the controller, another call here would
  // build a new one.
  PVPMgr* Pvp() {
    if (!PVPMgr::Ins()) {
      // The scene controller starts without a captain or music in a screen test.
      ExpectError("PVPMgr: no captain template");
      ExpectError("LoadAsset audio/");
      engine::GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
      Frame();
    }
    return PVPMgr::Ins();
  }
  // The controller has to exist first, since the enemy enters its list. The enemy counts at once,
  // without a frame in between. The scene owns it, so the returned pointer is good only until the
  // object is destroyed.
  StillEnemy* AddEnemy() {
    Pvp();
    return engine::GameObject::Create("enemy")->AddComponent<StillEnemy>();
  }
  // Deactivating comes before the notice: listeners count the living enemies when it arrives, so
  // with three alive the HUD must read "2 left". The object is not destroyed, and the pointer
  // stays usable.
  void Kill(StillEnemy* enemy) {
    enemy->gameObject()->SetActive(false);
    PVPMgr::OnEnemyDie.Raise(enemy, glm::vec3(0.0f));
  }
  // The empty path reads the controller on the HUD itself. For "has_enemy" the tests expect 0
  // before the enemies are counted, 1 in mode one, 2 in modes two and three and 3 in mode four.
  int HudPage(const std::string& controller) { return Page(Hud(), "", controller); }
};

// --- The top bar

TEST_F(BattleHudTest, TheSquadLevelShowsMaxAtTheChaptersCapAndTheBarIsTheShareOfTheLevelsNeed) {
  struct Case {
    const char* name;
    int chapter, level, exp;
    const char* text;
    double bar;
  };
  // The bar is (exp - start of the level) / need * 100. Level 2 with 200 gives (200 - 100) / 200 =
  // 50; with 900 it would be 400 and is held at 100. At the cap the text turns to MAX and the bar
  // is empty, whatever the experience.
  const Case cases[] = {
      {"level 1, part way", 1, 1, 40, "1", 40.0},
      {"level 2 counts from the level below", 1, 2, 200, "2", 50.0},
      {"beyond the need is full", 1, 2, 900, "2", 100.0},
      {"a need of 0 is empty", 1, 3, 350, "3", 0.0},
      {"at the chapter's cap", 2, 3, 300, "MAX", 0.0},
      {"a chapter past the list has no cap", 4, 3, 300, "3", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins its own battle, because the cap depends on the chapter.
    Start(c.chapter);
    GameMgr::Ins()->TeamLevel(c.level);
    GameMgr::Ins()->TeamExp(c.exp);
    Frame();  // the refresh waits for the end of the frame
    EXPECT_EQ(Text(Hud(), "LvProgress.Lv"), c.text);
    EXPECT_DOUBLE_EQ(Bar().mProgress->value(), c.bar);
  }
}

TEST_F(BattleHudTest, TheLevelTitleAndBossMarkerFollowTheLevelAndTheGuideChapterShowsItsTipOnce) {
  Start(1, 2);
  EXPECT_EQ(Text(Hud(), "LvText"), "Level 2/5");
  // Row 1-2 has is_boss 1, hence page 1. In the guide chapter the same flag plus 2 gives page 3
  // for level 3. A level without a row ends on 0, without the 2 added.
  EXPECT_EQ(HudPage("is_boss"), 1);
  EXPECT_FALSE(Bar().mProgress->visible());

  GameData::ChapterLv() = 1;
  Bar().RefreshLv();
  EXPECT_EQ(Text(Hud(), "LvText"), "Level 1/5");
  EXPECT_EQ(HudPage("is_boss"), 0);

  // Chapter 0 counts the guide stages; its marker (like a chapter with show_level 0) adds 2.
  Start(0, 3);
  EXPECT_EQ(Text(Hud(), "LvText"), "Level 3/3");
  EXPECT_EQ(HudPage("is_boss"), 3);
  EXPECT_EQ(root()->GetChild(BattleTopUIControl::kGuideTips), nullptr);
  // The tip belongs to guide level 2; at level 3 just above it was absent.
  GameData::ChapterLv() = 2;
  Bar().RefreshLv();
  auto tip = root()->GetChild<ui::Component>(BattleTopUIControl::kGuideTips);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(Page(tip.get(), "", "state"), 1);  // chapter 1 has a camera preset
  // A second refresh of the same level must find the tip already on the root instead of adding
  // another. The loop counts children by name, as GetChild would hide a duplicate.
  Bar().RefreshLv();
  int tips = 0;
  for (const auto& child : root()->children()) tips += child->name() == BattleTopUIControl::kGuideTips;
  EXPECT_EQ(tips, 1);
  EXPECT_TRUE(Tap(tip.get(), "Btn"));
  EXPECT_EQ(root()->GetChild(BattleTopUIControl::kGuideTips), nullptr);
  EXPECT_EQ(sounds.back(), "Button_on");

  // A level without its scenes row: no marker, one error line.
  ExpectError("GetRecordById 0-9 = null");
  GameData::ChapterLv() = 9;
  Bar().RefreshLv();
  EXPECT_EQ(HudPage("is_boss"), 0);
}

TEST_F(BattleHudTest, TheWaveCountdownOfModeThreeShowsNearTheNextWaveAndStartsTheLargeCountdown) {
  Start(2);
  GameMgr& gm = *GameMgr::Ins();
  gm.MaxWave = 3;
  gm.CurrentWave(1);
  auto* remaining = Child(Hud(), "RoundModeTop.RemainingNum");
  auto* tip = M().mRoundTimeOutTip.get();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(Page(Hud(), "RoundModeTop", "state"), 1);
  // The page stays 0 until the enemies are first counted, even though the wave is already set.
  EXPECT_EQ(HudPage("has_enemy"), 0);
  Bar().InitEnemyRemainig();
  EXPECT_EQ(HudPage("has_enemy"), 2);

  // 12 is above the chapter's round_mode_begin_remaining of 10, so neither countdown shows yet.
  gm.NextWaveTime = 12.0f;
  Frame();
  EXPECT_FALSE(remaining->visible());
  EXPECT_FALSE(tip->visible());

  // Nothing shows while the level-change curtain plays.
  XGameModel room;
  // The HUD is never handed this room; it finds it once Init has run. The object lives to the end
  // of the test, so the flag must be cleared again for the countdown to show.
  room.Init();
  room.PlayNewSceneAnim = true;
  gm.NextWaveTime = 9.2f;
  Frame();
  EXPECT_FALSE(remaining->visible());
  room.PlayNewSceneAnim = false;
  Frame();
  EXPECT_TRUE(remaining->visible());
  EXPECT_EQ(Text(Hud(), "RoundModeTop.RemainingNum"), "Next wave in 10");
  EXPECT_FALSE(tip->visible());

  // Seconds are rounded up: 4.5 reads as 5, which reaches round_mode_end_remaining and brings up
  // the large countdown beside the small one. At 9.2, read as 10, only the small one showed.
  gm.NextWaveTime = 4.5f;
  Frame();
  EXPECT_EQ(Text(Hud(), "RoundModeTop.RemainingNum"), "Next wave in 5");
  EXPECT_TRUE(tip->visible());
  EXPECT_EQ(Text(tip->As<ui::Component>(), "n0"), "5");

  // A time that is not a number, or below 0, reads as 0: one warning, the countdown hides.
  gm.NextWaveTime = std::nanf("");
  Frame();
  gm.NextWaveTime = -3.0f;
  Frame();
  EXPECT_FALSE(tip->visible());
  EXPECT_EQ(Text(Hud(), "RoundModeTop.RemainingNum"), "Next wave in 0");
  // Two frames in a row had a bad time, yet there is one line: the warning must not repeat every
  // frame.
  EXPECT_EQ((int)log.CountContaining("the time to the next wave is"), 1);

  // The next wave: the banner, the countdown hidden, the wave list filled.
  gm.CurrentWave(2);
  EXPECT_EQ(Text(Hud(), "NewRoundAnim.n0.n3"), "Wave 2");
  EXPECT_FALSE(remaining->visible());
  auto* list = dynamic_cast<ui::List*>(Child(Hud(), "RoundModeTop.List"));
  // One item per wave, from MaxWave = 3.
  ASSERT_EQ(list->numChildren(), 3);
  std::vector<int> states;
  for (const auto& item : list->children()) states.push_back(Page(item->As<ui::Component>(), "", "state"));
  EXPECT_EQ(states, (std::vector<int>{1, 0, 0}));  // the waves before the current one are done
  // This marks all the waves as done, the current and later ones too, although CurrentWave is
  // still 2.
  M().ShowOverTips();
  states.clear();
  for (const auto& item : list->children()) states.push_back(Page(item->As<ui::Component>(), "", "state"));
  EXPECT_EQ(states, (std::vector<int>{1, 1, 1}));
  // A level change empties the list.
  Bar().RefreshLv();
  EXPECT_EQ(list->numChildren(), 0);
}

TEST_F(BattleHudTest, TheLargeCountdownAnimatesOncePerNumberOnRealTime) {
  Start(2);
  auto tip = M().mRoundTimeOutTip;
  auto n0 = tip->GetChild<ui::TextField>("n0");
  auto n1 = tip->GetChild<ui::TextField>("n1");
  engine::Time::SetTimeScale(0.0);  // a window stopped the battle

  // 3.2 is rounded up to 4 and goes into both fields. n0 starts at half size and grows; n1 is the
  // echo behind it and starts fully transparent.
  M().SetTimeOut(3.2f);
  EXPECT_TRUE(tip->visible());
  EXPECT_EQ(n0->text(), "4");
  EXPECT_EQ(n1->text(), "4");
  EXPECT_FLOAT_EQ(n0->scaleX(), 0.5f);
  EXPECT_FLOAT_EQ(n1->alpha(), 0.0f);
  // Kept to compare identity later: the same pointer after another SetTimeOut means that the
  // animation was not started again.
  const auto sequence = M().mTimeOutAnim;
  ASSERT_NE(sequence, nullptr);
  // A first part of 1/6 s and a second of 0.4 s, about 0.567 s together.
  EXPECT_NEAR(sequence->duration(), 1.0f / 6.0f + 0.4f, 1e-4);

  Frame(5);  // 1/6 s
  EXPECT_NEAR(n0->scaleX(), 1.0f, 1e-3);
  EXPECT_NEAR(n1->alpha(), 0.8f, 1e-3);
  Frame(3);  // 0.1 s more: n0 at its peak, n1 growing and fading on an out-quart curve
  EXPECT_NEAR(n0->scaleX(), 1.2f, 1e-3);
  // 0.1 s into the 0.4 s part gives t = 0.25 and share = 1 - 0.75^4, about 0.684. n1 is then
  // scaled to about 1.684 with an alpha of about 0.253.
  const float t = 0.1f / 0.4f;
  const float share = 1.0f - std::pow(1.0f - t, 4.0f);
  EXPECT_NEAR(n1->scaleX(), 1.0f + share, 1e-3);
  EXPECT_NEAR(n1->alpha(), 0.8f * (1.0f - share), 1e-3);
  // With these 12 frames 20 have run, about 0.667 s, so the sequence is over and both fields rest
  // at their end values.
  Frame(12);
  EXPECT_NEAR(n0->scaleX(), 1.0f, 1e-3);
  EXPECT_NEAR(n1->alpha(), 0.0f, 1e-3);

  // 3.1 also rounds up to 4. SetTimeOut can thus be called with a falling time every frame without
  // the animation jumping back to its start.
  M().SetTimeOut(3.1f);  // the same number
  EXPECT_EQ(M().mTimeOutAnim, sequence);
  M().SetTimeOut(0.0f);
  EXPECT_FALSE(tip->visible());
}

TEST_F(BattleHudTest, ModeFourShowsTheWholeSecondsLeftAndPlaysTheAlertOncePerChangeNearTheEnd) {
  Start(3);
  GameMgr& gm = *GameMgr::Ins();
  auto* border = dynamic_cast<ui::MovieClip*>(Child(Hud(), "ActiveModeTop.AlertBorder"));
  // Four frames make 3 the last one. Stopping the clip first gives a known state, so that
  // playing() turning true can only come from the countdown.
  border->SetFrameCount(4);
  border->Stop();
  border->SetPlaying(false);
  gm.NextWaveTime = 20.4f;
  Frame();
  EXPECT_EQ(Text(Hud(), "ActiveModeTop.RemainingTime"), "21");
  EXPECT_FALSE(border->playing());

  // 4.6 reads as 5, the chapter's round_mode_end_remaining, and starts the alert; 21 did not.
  gm.NextWaveTime = 4.6f;
  Frame();
  EXPECT_EQ(Text(Hud(), "ActiveModeTop.RemainingTime"), "5");
  EXPECT_TRUE(border->playing());
  EXPECT_EQ(border->frame(), 0);
  Frame(20);
  EXPECT_EQ(border->frame(), 3);  // played once, resting on its last frame
  gm.NextWaveTime = 4.2f;  // the same number
  Frame(3);
  EXPECT_EQ(border->frame(), 3);
  gm.NextWaveTime = 3.9f;
  Frame();
  EXPECT_EQ(border->frame(), 0);  // a new number plays it again
  // These frames move the clip on before the level change, so frame 0 afterwards is the work of
  // RefreshLv. The five frames after it show that the clip really stopped and was not just
  // rewound.
  Frame(5);
  Bar().RefreshLv();  // a level change stops it at frame 0
  EXPECT_EQ(border->frame(), 0);
  Frame(5);
  EXPECT_EQ(border->frame(), 0);

  // Enemies alive: 3, none: 0; the count goes on "RemainingNum".
  AddEnemy();
  Bar().InitEnemyRemainig();
  EXPECT_EQ(HudPage("has_enemy"), 3);
  EXPECT_EQ(Text(Hud(), "ActiveModeTop.RemainingNum"), "1 left");
  // Time added shows with its sign.
  GameMgr::OnTimeChange.Raise(2.2f);
  // 2.2 is rounded up to 3, like the remaining time.
  EXPECT_EQ(Text(Hud(), "ActiveModeTop.n13.n1"), "+3");
}

TEST_F(BattleHudTest, ModeTwoCountsTheEnemiesOnlyAtTheLastWave) {
  Start(4);
  GameMgr& gm = *GameMgr::Ins();
  gm.MaxWave = 2;
  gm.CurrentWave(1);
  auto* remaining = Child(Hud(), "RoundModeTop.RemainingNum");
  // Hidden by hand so that a visible field can only mean that the count was written. It is hidden
  // again after the wave changes, as that may touch the field too.
  remaining->SetVisible(false);
  AddEnemy();
  // One enemy is alive and WaitDie is 3. The text expected at the last wave is "3 left", so the
  // living one is not added on top.
  Pvp()->WaitDie = 3;
  Bar().InitEnemyRemainig();
  EXPECT_EQ(HudPage("has_enemy"), 2);
  EXPECT_FALSE(remaining->visible());
  gm.CurrentWave(2);
  remaining->SetVisible(false);
  Bar().ChangeEnemyRemainig();
  EXPECT_TRUE(remaining->visible());
  EXPECT_EQ(Text(Hud(), "RoundModeTop.RemainingNum"), "3 left");  // the enemies still due count
}

// --- Enemy markers

TEST_F(BattleHudTest, MarkersAppearOnlyWhileFewEnemiesLiveAndReturnToThePoolForReuse) {
  Start(1);
  auto* a = AddEnemy();
  auto* b = AddEnemy();
  auto* c = AddEnemy();
  // This event makes the HUD take its first count of the enemies; the markers wait for it as well.
  MainContainer::Instance().Bus().Publish(InitEnemyEndEvent{});
  Frame();
  EXPECT_TRUE(M().mEtcs.empty());  // 3 alive, 2 allowed
  EXPECT_EQ(HudPage("has_enemy"), 1);
  EXPECT_EQ(Text(Hud(), "EnemyRemaining"), "3 left");

  Kill(a);
  // b and c are left, which is within the limit of 2, so both get a marker. Markers are keyed by
  // the enemy's pointer.
  EXPECT_EQ(M().mEtcs.size(), 2u);
  EXPECT_EQ(Text(Hud(), "EnemyRemaining"), "2 left");
  // Used only for comparing addresses: b must keep this very marker while others come and go.
  const EnemyTargetControl* bMarker = M().mEtcs.at(b).get();

  // A third enemy: above the limit again, the shown markers stay.
  auto* d = AddEnemy();
  Kill(c);  // 2 alive (b, d): c's marker to the pool, d takes it
  EXPECT_EQ(M().mEtcs.size(), 2u);
  EXPECT_EQ(M().mEtcs.at(b).get(), bMarker);
  EXPECT_TRUE(M().mEtcPool.empty());
  AddEnemy();
  Kill(d);  // 2 alive: d's marker is reused for the newcomer
  EXPECT_EQ(M().mEtcs.size(), 2u);
  EXPECT_TRUE(M().mEtcPool.empty());

  // An enemy destroyed between frames, without a death notice: released with one line.
  engine::World::DestroyImmediate(b->gameObject());
  // A notice without an enemy still makes the HUD go over its markers. b's key now points at a
  // destroyed object, so its marker has to be dropped without touching the enemy; only the
  // newcomer's is left.
  PVPMgr::OnEnemyDie.Raise(nullptr, glm::vec3(0.0f));
  EXPECT_EQ(M().mEtcs.size(), 1u);
  EXPECT_EQ((int)log.CountContaining("enemy marker: its enemy is gone"), 1);

  // With true the pool is emptied along with the shown markers.
  M().ClearEtc(true);
  EXPECT_TRUE(M().mEtcs.empty());
  EXPECT_TRUE(M().mEtcPool.empty());
}

TEST_F(BattleHudTest, ADeathWhileEnemiesAreDueStartsOneWatcherThatStopsOnNewcomersOrALevelChange) {
  Start(1);
  auto* a = AddEnemy();
  auto* b = AddEnemy();
  // Set before the death, because the death notice is where the HUD decides whether a watcher is
  // needed.
  Pvp()->WaitDie = 1;
  Kill(a);
  // The field holds the level being watched, or -1 while no watcher runs. It is 1 here for level
  // 1, and 2 further down after the change to level 2.
  EXPECT_EQ(M().mIsCheckingEnemyNum, 1);
  Kill(b);  // a second death starts no second watcher
  Frame();
  EXPECT_EQ(M().mIsCheckingEnemyNum, 1);
  EXPECT_EQ(Text(Hud(), "EnemyRemaining"), "1 left");
  // Nobody is due any more and two enemies have arrived. No event is published, so the watcher has
  // to notice it by itself on the next frame and correct the count.
  Pvp()->WaitDie = 0;
  AddEnemy();
  AddEnemy();
  Frame();
  EXPECT_EQ(M().mIsCheckingEnemyNum, -1);
  EXPECT_EQ(Text(Hud(), "EnemyRemaining"), "2 left");

  Pvp()->WaitDie = 1;
  // Killed enemies have left the list, so the front is one of the two newcomers.
  Kill(dynamic_cast<StillEnemy*>(Pvp()->Enemys.front().get()));
  EXPECT_EQ(M().mIsCheckingEnemyNum, 1);
  // Only the data changes, without a refresh of the HUD: the watcher compares the current level
  // with the one it started for and ends.
  GameData::ChapterLv() = 2;
  Frame();
  EXPECT_EQ(M().mIsCheckingEnemyNum, -1);

  // The scene controller goes: the watcher stops.
  Kill(dynamic_cast<StillEnemy*>(Pvp()->Enemys.front().get()));
  // WaitDie is still 1, so this death started a new watcher, now for level 2.
  EXPECT_EQ(M().mIsCheckingEnemyNum, 2);
  engine::World::DestroyImmediate(Pvp()->gameObject());
  Frame();
  EXPECT_EQ(M().mIsCheckingEnemyNum, -1);
}

// --- Special-skill tips, gains, counters

TEST_F(BattleHudTest, TheFirstSpecialSkillShowsOneTipPerBonusSpacedOnBattleTime) {
  Rows<Config::teji>({"id: 1 add_value: [5, 8] icon: 3", "id: 2 icon: 4"});
  Start(1);
  // The event carries no skill id, so the HUD looks up the chosen row through this preference,
  // which must be set before publishing.
  ExPrefs::SetInt("CurrentTeJi", 2);
  MainContainer::Instance().Bus().Publish(AddSpecialSkillEvent{false});
  EXPECT_TRUE(M().mSpecialSkillTips.empty());
  EXPECT_EQ(Text(Hud(), "SpecialIcon.title"), "0 rounds");

  ExPrefs::SetInt("CurrentTeJi", 1);
  MainContainer::Instance().Bus().Publish(AddSpecialSkillEvent{false});
  ASSERT_EQ(M().mSpecialSkillTips.size(), 2u);
  // Copies of the pointers, so that the later comparison can show that the same two tips are used
  // again.
  const auto first = M().mSpecialSkillTips[0];
  const auto second = M().mSpecialSkillTips[1];
  // The bonus's place in add_value picks its text: 5 comes first and uses
  // "special_skill_add_des1", 8 comes second and uses "special_skill_add_des2".
  EXPECT_EQ(Text(first.get(), "Text"), "Attack +5");
  EXPECT_EQ(Text(second.get(), "Text"), "Speed +8");
  EXPECT_EQ(first->sortingOrder(), 100);
  EXPECT_EQ(first->parent(), Hud());
  EXPECT_TRUE(first->visible());
  EXPECT_FLOAT_EQ(first->y(), (Hud()->height() - first->height()) / 2 - 130);
  EXPECT_TRUE(first->GetTransition("t0")->playing());
  EXPECT_FALSE(second->GetTransition("t0")->playing());
  engine::Time::SetTimeScale(0.0);  // the tips wait on battle time
  Frame(30);
  EXPECT_FALSE(second->GetTransition("t0")->playing());
  engine::Time::SetTimeScale(1.0);
  // 13 frames at 1/30 s are about 0.43 s of battle time, enough for the second tip's turn. The 30
  // frames with time stopped did not count towards it.
  Frame(13);
  EXPECT_TRUE(second->GetTransition("t0")->playing());
  Frame(40);
  EXPECT_FALSE(first->visible());  // hidden when its transition ended

  // With true the tips already made are shown again; none are created.
  MainContainer::Instance().Bus().Publish(AddSpecialSkillEvent{true});
  EXPECT_EQ(M().mSpecialSkillTips, (std::vector<ui::Ptr<ui::Component>>{first, second}));
  EXPECT_TRUE(first->visible());

  // Row 1 without bonuses: no tips, one line.
  Rows<Config::teji>({"id: 1 icon: 3"});
  Start(1);
  ExPrefs::SetInt("CurrentTeJi", 1);
  MainContainer::Instance().Bus().Publish(AddSpecialSkillEvent{false});
  EXPECT_TRUE(M().mSpecialSkillTips.empty());
  EXPECT_EQ((int)log.CountContaining("teji 1 has no add_value"), 1);
  ExPrefs::SetInt("CurrentTeJi", 0);
}

TEST_F(BattleHudTest, LiveRoomCountersGoldAndTheGoldItemFollowTheirEvents) {
  // Set up without Start, because this test ends the battle session and begins another one itself.
  GameData::Chapter() = 1;
  GameData::ChapterLv() = 1;
  M().InitNewBattle(false);
  GameMgr::FinishCurrentGame();
  M().RefreshPlayerNum();  // no battle session: nothing
  EXPECT_EQ(Text(Hud(), "n31"), "");
  GameMgr::StartNewGame(false, GameType::Default);
  {
    // The room lives only in this block, so the checks after it run without a live room.
    XGameModel room;
    room.Init();
    room.SetLimitMonster(20);
    M().RefreshPlayerNum();
    // The limit comes from the room, but the number before the slash needs the frame model and
    // stays empty.
    EXPECT_EQ(Text(Hud(), "n31"), "/20");  // no frame model
    EXPECT_EQ(Text(Hud(), "n32"), "");
  }

  auto& battle = MainContainer::Instance().Register(std::make_unique<BattleDataModel>());
  battle.gold(1234);
  MainContainer::Instance().Bus().Publish(UpdateBattleGoldUIEvent{});
  EXPECT_EQ(Text(Hud(), "GoldItem.GoldNum"), "1234");
  // Set to 0 so that the source shows: the gem leaves 0, while 5 gold gives 1239, which is the
  // model's 1234 + 5 and not 0 + 5.
  GameData::BattleGold(0);
  MainContainer::Instance().Bus().Publish(BattleGetItemAnimEvent{nullptr, 5, Msg::GR_Gem});
  EXPECT_EQ(GameData::BattleGold(), 0);
  MainContainer::Instance().Bus().Publish(BattleGetItemAnimEvent{nullptr, 5, Msg::GR_Gold});
  EXPECT_EQ(GameData::BattleGold(), 1239);  // the gain added first

  auto* gold = Child(Hud(), "GoldItem");
  MainContainer::Instance().Bus().Publish(BattleTopAnimEvent{true});
  EXPECT_FALSE(gold->visible());
  MainContainer::Instance().Bus().Publish(BattleTopAnimEvent{false});
  EXPECT_TRUE(gold->visible());
  // The container owns the model, so the reference battle must not be used after this.
  MainContainer::Instance().Unregister<BattleDataModel>();
}

TEST_F(BattleHudTest, BulletCommentsLeaveTheBattlesSeededDrawsAlone) {
  GameData::Chapter() = 1;
  GameData::ChapterLv() = 1;
  M().InitNewBattle(false);
  auto draws = [] {
    std::vector<std::int32_t> out;
    for (int n = 0; n < 8; ++n) out.push_back(Random::Range(0, 1000));
    return out;
  };
  // Reference run: the eight values that seed 7 gives when nothing else draws.
  Random::Seed(7);
  const auto alone = draws();
  Random::Seed(7);
  NotifyBarrage comment;
  comment.msg = "hi";
  // If showing a comment took even one value from Random, all later draws would shift and differ
  // from the reference. Choosing a lane therefore has to use another source of chance.
  for (int n = 0; n < 3; ++n) M().ShowBarrageUI(comment);  // lanes drawn while four are empty
  M().ShowBarrageUI();                                     // the debug comment's type too
  EXPECT_EQ(draws(), alone);
}

// --- The level-change curtain

class ChangeSceneWindowTest : public BattleHudTest {
 protected:
  // Publishing runs the handler at once, so the window can be read straight after. The returned
  // pointer keeps the window alive after it disposes itself, which is what lets a test ask
  // isDisposed.
  std::shared_ptr<ChangeSceneWindow> Change(const std::string& next, const std::string& env) {
    MainContainer::Instance().Bus().Publish(ChangeNextSceneEvent{next, env});
    return M().mChangeSceneWindow;
  }
};

TEST_F(ChangeSceneWindowTest, TheCurtainClosesLoadsBothScenesInTurnOpensAndDisposesItself) {
  Start(1, 2);
  Record<ChangeTopUILvEvent>("ChangeTopUILvEvent");
  // Scene loads now wait in heldSceneLoads until the test calls them, so each stage between two
  // loads can be looked at.
  holdSceneLoads = true;
  // The record starts at 1-1, so entering level 2 has to raise it.
  StatisticalHelper::StaMaxChapter(1);
  StatisticalHelper::StaMaxChapterLv(1);
  calls.clear();
  auto window = Change("Scenes/b", "Scenes/b_env");
  ASSERT_TRUE(window->isShowing());
  EXPECT_FALSE(window->modal());
  EXPECT_EQ(window->sortingOrder(), 1100);
  EXPECT_EQ(Text(window->contentPane(), "n8"), "Level 2");
  EXPECT_EQ(Child(window->contentPane(), "n0")->width(), 750.0f);  // not wider than 1440
  EXPECT_EQ(StatisticalHelper::StaMaxChapterLv(), 2);
  // The window is not modal; input is blocked by making the whole root untouchable, and the steps
  // below have to give that back.
  EXPECT_FALSE(root()->touchable());
  EXPECT_FALSE(root()->modalWaiting());
  // The top bar is told to change only after the curtain has closed, so the player does not see it
  // jump.
  EXPECT_TRUE(events.empty());

  RealSeconds(0.6);  // the curtain closed
  EXPECT_EQ(events, std::vector<std::string>{"ChangeTopUILvEvent"});
  // The environment is loaded single and comes first; the level's scene is added to it afterwards.
  // The other way round, the single load would replace the level's scene.
  EXPECT_EQ(calls, (std::vector<std::string>{"PlayNewSceneAnim true", "SceneMgr.AsyncLoadScene Scenes/b_env single"}));
  ASSERT_EQ(heldSceneLoads.size(), 1u);
  heldSceneLoads[0]();
  Frame();
  EXPECT_EQ(calls.back(), "SceneMgr.AsyncLoadScene Scenes/b additive");
  // The second load was only requested once the first had finished, so index 1 exists from the
  // previous frame on.
  heldSceneLoads[1]();
  Frame();
  RealSeconds(0.2);
  EXPECT_FALSE(root()->touchable());
  RealSeconds(0.15);
  EXPECT_TRUE(root()->touchable());  // 300 ms after the opening started
  RealSeconds(0.3);
  EXPECT_EQ(calls.back(), "PlayNewSceneAnim false");
  EXPECT_FALSE(window->isShowing());
  EXPECT_TRUE(window->isDisposed());
}

TEST_F(ChangeSceneWindowTest, ALevelWithoutEnvironmentLoadsSingleAndTwoChangesKeepTheirOwnWindows) {
  Start(1, 2);
  holdSceneLoads = true;
  calls.clear();
  auto first = Change("Scenes/b", "");
  RealSeconds(0.6);
  // The second change comes while the first is still waiting for its scene. It gets a window of
  // its own, and the HUD's field now points to that one.
  auto second = Change("Scenes/c", "");
  ASSERT_NE(first, second);
  EXPECT_EQ(M().mChangeSceneWindow, second);
  RealSeconds(0.6);
  EXPECT_EQ(calls, (std::vector<std::string>{"PlayNewSceneAnim true", "SceneMgr.AsyncLoadScene Scenes/b single",
                                             "PlayNewSceneAnim true", "SceneMgr.AsyncLoadScene Scenes/c single"}));
  first.reset();  // only the stage and its routine hold the first now
  // This finishes the load of Scenes/b. The first window's routine must close only its own window,
  // so the second has to stay up until its own load is done.
  heldSceneLoads[0]();
  RealSeconds(1.0);
  EXPECT_TRUE(second->isShowing());
  EXPECT_FALSE(second->isDisposed());
  heldSceneLoads[1]();
  RealSeconds(1.0);
  EXPECT_TRUE(second->isDisposed());
  EXPECT_TRUE(root()->touchable());
}

TEST_F(ChangeSceneWindowTest, OnContentWiderThan1440TheCurtainImagesSpanTheRoot) {
  // Set before the battle starts, so that the window is laid out for the wide root.
  ui::Stage::Instance().SetSize(3000, 1104);
  ASSERT_GT(root()->width(), 1440.0f);
  Start(1, 2);
  auto window = Change("Scenes/b", "");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Child(window->contentPane(), "n" + std::to_string(i))->width(), root()->width());
  // Only the width follows the root; the height is 138 here.
  EXPECT_EQ(Child(window->contentPane(), "n0")->height(), 138.0f);
  // The stage is shared by the tests, so its normal size has to come back.
  ui::Stage::Instance().SetSize(kScreenWidth, kScreenHeight);
}

// --- Name plates

class PlayerPlateTest : public BattleHudTest {
 protected:
  void SetUp() override {
    BattleHudTest::SetUp();
    model = std::make_unique<XUserModel>();
    model->Init();
  }
  // The reverse of SetUp: the model goes while the rest of the fixture still stands.
  void TearDown() override {
    model.reset();
    BattleHudTest::TearDown();
  }
  // The template's plate: a name, an avatar under its holder, and the frame.
  XPlayerUI* Plate() {
    // Icon and frame are siblings under the holder, so switching off the holder hides both. No
    // frame runs in here, so the plate's first update already finds its fields set.
    auto* go = engine::GameObject::Create("PlayerUI");
    auto* plate = go->AddComponent<XPlayerUI>();
    auto* name = engine::GameObject::Create("name");
    name->SetParent(go);
    plate->m_name = name->AddComponent<engine::CanvasText>();
    auto* holder = engine::GameObject::Create("holder");
    holder->SetParent(go);
    auto* icon = engine::GameObject::Create("icon");
    icon->SetParent(holder);
    plate->m_icon = icon->AddComponent<engine::CanvasImage>();
    auto* frame = engine::GameObject::Create("frame");
    frame->SetParent(holder);
    plate->m_frame = frame;
    return plate;
  }
  // activeInHierarchy also covers the holder above the icon, while activeSelf looks at the frame's
  // own flag alone; an avatar counts as shown only if all three hold.
  static bool AvatarShown(XPlayerUI* p) {
    return p->m_icon->enabled() && p->m_icon->gameObject()->activeInHierarchy() && p->m_frame->activeSelf();
  }
  void Info(int id, const std::string& nick) {
    XServerData::PlayerInfo info;
    info.id = id;
    info.nick = nick;
    model->AddPlayerInfo(info);
  }
  std::unique_ptr<XUserModel> model;
};

TEST_F(PlayerPlateTest, APlateFillsInAsTheSendersInfoAndAvatarArriveAskingEachOnce) {
  auto* fresh = Plate();
  // Player 0 means nobody: neither info nor avatar may be asked for.
  fresh->SetPlayer(0);
  EXPECT_TRUE(model->m_wantPlays.empty());
  EXPECT_TRUE(model->m_wantIcons.empty());
  EXPECT_FALSE(fresh->m_name->enabled());

  auto* a = Plate();
  auto* b = Plate();
  a->SetPlayer(42);
  b->SetPlayer(42);
  // Two plates wait for the same sender, yet the id is on the list once.
  EXPECT_EQ(model->m_wantPlays, std::vector<std::int32_t>{42});
  Frame();
  EXPECT_FALSE(a->m_name->enabled());
  EXPECT_FALSE(AvatarShown(a));

  Info(42, "Mia");
  Frame();
  EXPECT_TRUE(a->m_name->enabled());
  EXPECT_EQ(a->m_name->text, "Mia");
  EXPECT_FALSE(AvatarShown(a));
  EXPECT_EQ(model->m_wantIcons, std::vector<std::int32_t>{42});

  // Unequal sides, so that a swapped width and height would show in the sprite's rectangle, which
  // has to cover the whole texture.
  model->m_playerIcons[42] = std::make_shared<engine::Texture2D>(64, 32);
  Frame();
  ASSERT_TRUE(AvatarShown(a));
  EXPECT_TRUE(AvatarShown(b));
  const auto& sprite = a->m_icon->sprite;
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->rect(), glm::vec4(0, 0, 64, 32));
  EXPECT_EQ(sprite->pivot(), glm::vec2(0, 0));

  // Known at once: nick and avatar without asking; a plate set to nobody forgets the sender.
  auto* c = Plate();
  c->SetPlayer(42);
  EXPECT_EQ(c->m_name->text, "Mia");
  EXPECT_TRUE(AvatarShown(c));
  // The frame after this matters: the info and avatar of 42 are still in the model, and the update
  // must not bring them back.
  c->SetPlayer(0);
  Frame();
  EXPECT_FALSE(AvatarShown(c));
  EXPECT_FALSE(c->m_name->enabled());

  // Every late update the plate takes the rotation of the camera rig's first child.
  ExpectError("LoadAsset KorvantUrpAsset");  // the rig's render pipeline is no screen-test content
  auto* rig = engine::GameObject::Create("CameraCenter");
  engine::GameObject::Create("holder")->SetParent(rig);
  rig->AddComponent<CameraCenter>();
  // Turned about two axes, so that a plate copying only one of them would fail.
  rig->transform().GetChild(0)->SetRotation(glm::quat(glm::vec3(0.5f, 1.0f, 0.0f)));
  Frame();
  const glm::quat facing = rig->transform().GetChild(0)->rotation();
  // The dot product of two unit quaternions is 1 when they are the same rotation.
  EXPECT_NEAR(glm::dot(a->gameObject()->transform().rotation(), facing), 1.0f, 1e-5);

  // The HUD hands a label's plate its sender.
  auto* label = engine::GameObject::Create("label");
  c->gameObject()->SetParent(label);
  // The plate was last set to nobody, so an avatar here proves that the HUD found the plate below
  // the label and gave it the id.
  M().SetPlayer(label, 42);
  EXPECT_TRUE(AvatarShown(c));
}

}  // namespace
}  // namespace XGame::testing
