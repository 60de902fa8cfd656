// The battle session over the real table store (rows encoded by protoc) and player data: the
// start of a new and a continued battle, the team level rule, chick offers and the shared
// queries.

#include <string>
#include <vector>

#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/World.h"
#include "shooter/battle/DynamicDifficalData1.h"
#include "shooter/battle/FrameModels.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/FakeHudHooks.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/App.h"
#include "tests/support/Peers.h"

namespace XGame {
namespace {

class GameMgrTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    GameMgr::ResetForTesting();
    Table<Config::scenes>(R"(
      records { id: "1-1" path: "A" group: 1 team_exp: 250 }
      records { id: "1-2" path: "B" group: 1 tianshiguan: 1 }
      records { id: "1-3" path: "C" group: 2 }
      records { id: "2-1" path: "D" group: 1 }
    )");
    Table<Config::level_exp>(R"(
      records { id: 1 total_exp: 100 }
      records { id: 2 total_exp: 500 }
      records { id: 3 total_exp: 0 }
    )");
    Table<Config::lua>("records { id: 1 MeiZhangZuiDaDengji: [0, 9, 2] XinJiChuXianGaiLv: [30, 50, 70] }\n");
    Table<Config::random_monsters>(R"(
      records { id: 1 scene_id: "1-1" }
      records { id: 2 scene_id: "1-2" }
      records { id: 3 scene_id: "1-1" }
    )");
    StartBattleStore();
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
  }
  void TearDown() override {
    GameMgr::FinishCurrentGame();
    GameMgr::ResetForTesting();
    BattleTest::TearDown();
  }
  static void Own(std::vector<std::int32_t> ids) { ModelHelper::GetUserData()->chickenIds = std::move(ids); }
  // A seed after which the engine generator's next draw from 0 to 99 is below 30 (or not).
  static int SeedDrawing(bool below30) {
    for (int seed = 0;; ++seed) {
      if ((engine::Random(static_cast<std::uint64_t>(seed)).Range(0, 100) < 30) == below30) return seed;
    }
  }
};

TEST_F(GameMgrTest, ANewBattleGetsAFreshIdentifierAndResetsItsMarks) {
  GameData::LeaderDie(true);
  GameData::LastPickRoleChapter(3);
  GameData::GoldRate(2.5f);
  GameData::IsXianDanActive(true);
  GameMgr::StartNewGame(false, GameType::TiaoZhan_JiSha);
  ASSERT_NE(GameMgr::Ins(), nullptr);
  EXPECT_EQ(GameMgr::Ins()->gameObject()->name(), "GameMgr");
  EXPECT_EQ(GameMgr::Ins()->gameType, GameType::TiaoZhan_JiSha);
  const std::string id = GameMgr::GameId();
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(engine::Prefs::GetString("game_id"), id);
  EXPECT_EQ(trevik::test::RunTool({TREVIK_PYTHON, "-c",
                                   "import sys, uuid; t = sys.stdin.read(); u = uuid.UUID(t); "
                                   "print(str(u) == t, u.version, u.variant == uuid.RFC_4122)"},
                                  id),
            "True 4 True\n");
  EXPECT_NE(GameMgr::NewGameId(), id);
  EXPECT_FALSE(GameData::LeaderDie());
  EXPECT_EQ(GameData::LastPickRoleChapter(), 0);
  EXPECT_EQ(GameData::GoldRate(), 0.0f);
  EXPECT_FALSE(GameData::IsXianDanActive());
  EXPECT_TRUE(GameData::InBattle());
  EXPECT_EQ(GameMgr::Ins()->TimerDropCount(), 0);
  std::vector<std::string> order;
  for (const auto& line : log.lines) {
    for (const char* text : {"StartNewGame", "初始化掉落管理器", "初始化战斗内buff", "Start CheckLua", "End CheckLua"}) {
      if (line.text == text) order.push_back(text);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"StartNewGame", "初始化掉落管理器", "初始化战斗内buff", "Start CheckLua",
                                             "End CheckLua"}));
  // A chapter gives the battle its drop manager, at this level; the first battle has none.
  ASSERT_NE(GameMgr::Ins()->DropMgr, nullptr);
  EXPECT_EQ(GameMgr::Ins()->DropMgr->currentChapter, 1);
  GameData::Chapter() = 0;
  GameMgr::StartNewGame(false, GameType::TiaoZhan_JiSha);
  EXPECT_EQ(GameMgr::Ins()->DropMgr, nullptr);
  GameData::Chapter() = 1;
  GameMgr::StartNewGame(false, GameType::TiaoZhan_JiSha);
  engine::test::RunFrames(1, 0.0);  // the replaced sessions go

  // A wave change moves the frame's wave along; once the wave set-up is complete it is
  // announced.
  int waveChanges = 0;
  auto w = GameMgr::OnWaveChange.Connect([&] { ++waveChanges; });
  frame.anchorModel = true;
  GameMgr::Ins()->MaxWave = 5;
  GameMgr::Ins()->CurrentWave(2);
  EXPECT_EQ(XFrameModel::Wave, 1);
  EXPECT_TRUE(log.Contains("UpdateWave 1"));
  EXPECT_TRUE(frame.sent.empty());
  GameMgr::Ins()->CurrentWave(2);
  EXPECT_EQ(waveChanges, 1);
  GameMgr::Ins()->isInitTiaoZhanMonsters = true;
  GameMgr::Ins()->CurrentWave(3);
  EXPECT_EQ(frame.sent, (std::vector<std::string>{"p7:3,5", "|"}));  // with a state frame at once
  XFrameModel::Wave = -1;

  // Each frame of the session runs the HUD's buff timers.
  testing::RecordingBattleHud hud;
  engine::test::RunFrames(2, 0.1);
  EXPECT_EQ(hud.buffTimeUpdates, 2);

  // A second start replaces the session; finishing ends the battle.
  GameMgr* first = GameMgr::Ins();
  GameMgr::StartNewGame(false, GameType::Default);
  EXPECT_NE(GameMgr::Ins(), first);
  GameMgr::FinishCurrentGame();
  EXPECT_EQ(GameMgr::Ins(), nullptr);
  EXPECT_FALSE(GameData::InBattle());
}

