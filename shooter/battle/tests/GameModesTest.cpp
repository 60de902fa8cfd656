// The rules of the game modes on the battle session, over the real table store (rows encoded
// by protoc), templates of the content system and the scene controller: wave groups and their
// clocks, each enemy death with its drops, the all-clear step and the stage-clear chain.
// Frames run on a fixed clock.

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/content/tests/ContentFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeHooks.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/FrameModels.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/props/LevelObjects.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/battle/tests/FakeHudHooks.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::GameObject;

using Content = testing::TemplateContent;

// Every scene object, depth first.
std::vector<GameObject*> AllObjects() {
  // An explicit stack replaces recursion. Inactive objects are walked too, so a caller that wants
  // only visible ones has to filter. Siblings come out last child first, and no caller here
  // depends on that order.
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack = engine::World::AllRoots();
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    out.push_back(go);
    for (const auto& child : go->children()) stack.push_back(child.get());
  }
  return out;
}

// The base fixture for the mode tests. SetUp builds the content and the config tables, Start
// begins a battle and its scene controller, and AddEnemy with Kill drives the rules through the
// controller's enemy list and the death signal. The engine and session state is static, so
// whatever SetUp sets there has to be put back for the next test.
class GameModesTest : public testing::BattleTest {
 public:
  // A reward drop's template: the pickup with two quality effects.
  static std::string Drop(const std::string& name, const std::string& type) {
    // Both effects begin inactive, so an active one later shows that the pickup code switched it
    // on.
    return R"({"name": ")" + name + R"(", "components": [{"type": ")" + type +
           R"(", "fields": {"mQualityFx": [{"node": "q1"}, {"node": "q2"}]}}],
               "children": [{"name": "q1", "active": false}, {"name": "q2", "active": false}]})";
  }
  void SetUp() override {
    // The content must stand before the base fixture and the templates, and the tables are filled
    // before StartBattleStore. The statics of the session, scene and frame model are reset after
    // that, so each test starts from the same state.
    content.SetUp();
    BattleTest::SetUp();
    const std::map<std::string, std::string> templates = {
        {"Common/circle", R"({"name": "circle"})"},
        {"Leaders/1", R"({"name": "captain", "components": [{"type": "XGame.Mover"}, {"type": "XGame.Leader"}]})"},
        {"Props/Gem", R"({"name": "Gem"})"},
        {"Props/Rat", R"({"name": "Rat"})"},
        {"Props/miaobiao", R"({"name": "miaobiao"})"},
        {"Props/drop_equip", Drop("drop_equip", "XGame.PropEquipment")},
        {"Props/drop_equip_add", Drop("drop_equip_add", "XGame.PropEquipAdd")},
        {"Props/drop_skin_fragment", Drop("drop_skin_fragment", "XGame.PropSkinFragment")},
        {"Effects/怪出现", R"({"name": "appear"})"},
    };
    content.ServeTemplates(templates);
    GameBehaviour::Clear();
    engine::RuntimeHooks::Run(engine::RuntimeHooks::Phase::BeforeSceneLoad);
    // The values 1 and 2 match the 1 s pause and the 2 s of warning circles that the wave tests
    // measure, 3 s in all between a wave's number and its monsters.
    Table<Config::settings>("records { id: 1 tz_bocijiange: 1 tz_quanjiange: 2 }\n");
    // The stages differ so that the level number picks the rule under test. Stage 1-1 gives a 10 s
    // wave interval and enough experience for a level-up, and 1-2 gives a 60 s clock and six
    // lottery prizes. Stage 1-3 has an empty prize list, and 1-4 asks for five prizes, one short
    // of what the lottery needs.
    Table<Config::scenes>(R"(
      records { id: "1-1" tiaozhandaojishi: 10 team_exp: 100 }
      records { id: "1-2" tiaozhandaojishi: 60 shangren1: [6, 1, 100] }
      records { id: "1-3" shangren1: [] }
      records { id: "1-4" shangren1: [5, 1, 100] }
    )");
    // Chapter 1 yields the cap 2 and the rate 50 for stopwatch drops. Chapter 2 ends its list one
    // entry early, which is the case where no stopwatch may drop.
    Table<Config::level_config>("records { chapter: 1 clock_droprate: [0, 2, 50] equip_drop_weights: [1] "
                                "equip_add_drop_num: [2, 2] skin_drop_num: [3, 3] }\n"
                                "records { chapter: 2 clock_droprate: [0, 2] }\n");
    // Two rows for stage 1-2 make two random waves. Row 1 has two entries in point1 but one in
    // point2, so drawing the second variant leaves the second point empty.
    Table<Config::random_monsters>(R"(
      records { id: 1 scene_id: "1-2" point1: ["a", "b"] point2: ["c"] }
      records { id: 2 scene_id: "1-2" point1: ["a"] }
    )");
    // Stage 1-1 pays 100 team_exp, exactly the total of the first row, so a level-up is due there.
    // The other stages pay none.
    Table<Config::level_exp>("records { id: 1 total_exp: 100 } records { id: 2 total_exp: 300 }\n");
    // Three buffs are just enough to fill the three offers of a level-up.
    Table<Config::buffs>("records { id: 11 type: 1 stackable: 1 } records { id: 12 type: 2 stackable: 1 } "
                         "records { id: 13 type: 3 stackable: 1 }\n");
    // LuaRows is virtual and is called from SetUp, not from a constructor, so the override of a
    // derived fixture takes effect here.
    Table<Config::lua>(LuaRows());
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1 move_speed: 5 }\n");
    Table<Config::equipment>("records { id: 501 }\n");
    Table<Config::equipment_cost>("records { part_type: 4 }\n");
    Table<Config::skin>("records { id: 71 from: 1 }\n");
    StartBattleStore();
    GameMgr::ResetForTesting();
    SceneMgr::ResetForTesting();
    // The frame model counts one below the session's wave number: 1 there means wave 2. So -1
    // stands for no wave yet.
    XFrameModel::Wave = -1;
    XFrameModel::NextWaveTime = 0;
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
    GameData::Leader() = 1;
    GameObject::Create("Battle")->AddComponent<BattleResources>();
    // The lambda captures the fixture, so TearDown has to clear this static hook before the
    // fixture is gone.
    SoundHelper::onPlaySound = [this](std::string_view sound) { sounds.emplace_back(sound); };
  }
  void TearDown() override {
    SoundHelper::onPlaySound = nullptr;
    // The game is finished while the scene, the tables and the content still exist. They are taken
    // down after it, roughly in the reverse order of SetUp.
    GameMgr::FinishCurrentGame();
    GameMgr::ResetForTesting();
    SceneMgr::ResetForTesting();
    XFrameModel::Wave = -1;
    XFrameModel::NextWaveTime = 0;
    user.reset();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }

  virtual std::string LuaRows() const { return "records { id: 1 DelayChouJiang: 2000 }\n"; }

  // "Monsters" with `groups` wave groups "1", "2", ..., each holding `spots` spawn spots.
  static std::vector<GameObject*> WaveGroups(int groups, int spots = 2) {
    auto* monsters = GameObject::Create("Monsters");
    std::vector<GameObject*> out;
    for (int g = 0; g < groups; ++g) {
      auto* group = GameObject::Create(std::to_string(g + 1), monsters);
      for (int s = 0; s < spots; ++s) {
        // x is the zero-based group and z the spot within it, so no two spots share a place. A
        // spot is an empty object and adds nothing to the controller's enemy list.
        GameObject::Create("spot", group)->transform().SetPosition(glm::vec3(float(g), 0, float(s)));
      }
      out.push_back(group);
    }
    return out;
  }
  // A battle of `type` whose scene controller has started.
  GameMgr* Start(GameType type) {
    // The session must exist before the controller is created. Scene objects such as the wave
    // groups, and the level in GameData, are to be set before this call. The frame of zero length
    // lets the controller start without moving a clock. Each call makes a new session, so a
    // pointer from an earlier Start must be replaced by the returned one.
    GameMgr::StartNewGame(false, type);
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    engine::test::RunFrames(1, 0.0);
    return GameMgr::Ins();
  }
  // A living enemy in the controller's list.
  Enemy* AddEnemy() {
    // (An enabled enemy lists itself with the controller.)
    return GameObject::Create("enemy")->AddComponent<testing::TestMonster>();
  }
  // The enemy dies at `at`: it leaves the list, then the death is raised.
  void Kill(Enemy* enemy, const glm::vec3& at = glm::vec3(0.0f)) {
    // The list entry goes first because the handlers of the death look at the remaining enemies to
    // decide whether the stage is clear. With the entry still there, the last kill would not count
    // as the last. The object itself is not destroyed here.
    std::erase_if(pvp->Enemys, [enemy](const auto& e) { return e.get() == enemy; });
    PVPMgr::OnEnemyDie.Raise(enemy, at);
  }
  static std::size_t Named(const std::string& name) {
    std::size_t n = 0;
    // An object under an inactive parent does not count, so the result is what a player could see.
    // Spawned templates carry the suffix "(Clone)", which the name passed in must include.
    for (GameObject* go : AllObjects()) n += go->name() == name && go->activeInHierarchy() ? 1 : 0;
    return n;
  }
  void Viewer() {
    // The room belongs to user 5 and the local user is 6, which makes this client a viewer and not
    // the streamer. Call it before Start.
    room.creator = 5;
    user = std::make_unique<XUserModel>();
    user->Init();
    user->UserId = 6;
  }

  Content content;
  // Set by Start and dereferenced by Kill, so a test has to start a battle before it kills
  // anything.
  PVPMgr* pvp = nullptr;
  std::unique_ptr<XUserModel> user;
  std::vector<std::string> sounds;
  testing::RecordingBattleHud hud;
};