TEST_F(GameMgrTest, ABattleStartBacksUpItsModesDifficultyWhenTheAppRuns) {
  DynamicDifficalData::ResetForTesting();
  DynamicDifficalData1::ResetForTesting();
  DynamicDifficalData::HPParam(80);
  DynamicDifficalData1::HPParam(60);
  GameMgr::StartNewGame(false, GameType::Default);  // no app: nothing stored
  EXPECT_EQ(DynamicDifficalData::HPParam_Backup(), 0);

  auto* appObject = engine::GameObject::Create("App");
  appObject->AddComponent<App>();
  ASSERT_NE(App::Ins(), nullptr);
  GameMgr::StartNewGame(false, GameType::Default);
  EXPECT_EQ(DynamicDifficalData::HPParam_Backup(), 80);
  EXPECT_EQ(DynamicDifficalData::DamageParam_Backup(), 100);
  EXPECT_EQ(DynamicDifficalData1::HPParam_Backup(), 0);
  GameData::HardMode(true);
  GameMgr::StartNewGame(false, GameType::Default);
  EXPECT_EQ(DynamicDifficalData1::HPParam_Backup(), 60);
  EXPECT_EQ(DynamicDifficalData1::DamageParam_Backup(), 100);
  GameData::HardMode(false);
  engine::World::Destroy(appObject);
  DynamicDifficalData::ResetForTesting();
  DynamicDifficalData1::ResetForTesting();
}

TEST_F(GameMgrTest, AContinuedBattleRestoresWhatWasCached) {
  // Nothing stored: level 1, no experience.
  GameMgr::StartNewGame(true, GameType::Default);
  EXPECT_EQ(GameMgr::Ins()->TeamLevel(), 1);
  EXPECT_EQ(GameMgr::Ins()->TeamExp(), 0);

  GameData::LastRoles({3, 3, 5});
  GameMgr::GameId("kept-id");
  GameMgr::Ins()->TeamLevel(4);
  GameMgr::Ins()->TeamExp(120);
  GameMgr::Ins()->TimerDropCount(2);
  GameData::Roles() = {7};
  GameMgr::CacheData();
  EXPECT_EQ(GameData::LastRoles(), (std::vector<int>{7}));
  EXPECT_EQ(GameData::LastChapter(), 1);
  GameData::LastRoles({3, 3, 5});
  GameData::Roles().clear();
  Restart();
  GameMgr::StartNewGame(true, GameType::Default);
  EXPECT_EQ(GameData::Roles(), (std::vector<int>{3, 3, 5}));
  EXPECT_EQ(GameMgr::Ins()->TeamLevel(), 4);
  EXPECT_EQ(GameMgr::Ins()->TeamExp(), 120);
  EXPECT_EQ(GameMgr::GameId(), "kept-id");
  EXPECT_EQ(GameMgr::Ins()->TimerDropCount(), 2);

  // A chick taken from a cage or a movie stores where, and the squad.
  GameData::Chapter() = 2;
  GameData::ChapterLv() = 3;
  GameData::Roles() = {8};
  GameMgr::CachePickRole();
  EXPECT_EQ(GameData::LastPickRoleChapter(), 2);
  EXPECT_EQ(GameData::LastPickRoleChapterLv(), 3);
  GameMgr::CacheMovieRole();
  EXPECT_EQ(GameData::LastMovieRoleChapterLv(), 3);
  EXPECT_EQ(GameData::LastRoles(), (std::vector<int>{8}));

  // A pause during the battle caches it.
  GameMgr::Ins()->TeamLevel(6);
  engine::PlayerLoop::SetPaused(true);
  EXPECT_EQ(engine::Prefs::GetInt("team_level"), 6);
  engine::PlayerLoop::SetPaused(false);

  // So does the host quitting the module during the battle: level, buffs, scene groups.
  GameMgr::Ins()->TeamLevel(7);
  GameData::ChapterLv() = 4;
  engine::Prefs::DeleteKey("battle_buffs");
  engine::Prefs::DeleteKey("group_scenes");
  engine::World::RunQuit();
  EXPECT_EQ(engine::Prefs::GetInt("team_level"), 7);
  EXPECT_EQ(GameData::LastChapterLv(), 4);
  EXPECT_TRUE(engine::Prefs::HasKey("battle_buffs"));
  EXPECT_TRUE(engine::Prefs::HasKey("group_scenes"));
}

// Experience is cumulative against the current level's total; one clear gives one level at
// most, none past the chapter's cap or at the last level.
TEST_F(GameMgrTest, ATeamLevelsUpOnceAClearCoversTheLevelsTotal) {
  GameData::Chapter() = 1;  // cap 9
  GameMgr::StartNewGame(false, GameType::Default);
  GameMgr& session = *GameMgr::Ins();
  int changes = 0;
  auto c = GameMgr::OnTeamExpChange.Connect([&] { ++changes; });
  EXPECT_TRUE(session.LevelUp());  // 250 against 100: one level only
  EXPECT_EQ(session.TeamLevel(), 2);
  EXPECT_EQ(session.TeamExp(), 250);
  EXPECT_TRUE(session.LevelUp());  // 500 against 500
  EXPECT_EQ(session.TeamLevel(), 3);
  EXPECT_FALSE(session.LevelUp());  // total_exp 0: nothing added
  EXPECT_EQ(session.TeamExp(), 500);
  EXPECT_EQ(changes, 2);

  GameData::Chapter() = 2;  // cap 2
  session.TeamLevel(2);
  session.TeamExp(0);
  EXPECT_EQ(session.MaxTeamLv(), 2);
  GameData::ChapterLv() = 1;
  EXPECT_FALSE(session.LevelUp());
  GameData::Chapter() = 3;  // past the list: no cap
  EXPECT_EQ(session.MaxTeamLv(), 2147483647);
}