// Seconds of a 0.1 s clock until `done` holds (at most `limit`).
double RunUntil(const std::function<bool()>& done, double limit) {
  // The condition is tested before the first frame, so one that already holds gives 0. On a
  // timeout the result is about the limit, which makes a caller that compares it with an expected
  // time fail as well.
  double t = 0;
  while (!done() && t < limit) {
    engine::test::RunFrames(1, 0.1);
    t += 0.1;
  }
  return t;
}

// The first countdown is 5 s and each later one the 10 s of stage 1-1, so the waves are due at 5,
// 15, 25 and 35 s. The 450 frames run to 45 s, past the fourth group's appearance and a further
// full interval.
TEST_F(GameModesTest, TimedWavesComeOnTheStreamersClockWithAPauseAndWarningCircles) {
  const auto groups = WaveGroups(4);
  GameMgr* session = Start(GameType::TiaoZhan_ShiJian);
  EXPECT_EQ(session->MaxWave, 4);
  EXPECT_TRUE(session->isInitTiaoZhanMonsters);
  for (GameObject* g : groups) EXPECT_FALSE(g->activeSelf());
  EXPECT_FLOAT_EQ(session->NextWaveTime, 5.0f);

  // When each wave number comes, each group shows, and the circles show (2 at a time, twice
  // their size), on a 0.1 s clock.
  std::map<int, double> waveAt, shownAt, circlesAt;
  std::size_t mostCircles = 0;
  for (int frame = 1; frame <= 450; ++frame) {
    engine::test::RunFrames(1, 0.1);
    const double t = frame * 0.1;
    // try_emplace keeps the first entry for a key, so each map holds the moment something was
    // first seen, not the last.
    waveAt.try_emplace(session->CurrentWave(), t);
    for (int g = 0; g < 4; ++g) {
      if (groups[g]->activeSelf()) shownAt.try_emplace(g + 1, t);
    }
    std::size_t circles = 0;
    for (GameObject* go : AllObjects()) {
      if (go->name() == "circle(Clone)" && go->activeInHierarchy()) {
        ++circles;
        EXPECT_EQ(go->transform().localScale(), glm::vec3(2.0f));
      }
    }
    // The maximum over all frames catches circles of two waves overlapping, which a count at the
    // end would miss.
    mostCircles = std::max(mostCircles, circles);
    if (circles > 0) circlesAt.try_emplace(session->CurrentWave(), t);
  }
  EXPECT_EQ(mostCircles, 2u);
  const double waves[] = {5, 15, 25, 35};
  for (int w = 1; w <= 4; ++w) {
    SCOPED_TRACE(w);
    EXPECT_NEAR(waveAt[w], waves[w - 1], 0.15);
    // The first at once; each later one after a 1 s pause and 2 s of circles.
    EXPECT_NEAR(shownAt[w], waves[w - 1] + (w == 1 ? 0 : 3), 0.25);
    if (w > 1) {
      EXPECT_NEAR(circlesAt[w], waves[w - 1] + 1, 0.25);
    }
  }
  EXPECT_EQ(circlesAt.count(1), 0u);
  // Four groups of two spots give eight appear effects, one per spot, and they are still in the
  // scene at the end.
  EXPECT_EQ(Named("appear(Clone)"), 8u);
  // The clock stopped after the fourth.
  EXPECT_EQ(session->CurrentWave(), 4);
  // With no fifth wave to wait for, the countdown must hold its value exactly, whatever that value
  // is.
  const float left = session->NextWaveTime;
  engine::test::RunFrames(20, 0.1);
  EXPECT_EQ(session->NextWaveTime, left);
}