TEST_F(GameMgrTest, ChickOffersDrawFromTheOwnedChicks) {
  std::vector<std::int32_t> none;
  Own({4, 6});
  auto few = GameMgr::RandomChick(3, &none);
  ASSERT_TRUE(few);
  EXPECT_EQ(few->size(), 3u);  // with repetition
  for (int id : *few) EXPECT_TRUE(id == 4 || id == 6);
  Own({1, 2, 3, 4, 5});
  auto many = GameMgr::RandomChick(3, nullptr);
  ASSERT_TRUE(many);
  std::sort(many->begin(), many->end());
  EXPECT_EQ(std::unique(many->begin(), many->end()), many->end());
  EXPECT_EQ(many->size(), 3u);
  EXPECT_TRUE(log.Contains("GameData.NewChick.Count =  0"));
  const std::vector<std::int32_t> all = {1, 2, 3, 4, 5};
  EXPECT_FALSE(GameMgr::RandomChick(3, &all));

  // A new chick offered twice is boosted with the first chance, then leaves the map after
  // its third boosted offer; an empty exclusion list never boosts.
  GameData::NewChick().Add(5, 2);
  Random::Seed(SeedDrawing(true));
  GameMgr::RandomChick(2, &none);
  EXPECT_FALSE(log.Contains("有新解锁的小鸡"));
  Random::Seed(SeedDrawing(false));
  GameMgr::RandomChick(2, nullptr);
  EXPECT_TRUE(log.Contains("有新解锁的小鸡"));
  EXPECT_FALSE(log.Contains("抽取了新解锁的小鸡"));
  Random::Seed(SeedDrawing(true));
  auto boosted = GameMgr::RandomChick(2, nullptr);
  ASSERT_TRUE(boosted);
  EXPECT_EQ(boosted->size(), 2u);
  EXPECT_EQ(boosted->front(), 5);
  EXPECT_NE(boosted->back(), 5);
  EXPECT_TRUE(log.Contains("抽取了新解锁的小鸡"));
  EXPECT_FALSE(GameData::NewChick().Contains(5));
}

TEST_F(GameMgrTest, SharedQueriesReadTheTablesAndTheSceneController) {
  EXPECT_TRUE(GameMgr::IsCurrentSceneBattle());
  GameData::ChapterLv() = 2;
  EXPECT_FALSE(GameMgr::IsCurrentSceneBattle());  // an angel stage
  GameData::ChapterLv() = 9;
  EXPECT_TRUE(GameMgr::IsCurrentSceneBattle());  // no row
  EXPECT_EQ(GameMgr::GetChapterLvCount(1), 3);
  EXPECT_EQ(GameMgr::GetChapterLvCount(2), 1);
  EXPECT_EQ(GameMgr::GetChapterLvCount(5), 0);

  EXPECT_FALSE(GameMgr::HasAnyEnemy());
  auto* pvp = engine::GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
  EXPECT_FALSE(GameMgr::HasAnyEnemy());
  pvp->WaitDie = 1;
  EXPECT_TRUE(GameMgr::HasAnyEnemy());
  pvp->WaitDie = 0;
  pvp->Enemys.push_back(engine::GameObject::Create("e")->AddComponent<Enemy>());
  EXPECT_TRUE(GameMgr::HasAnyEnemy());

  EXPECT_EQ(GameMgr::DictRM(), (std::map<std::string, std::vector<std::int32_t>>{{"1-1", {1, 3}}, {"1-2", {2}}}));

  // The special event's invincibility, and a won battle's.
  auto* captainObject = engine::GameObject::Create("Leader");
  captainObject->AddComponent<Mover>();
  pvp->Leader = captainObject->AddComponent<Leader>();
  GameMgr::PlayAllEnemyDieFx();
  EXPECT_EQ(pvp->Leader->wudi, 1);
  GameMgr::HideAllEnemyDieFx();
  EXPECT_EQ(pvp->Leader->wudi, 0);
  GameMgr::StartNewGame(false, GameType::Default);
  GameMgr::OnGameOver.Raise(GameMgr::EGameOverState::Lose);
  EXPECT_EQ(pvp->Leader->wudi, 0);
  GameMgr::OnGameOver.Raise(GameMgr::EGameOverState::Win);
  EXPECT_EQ(pvp->Leader->wudi, 1);
}

TEST_F(GameMgrTest, SingleChickDrawsFallBackToChickOne) {
  Own({});
  EXPECT_EQ(GameMgr::RandomChick1(), 1);
  EXPECT_EQ(GameMgr::RandomChick2(), 1);
  Own({4, 6});
  GameData::Roles() = {6, 9};
  for (int i = 0; i < 20; ++i) {
    const int any = GameMgr::RandomChick1();
    EXPECT_TRUE(any == 4 || any == 6);
    EXPECT_EQ(GameMgr::RandomChick2(), 6);
  }
}

}  // namespace
}  // namespace XGame