TEST_F(GameModesTest, AViewerTakesWaveAndCountdownFromItsFrameModel) {
  Viewer();
  XFrameModel::Wave = 1;  // the streamer is at wave 2
  XFrameModel::NextWaveTime = 4;
  const auto groups = WaveGroups(3);
  GameMgr* session = Start(GameType::TiaoZhan_ShiJian);
  EXPECT_EQ(session->CurrentWave(), 2);
  EXPECT_TRUE(groups[0]->activeSelf());  // the earlier wave shows at once
  RunUntil([&] { return groups[1]->activeSelf(); }, 5);
  EXPECT_TRUE(session->isInitTiaoZhanMonsters);
  engine::test::RunFrames(30, 0.1);
  EXPECT_EQ(session->CurrentWave(), 2);  // a viewer's clock never starts a wave by itself
  // The streamer started a new countdown for wave 3.
  XFrameModel::Wave = 2;
  // Wave and countdown are changed together before a frame runs, as one update from the streamer.
  // The viewer then goes to wave 3 at once, and only the pause and the circles delay its group.
  XFrameModel::NextWaveTime = 10;
  engine::test::RunFrames(1, 0.1);
  EXPECT_EQ(session->CurrentWave(), 3);
  EXPECT_NEAR(RunUntil([&] { return groups[2]->activeSelf(); }, 5), 3.0, 0.25);
}

// Here the waves have no clock. The number goes up inside the death signal when the enemy list is
// empty, while the group shows about 3 s later. The groups hold no real enemies, so the list
// contains only what AddEnemy puts there.
TEST_F(GameModesTest, KillWavesFollowTheLastKillAndTheFinalOneClearsTheStage) {
  const auto groups = WaveGroups(3, 1);
  int allDead = 0, specialDraws = 0;
  auto a = GameMgr::OnAllEnemiesDie.Connect([&] { ++allDead; });
  auto b = GameMgr::OnSpecialDraw.Connect([&] { ++specialDraws; });
  GameMgr* session = Start(GameType::TiaoZhan_JiSha);
  // Before any wave runs, the death of the only enemy starts wave 1, whose group shows without
  // pause or circles.
  Enemy* outside = AddEnemy();
  Kill(outside);
  EXPECT_EQ(session->CurrentWave(), 1);
  engine::test::RunFrames(1, 0.1);
  EXPECT_TRUE(groups[0]->activeSelf());
  for (int w = 2; w <= 3; ++w) {
    Kill(AddEnemy());
    EXPECT_EQ(session->CurrentWave(), w);
    EXPECT_NEAR(RunUntil([&] { return groups[w - 1]->activeSelf(); }, 10), 3.0, 0.15);
  }
  EXPECT_EQ(allDead, 0);
  // Enemies spawned by value go into the current wave's group.
  EXPECT_EQ(session->CurrentWaveGroup(), groups[2]);
  EXPECT_EQ(SceneMgr::CurrentWaveObject(), groups[2]);
  Kill(AddEnemy());
  EXPECT_TRUE(log.Contains("无敌了"));
  // After wave 3 of 3 an empty list no longer leads to a next wave but to the all-clear signal and
  // the special draw, once each.
  EXPECT_EQ(allDead, 1);
  EXPECT_EQ(specialDraws, 1);
  // A later death that finds the stage clear takes the all-clear step again.
  Kill(AddEnemy());
  EXPECT_EQ(specialDraws, 2);
}

TEST_F(GameModesTest, MissingWaveGroupsLeaveTheStageClearWhenNoEnemyRemains) {
  int specialDraws = 0;
  auto b = GameMgr::OnSpecialDraw.Connect([&] { ++specialDraws; });
  // No "Monsters": no waves, the first death with nothing left clears the stage.
  GameMgr* session = Start(GameType::TiaoZhan_JiSha);
  // Zero groups make a maximum of zero waves, so even the first death is past the final wave.
  EXPECT_EQ(session->MaxWave, 0);
  EXPECT_TRUE(log.Contains("InitTiaoZhanMonsters"));
  Kill(AddEnemy());
  EXPECT_EQ(specialDraws, 1);

  // Fewer groups than the wave asked for.
  WaveGroups(2);
  // The groups were created after the battle began, so the session has to collect them again.
  session->InitTiaoZhanMonsters();
  // Wave 5 is asked for with two groups known, and the error line gives both numbers. No frame
  // runs before the checks, so the coroutine gets there within StartCoroutine. It must also clear
  // the waiting flag, or the session would go on waiting for a wave that cannot come.
  session->StartCoroutine(session->ActiveWaveMonsters(5));
  EXPECT_TRUE(log.Contains("listWaveMonsters 有误2   5"));
  EXPECT_FALSE(session->waiting4next);
  EXPECT_EQ(session->CurrentWave(), 1);  // the death check moved on to the first wave
}

TEST_F(GameModesTest, TheTimeLimitedModeRunsOnItsClockAndTheKillsAddTime) {
  GameData::ChapterLv() = 2;
  std::vector<float> added;
  std::vector<GameMgr::EGameOverState> over;
  auto a = GameMgr::OnTimeChange.Connect([&](float s) { added.push_back(s); });
  auto b = GameMgr::OnGameOver.Connect([&](GameMgr::EGameOverState s) { over.push_back(s); });
  GameMgr* session = Start(GameType::XianShi_JiSha);
  EXPECT_TRUE(log.Contains("初始化限时模式"));
  EXPECT_TRUE(log.Contains("最大波次:2"));
  EXPECT_TRUE(log.Contains("激活第1波随机怪物"));
  EXPECT_EQ(session->CurrentWave(), 1);
  EXPECT_FLOAT_EQ(session->NextWaveTime, 60.0f);
  // The clock runs while this enemy lives. Its death is what clears wave 1, so the moment of the
  // bonus is under the test's control.
  Enemy* last = AddEnemy();
  engine::test::RunFrames(200, 0.1);
  Kill(last);  // wave 1 cleared at 20 s
  EXPECT_EQ(session->CurrentWave(), 2);
  // 60 s at the start, less the 20 s played, plus 60 s for the cleared wave gives 100. The
  // tolerance covers the rounding of 200 subtractions of 0.1.
  EXPECT_NEAR(session->NextWaveTime, 100.0f, 0.05f);
  // Only the added time is signalled; the initial 60 s raise no event.
  EXPECT_EQ(added, std::vector<float>{60.0f});
  EXPECT_TRUE(over.empty());
  // The limit of 120 s lies above the 100 s that are left, so the clock runs out within it.
  RunUntil([&] { return !over.empty(); }, 120);
  EXPECT_EQ(over, std::vector<GameMgr::EGameOverState>{GameMgr::EGameOverState::Lose});
  // Another second shows that the expired clock does not report the defeat again on later frames.
  engine::test::RunFrames(10, 0.1);
  EXPECT_EQ(over.size(), 1u);

  // A stage without rows: the error line, and no clock.
  GameData::ChapterLv() = 3;
  session = Start(GameType::XianShi_JiSha);
  EXPECT_TRUE(log.Contains("没找到数据: chapter[1], lv[3]!"));
  // Without wave rows the countdown stays at -1, and the frames after it must not count it further
  // down.
  EXPECT_FLOAT_EQ(session->NextWaveTime, -1.0f);
  engine::test::RunFrames(10, 0.1);
  EXPECT_FLOAT_EQ(session->NextWaveTime, -1.0f);
}

TEST_F(GameModesTest, RandomWavesPlaceTheDrawnVariantsTemplatesAtTheLayoutsPoints) {
  GameData::ChapterLv() = 2;
  // The three entries share one template, so a count by name covers whichever variant is drawn.
  // That template has no components, so these monsters do not enter the controller's enemy list.
  SceneMgr::BattleSceneSetting = SceneSetting::Parse(R"({
    "MonsterPoints": [{"position": {"x": 4, "z": 4}}, {"position": {"x": -4, "z": 2}}],
    "MonsterPrefabInfos": [{"name": "a", "type": 3, "path": "Rat"}, {"name": "b", "type": 3, "path": "Rat"},
                           {"name": "c", "type": 3, "path": "Rat"}]})");
  Start(GameType::XianShi_JiSha);
  // Variant 0 places "a" and "c"; variant 1 places "b" only, point2's list being too short.
  const std::size_t made = Named("Rat(Clone)");
  ASSERT_TRUE(made == 1 || made == 2) << made;
  // The log line and the single monster belong together: both appear when variant 1 is drawn, and
  // neither when variant 0 is.
  EXPECT_EQ(log.Contains("point2 of row 1 has no entry 1"), made == 1);
  EXPECT_EQ(Named("appear(Clone)"), made);
  // The next wave: a pause, a circle at the point its template goes to, then the monster.
  Kill(AddEnemy());
  EXPECT_TRUE(log.Contains("激活第2波随机怪物"));
  // 1.1 s is just past the 1 s pause, so the circle shows but the monster does not. The 21 frames
  // after it reach 3.2 s, just past the end of the circles at 3 s.
  engine::test::RunFrames(11, 0.1);
  ASSERT_EQ(Named("circle(Clone)"), 1u);
  EXPECT_EQ(Named("Rat(Clone)"), made);
  engine::test::RunFrames(21, 0.1);
  EXPECT_EQ(Named("circle(Clone)"), 0u);
  EXPECT_EQ(Named("Rat(Clone)"), made + 1);
}

TEST_F(GameModesTest, TimeLimitedKillsDropAtMostTwoStopwatchesPerBattleElseGems) {
  GameData::ChapterLv() = 2;
  GameMgr* session = Start(GameType::XianShi_JiSha);
  AddEnemy();  // an enemy stays, the final wave is not running
  for (int i = 0; i < 40; ++i) {
    Kill(AddEnemy(), glm::vec3(5, 0, 5));
  }
  // Forty deaths give the draw far more chances than the cap allows, so the count stops at 2. It
  // is kept in the preferences too.
  EXPECT_EQ(session->TimerDropCount(), 2);
  EXPECT_EQ(engine::Prefs::GetInt("TimerDropCount"), 2);
  EXPECT_EQ(Named("miaobiao(Clone)"), 2u);
  EXPECT_TRUE(log.Contains("TryDropTimer: max = 2, rate = 50"));
  for (GameObject* go : AllObjects()) {
    if (go->name() == "miaobiao(Clone)") {
      EXPECT_EQ(go->transform().position(), glm::vec3(5, 0, 5));
      // The angle is brought into the range from 0 to 360 first, so that a yaw reported as -90 and
      // one reported as 270 both compare as 270.
      EXPECT_NEAR(std::fmod(go->transform().eulerAngles().y + 360.0f, 360.0f), 270.0f, 0.01f);
      EXPECT_EQ(go->transform().localScale(), glm::vec3(1.6f));
    }
    if (go->name() == "Gem(Clone)") {
      const glm::vec3 d = go->transform().position() - glm::vec3(5, 0, 5);
      EXPECT_TRUE(std::abs(d.x) <= 1 && d.y == 1 && std::abs(d.z) <= 1) << d.x << " " << d.y << " " << d.z;
    }
  }
  // Two of the 40 deaths gave a stopwatch, which leaves 38. Each of those drops one to three gems,
  // so 38 to 114 in all.
  EXPECT_GE(Named("Gem(Clone)"), 38u);
  EXPECT_LE(Named("Gem(Clone)"), 38u * 3);
  EXPECT_TRUE(log.Contains("掉落了"));

  // Counted across the levels of a continued battle.
  GameMgr::StartNewGame(true, GameType::XianShi_JiSha);
  EXPECT_EQ(GameMgr::Ins()->TimerDropCount(), 2);
  EXPECT_FALSE(GameMgr::Ins()->TryDropTimer(glm::vec3(0.0f)));
  // A chapter whose list is short drops no stopwatch and logs nothing of it.
  GameData::Chapter() = 2;
  // With the count back at zero, the refusal below can only come from the short list, not from the
  // cap. The log is cleared as well, since the kills above have already written a TryDropTimer
  // line.
  GameMgr::Ins()->TimerDropCount(0);
  log.lines.clear();
  EXPECT_FALSE(GameMgr::Ins()->TryDropTimer(glm::vec3(0.0f)));
  EXPECT_FALSE(log.Contains("TryDropTimer"));
}

TEST_F(GameModesTest, ACarrierDropsItsLastingRewardWhereItDies) {
  // A high daily limit keeps it from stopping the drops under test.
  GameData::MaxDropCountToday() = 999;
  GameMgr* session = Start(GameType::Default);
  ASSERT_NE(session->DropMgr, nullptr);
  AddEnemy();  // the stage goes on
  const struct {
    DropType type;
    const char* templ;
    std::int32_t id, quality;
  } cases[] = {{DropType::Equip, "drop_equip(Clone)", 501, 1},
               {DropType::EquipAdd, "drop_equip_add(Clone)", 4, 0},
               {DropType::SkinFragment, "drop_skin_fragment(Clone)", 71, 0}};
  for (const auto& c : cases) {
    Enemy* carrier = AddEnemy();
    carrier->DropType = c.type;
    Kill(carrier, glm::vec3(2, 0, 3));
    GameObject* drop = GameObject::Find(c.templ);
    ASSERT_NE(drop, nullptr) << c.templ;
    EXPECT_EQ(drop->transform().position(), glm::vec3(2, 0, 3));
    // The three templates name three component types, yet the lookup by PropEquipment must find
    // each of them, so one set of checks serves all.
    auto* pickup = drop->GetComponent<PropEquipment>();
    ASSERT_NE(pickup, nullptr);
    ASSERT_EQ(pickup->mQualityFx.size(), 2u);
    // The piece shows its quality; the upgrade item and the fragment leave the effects.
    EXPECT_EQ(pickup->mQualityFx[0]->activeSelf(), c.type == DropType::Equip) << c.templ;
    EXPECT_FALSE(pickup->mQualityFx[1]->activeSelf()) << c.templ;
  }
  EXPECT_EQ(session->DropMgr->DropedEquips.size(), 1u);
  // Without a drop manager nothing drops.
  GameData::Chapter() = 0;
  session = Start(GameType::Default);
  AddEnemy();
  Enemy* carrier = AddEnemy();
  carrier->DropType = DropType::Equip;
  // The pickup of the first battle can still lie in the scene, so the count is compared with its
  // earlier value and not with zero.
  const std::size_t before = Named("drop_equip(Clone)");
  Kill(carrier);
  EXPECT_EQ(Named("drop_equip(Clone)"), before);
}

// One table over the chain's entry points and their guards.
TEST_F(GameModesTest, TheStageClearChainTakesItsFirstStepThatApplies) {
  // The order of the chain is lottery, level-up, portal. An enemy, a cage or an active merchant
  // still in the scene stops it, which is None.
  enum class Step { None, Lottery, LevelUp, Portal };
  struct Case {
    const char* name;
    int level;  // 1: a level-up is due; 2: a merchant stage; 3: neither; 4: a merchant stage without prizes
    // arrange runs once the battle has started, so its objects can register with the new
    // controller. enter runs after the listeners are connected and is the one action under test.
    std::function<void(GameModesTest&)> arrange;
    std::function<void(GameMgr&)> enter;
    Step expected;
  };
  const auto cage = [](GameModesTest& t) {
    auto* go = GameObject::Create("cage");
    PVPMgr::Ins()->AddPropRole(go->AddComponent<PropRole>());
    (void)t;
  };
  const auto enemy = [](GameModesTest& t) { t.AddEnemy(); };
  const auto merchant = [](GameModesTest&) { GameObject::Create("merchant")->AddComponent<NPCShangRen>(); };
  const auto none = [](GameModesTest&) {};
  const std::vector<Case> cases = {
      {"special draw, merchant stage", 2, none, [](GameMgr& s) { s.SpecialDrawOk(); }, Step::Lottery},
      {"special draw, level-up", 1, none, [](GameMgr& s) { s.SpecialDrawOk(); }, Step::LevelUp},
      {"special draw, portal", 3, none, [](GameMgr& s) { s.SpecialDrawOk(); }, Step::Portal},
      {"special draw, a lottery without its six prizes", 4, none, [](GameMgr& s) { s.SpecialDrawOk(); }, Step::Portal},
      {"special draw, a cage left", 3, cage, [](GameMgr& s) { s.SpecialDrawOk(); }, Step::None},
      {"special draw, an enemy left", 3, enemy, [](GameMgr& s) { s.SpecialDrawOk(); }, Step::None},
      {"free chick skipped", 3, none, [](GameMgr& s) { s.XiaoJiOk(); }, Step::Portal},
      {"free chick skipped, merchant active", 1, merchant, [](GameMgr& s) { s.XiaoJiOk(); }, Step::None},
      {"angel left", 1, none, [](GameMgr& s) { s.OnDeactivatedTianShi(glm::vec3(0.0f)); }, Step::LevelUp},
      {"angel left, a cage left", 1, cage, [](GameMgr& s) { s.OnDeactivatedTianShi(glm::vec3(0.0f)); }, Step::None},
      {"lottery over", 2, merchant, [](GameMgr& s) { s.OnDeactivedShangRen(); }, Step::Portal},
      {"lottery over, level-up", 1, merchant, [](GameMgr& s) { s.OnDeactivedShangRen(); }, Step::LevelUp},
      {"merchant's draw finished", 2, merchant, [](GameMgr&) { NPCShangRen::FinishInteraction(nullptr, true); },
       Step::Portal},
      {"merchant's draw finished, an enemy left", 2, enemy,
       [](GameMgr&) { NPCShangRen::FinishInteraction(nullptr, true); }, Step::None},
      {"level-up chosen", 1, none, [](GameMgr& s) { GameMgr::OnLevelUpOk.Raise(); (void)s; }, Step::Portal},
      {"cage removed in mode 1: no portal of its own", 3, none,
       [](GameMgr& s) { s.OnPropRoleRemoved(glm::vec3(0.0f)); }, Step::None},
      {"cage removed in mode 1, level-up", 1, none, [](GameMgr& s) { s.OnPropRoleRemoved(glm::vec3(0.0f)); },
       Step::LevelUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty scene, as a cage or merchant left from the case before would
    // hold the chain. This also removes the resources object, which is therefore created again
    // before Start.
    engine::World::DestroyAll();
    GameBehaviour::Clear();
    GameObject::Create("Battle")->AddComponent<BattleResources>();
    GameData::ChapterLv() = c.level;
    GameMgr* session = Start(GameType::Default);
    c.arrange(*this);
    std::vector<std::vector<std::int32_t>> offers;
    auto up = GameMgr::OnLevelUp.Connect([&](const std::vector<std::int32_t>& ids) { offers.push_back(ids); });
    std::vector<ChouJiangEventData> draws;
    // The handler receives a reference, so the data is copied to be checked after the signal has
    // returned.
    auto drawn = NPCShangRen::OnActivated.Connect([&](ChouJiangEventData& d) { draws.push_back(d); });
    sounds.clear();
    // Requests is a running total over all cases, so only the difference belongs to this one.
    const int portals = Transporter::Requests();
    c.enter(*session);
    // 2.5 s outlast the 2 s lottery delay, so a lottery that starts wrongly would show up in the
    // other cases as well.
    engine::test::RunFrames(25, 0.1);
    ASSERT_EQ(draws.size(), c.expected == Step::Lottery ? 1u : 0u);
    if (c.expected == Step::Lottery) {
      EXPECT_EQ(draws[0].Datas.size(), 6u);
    }
    EXPECT_EQ(offers.size(), c.expected == Step::LevelUp ? 1u : 0u);
    if (c.expected == Step::LevelUp) {
      EXPECT_EQ(offers[0].size(), 3u);
      EXPECT_EQ(sounds, std::vector<std::string>{"ChickLevelUp"});
    }
    EXPECT_EQ(Transporter::Requests() - portals, c.expected == Step::Portal ? 1 : 0);
  }
}

TEST_F(GameModesTest, TheMerchantsLotteryWaitsItsDelayAndACageHoldsTheChainUntilItLeaves) {
  GameData::ChapterLv() = 2;
  GameMgr* session = Start(GameType::Default);
  EXPECT_FLOAT_EQ(session->DelayChouJiang, 2.0f);
  int draws = 0;
  auto drawn = NPCShangRen::OnActivated.Connect([&](ChouJiangEventData&) { ++draws; });
  session->SpecialDrawOk();
  // 1.9 s and then 2.1 s bracket the delay of 2000 ms, so rounding at exactly 2 s cannot decide
  // the result.
  engine::test::RunFrames(19, 0.1);
  EXPECT_EQ(draws, 0);
  engine::test::RunFrames(2, 0.1);
  EXPECT_EQ(draws, 1);

  // A caged chick in the scene holds the chain; its leaving takes it up again.
  GameData::ChapterLv() = 1;
  session = Start(GameType::Default);
  auto* go = GameObject::Create("cage");
  auto* cage = go->AddComponent<PropRole>();
  PVPMgr::Ins()->AddPropRole(cage);
  std::vector<std::vector<std::int32_t>> offers;
  auto up = GameMgr::OnLevelUp.Connect([&](const std::vector<std::int32_t>& ids) { offers.push_back(ids); });
  GameMgr::OnSpecialDrawOk.Raise();
  EXPECT_TRUE(offers.empty());
  // The cage is moved before it is removed because the chain takes over the place where it left.
  // The level-up follows within the call, without a frame.
  go->transform().SetPosition(glm::vec3(1, 0, 2));
  PVPMgr::Ins()->RemovePropRole(cage);
  EXPECT_EQ(offers.size(), 1u);
  EXPECT_EQ(session->_Position, glm::vec3(1, 0, 2));
}

class GameModesWithoutDelayTest : public GameModesTest {
 public:
  // The row exists but leaves out the delay, so the session has to fall back to its own value of 1
  // s.
  std::string LuaRows() const override { return "records { id: 1 }\n"; }
};

TEST_F(GameModesWithoutDelayTest, TheLotteryWaitsOneSecond) {
  GameData::ChapterLv() = 2;
  GameMgr* session = Start(GameType::Default);
  EXPECT_FLOAT_EQ(session->DelayChouJiang, 1.0f);
  int draws = 0;
  auto drawn = NPCShangRen::OnActivated.Connect([&](ChouJiangEventData&) { ++draws; });
  GameMgr::OnSpecialDrawOk.Raise();
  // 0.9 s and then 1.1 s bracket the fallback delay. The chain is entered through the signal here,
  // not by a direct call.
  engine::test::RunFrames(9, 0.1);
  EXPECT_EQ(draws, 0);
  engine::test::RunFrames(2, 0.1);
  EXPECT_EQ(draws, 1);
}

}  // namespace
}  // namespace XGame
