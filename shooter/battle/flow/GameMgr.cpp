/*
 * Builds, saves and tears down the battle session, and answers questions that other battle parts
 * ask about it. StartNewGame puts a session on its own object and then either restores the stored
 * squad, level and counters or resets them; CacheData stores much of what such a restore reads.
 * Awake connects the session to enemy, chick, NPC and game-over events, and Update drives the
 * clocks of the timed modes. The chick and buff offers filter owned or addable ids first and then
 * draw from what is left. Two config lookups are built on first use and kept for the process.
 */
#include "shooter/battle/flow/GameMgr.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "shooter/core/App.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/DynamicDifficalData1.h"
#include "shooter/battle/FrameModels.h"
#include "shooter/battle/HudHooks.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/TeJiMgr.h"
#include "shooter/battle/props/LevelObjects.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/LevelTables.h"
#include "shooter/core/ShooterSession.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/live/frame/XFrameCmds.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

// The empty optional means "not built yet", which a built but empty map could not express.
// ResetForTesting returns it to that state.
std::optional<std::map<std::int32_t, std::int32_t>>& ChapterLevels() {
  static std::optional<std::map<std::int32_t, std::int32_t>> counts;
  return counts;
}
std::optional<std::map<std::string, std::vector<std::int32_t>>>& RandomMonsters() {
  static std::optional<std::map<std::string, std::vector<std::int32_t>>> groups;
  return groups;
}
// Held outside the session because the static Play and Hide calls share it.
engine::Ref<engine::GameObject>& AllEnemyDieFx() {
  static engine::Ref<engine::GameObject> fx;
  return fx;
}

// One uniform pick; 1 for an empty list.
std::int32_t PickOr1(const std::vector<std::int32_t>& ids) {
  if (ids.empty()) return 1;
  // This relies on Range leaving out its upper bound: three ids give index 0, 1 or 2.
  return ids[static_cast<std::size_t>(engine::Random::Shared().Range(0, static_cast<int>(ids.size())))];
}

// Null covers both a missing scene controller and a controller without a captain, so callers need
// one test.
Leader* Captain() {
  PVPMgr* pvp = PVPMgr::Ins();
  return pvp ? pvp->Leader.get() : nullptr;
}

std::string Stage() { return LevelTables::StageAddress(GameData::Chapter(), GameData::ChapterLv()); }

std::shared_ptr<const Config::lua::Record> Lua() { return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::lua>(), 1); }

}  // namespace

// GameData must already name the chapter and level, because the drop manager is set up from them
// here.
void GameMgr::StartNewGame(bool isContinue, GameType type) {
  engine::Log::Info("StartNewGame");
  if (ins) {
    engine::World::Destroy(ins->gameObject());
    // Cleared by hand so that nobody reaches the old session, whenever its OnDestroy runs.
    // OnDestroy clears `ins` only if it still points at the dying object, so a late run cannot
    // wipe the new session.
    ins = nullptr;
  }
  engine::GameObject* go = engine::GameObject::Create("GameMgr");
  GameMgr* session = go->AddComponent<GameMgr>();
  ins = session;
  ShooterSession::KeepAcrossLoads(go);
  session->gameType = type;

  engine::Log::Info("初始化掉落管理器");
  // Chapter 0 leaves DropMgr null, and OnEnemyDie then skips the lasting rewards.
  if (GameData::Chapter() != 0) {
    session->DropMgr = std::make_unique<BattleDropMgr>();
    session->DropMgr->Init(GameData::Chapter(), GameData::ChapterLv(), isContinue);
  }
  engine::Log::Info("初始化战斗内buff");
  BuffMgr::Initialize();
  if (isContinue) {
    GameData::Roles() = GameData::LastRoles();
    BuffMgr::Ins()->Load();
    // The fallbacks equal a fresh session's values: level 1 and no experience.
    session->TeamLevel(engine::Prefs::GetInt("team_level", 1));
    session->TeamExp(engine::Prefs::GetInt("team_exp", 0));
    GameId(engine::Prefs::GetString("game_id"));
    session->TimerDropCount(engine::Prefs::GetInt("TimerDropCount", 0));
    TeJiMgr::ReAddTeJi();
  } else {
    GameId(NewGameId());
    // These marks live in GameData, which outlasts the session object, so a new battle has to
    // clear them or it would start with the previous battle's values.
    GameData::LeaderDie(false);
    GameData::LastPickRoleChapter(0);
    GameData::LastPickRoleChapterLv(0);
    GameData::LastMovieRoleChapter(0);
    GameData::LastMovieRoleChapterLv(0);
    GameData::GoldRate(0);
    GameData::CurrentGoldGroupShown(false);
    GameData::XianDanActivated(false);
    GameData::IsXianDanActive(false);
    GameData::GoldXianDanCount(0);
    GameData::GoldMangHeCount(0);
    GameData::TeJiRate(0);
    GameData::CurrentTeJiGroupShown(false);
    // For a new battle only: CacheData stores the scene state through SceneMgr::Save, and a
    // continued battle skips this step.
    SceneMgr::Initialize();
    session->TimerDropCount(0);
    TeJiMgr::Reset();
  }
  engine::Log::Info("Start CheckLua");
  if (App* app = App::Ins()) {
    // Each difficulty pairs its own script name with its own data class, and the backups are
    // stored only after CheckLua was called for that script. Without an App neither step runs.
    if (GameData::HardMode()) {
      app->CheckLua("dd1");
      DynamicDifficalData1::StoreBackups();
    } else {
      app->CheckLua("dd");
      DynamicDifficalData::StoreBackups();
    }
  }
  engine::Log::Info("End CheckLua");
  // Set last; the pause and quit handlers cache the battle only while this is true.
  GameData::InBattle(true);
}

// Caches nothing itself, so whatever a continue needs must be stored before this call. It also
// works without a session and then only clears InBattle.
void GameMgr::FinishCurrentGame() {
  GameData::InBattle(false);
  if (ins) {
    engine::World::Destroy(ins->gameObject());
    ins = nullptr;
  }
}

// Needs the buff manager that StartNewGame initializes. The identifier and the stopwatch count are
// missing here because their setters store them at every change. Without a session the level and
// experience stored earlier stay as they are.
void GameMgr::CacheData() {
  engine::Log::Info("CacheData");
  GameData::LastChapter(GameData::Chapter());
  GameData::LastChapterLv(GameData::ChapterLv());
  CacheRoles();
  // Without battle data the gold stored earlier is kept, not overwritten with zero.
  if (const BattleDataModel* battle = ModelHelper::GetBattleData()) GameData::BattleGold(battle->gold());
  BuffMgr::Ins()->Save();
  SceneMgr::Save();
  if (ins) {
    ShooterPrefs::SetInt("team_level", ins->TeamLevel());
    ShooterPrefs::SetInt("team_exp", ins->TeamExp());
  }
}

// Leaves LastChapter, the buffs and the team level alone; those belong to CacheData.
void GameMgr::CachePickRole() {
  GameData::LastPickRoleChapter(GameData::Chapter());
  GameData::LastPickRoleChapterLv(GameData::ChapterLv());
  CacheRoles();
}

void GameMgr::CacheMovieRole() {
  GameData::LastMovieRoleChapter(GameData::Chapter());
  GameData::LastMovieRoleChapterLv(GameData::ChapterLv());
  CacheRoles();
}

// StartNewGame assigns LastRoles back to Roles when a battle is continued.
void GameMgr::CacheRoles() { GameData::LastRoles(GameData::Roles()); }

void GameMgr::GameId(std::string id) {
  gameId = std::move(id);
  ShooterPrefs::SetString("game_id", gameId);
}

std::string GameMgr::NewGameId() {
  // An instance of its own, seeded from the system's entropy, so that the battle's seeded
  // draws are not disturbed.
  static engine::Random random(std::random_device{}() | (static_cast<std::uint64_t>(std::random_device{}()) << 32));
  std::uint8_t bytes[16];
  for (std::size_t i = 0; i < 16; i += 4) {
    // Four 32-bit draws fill the 16 bytes. Shifting takes the low byte first on every platform,
    // whatever its byte order.
    const std::uint32_t r = random.NextUInt();
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
  }
  // The low half of the byte stays random: 0x3a becomes 0x0a, then 0x4a.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  // Only the top two bits are fixed, so 0xff becomes 0xbf and the first digit of this byte is 8,
  // 9, a or b.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  std::string text;
  // Two digits and the terminating null.
  char hex[3];
  for (std::size_t i = 0; i < 16; ++i) {
    // A dash before these bytes yields the groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    text += hex;
  }
  return text;
}

// Stored at once, so a continued battle cannot win back stopwatches it has already dropped.
void GameMgr::TimerDropCount(std::int32_t value) {
  timerDropCount = value;
  ShooterPrefs::SetInt("TimerDropCount", value);
}

// Raises the event even when the value is unchanged, and also while StartNewGame restores it.
void GameMgr::TeamExp(std::int32_t value) {
  teamExp = value;
  OnTeamExpChange.Raise();
}

void GameMgr::CurrentWave(std::int32_t value) {
  // An unchanged wave is silent. The mode set-up assigns the field directly when it wants a reset
  // without an event.
  if (value == currentWave) return;
  currentWave = value;
  OnWaveChange.Raise();
  if (XUserModel::IsAnchorClient()) XAnchorFrameModel::UpdateWave(currentWave);
  // MaxWave has to be set before the wave, since both are sent. The flag stays false while a
  // rejoined battle catches up, so those waves are not announced again.
  if (isInitTiaoZhanMonsters) XPlayerFrame6Cmd::Ins().Send(currentWave, MaxWave);
}

// Looked up on every call because the chapter can change during a session. The chapter is a
// zero-based index: a list of five entries caps chapters 0 to 4, and chapter 5 has no cap.
std::int32_t GameMgr::MaxTeamLv() {
  const auto lua = Lua();
  const std::int32_t chapter = GameData::Chapter();
  maxTeamLv = std::numeric_limits<std::int32_t>::max();
  if (lua && chapter >= 0 && chapter < lua->meizhangzuidadengji_size()) maxTeamLv = lua->meizhangzuidadengji(chapter);
  return maxTeamLv;
}

// Not a mere query: each call adds the stage's experience again. Experience is a running total
// that is never reduced: with 80 points, a stage worth 30 and a threshold of 100, the total
// becomes 110, the level rises by one and the 110 stay. At the cap experience still grows, but a
// level without a usable `level_exp` row gains none.
bool GameMgr::LevelUp() {
  const auto scene = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::scenes>(), Stage());
  const auto level = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::level_exp>(), TeamLevel());
  if (!level || level->total_exp() <= 0) return false;
  TeamExp(TeamExp() + (scene ? scene->team_exp() : 0));
  if (TeamLevel() >= MaxTeamLv() || TeamExp() < level->total_exp()) return false;
  TeamLevel(TeamLevel() + 1);
  return true;
}

bool GameMgr::HasAnyEnemy() {
  const PVPMgr* pvp = PVPMgr::Ins();
  return pvp && (!pvp->Enemys.empty() || pvp->WaitDie > 0);
}

bool GameMgr::HasAnyPropRole() {
  const PVPMgr* pvp = PVPMgr::Ins();
  // The list can hold empty entries, so its size alone proves nothing.
  return pvp && std::any_of(pvp->PRS.begin(), pvp->PRS.end(), [](const auto& cage) { return bool(cage); });
}

bool GameMgr::IsCurrentSceneBattle() {
  const auto table = CfgMgr::GetTable<Config::scenes>();
  for (const auto& row : table->records()) {
    if (row.id() == Stage()) return row.tianshiguan() == 0;
  }
  return true;
}

const std::map<std::int32_t, std::int32_t>& GameMgr::DictChapterLv() {
  auto& counts = ChapterLevels();
  // Later changes to the table are not seen, because the counts are built once.
  if (!counts) counts = LevelTables::StageCounts(*CfgMgr::GetTable<Config::scenes>());
  return *counts;
}

std::int32_t GameMgr::GetChapterLvCount(std::int32_t chapter) {
  const auto& counts = DictChapterLv();
  const auto it = counts.find(chapter);
  return it == counts.end() ? 0 : it->second;
}

std::optional<std::vector<std::int32_t>> GameMgr::RandomChick(std::int32_t draw,
                                                              const std::vector<std::int32_t>* exclusion) {
  // A list of its own, so the removals below leave the owned chicks untouched.
  std::vector<std::int32_t> candidates = ModelHelper::GetMyMemberIds();
  if (exclusion) {
    std::erase_if(candidates, [exclusion](std::int32_t id) {
      return std::find(exclusion->begin(), exclusion->end(), id) != exclusion->end();
    });
  }
  if (candidates.empty()) {
    engine::Log::Warning("RandomChick: no chick to offer");
    return std::nullopt;
  }
  IdCounts& newChicks = GameData::NewChick();
  engine::Log::Info("GameData.NewChick.Count =  " + std::to_string(newChicks.size()));
  std::vector<std::int32_t> result;
  engine::Random& random = engine::Random::Shared();
  // Any exclusion list, even an empty one, turns the boost off.
  if (!exclusion && !newChicks.empty()) {
    engine::Log::Info("有新解锁的小鸡");
    // One roll serves all new chicks: with a chance of 30, a roll from 0 to 29 takes the first one
    // that has offers left. The length of the config list limits the offers per chick; a missing
    // or empty list gives 0 and so keeps the loop from reading its first entry.
    const int r = random.Range(0, 100);
    const auto lua = Lua();
    const int offers = lua ? lua->xinjichuxiangailv_size() : 0;
    std::optional<std::int32_t> taken;
    for (const auto& [id, count] : newChicks) {
      if (count < offers && r < lua->xinjichuxiangailv(0)) {
        // Only remembered here, because the calls after the loop change the collection being
        // iterated.
        taken = id;
        break;
      }
    }
    if (taken) {
      engine::Log::Info("抽取了新解锁的小鸡");
      result.push_back(*taken);
      GameData::AddNewChickCount(*taken);
      if (const int* count = newChicks.Find(*taken); count && *count >= offers) GameData::RemoveNewChick(*taken);
      // Keeps the boosted chick from being drawn a second time below.
      std::erase(candidates, *taken);
      --draw;
    }
  }
  // The boosted chick may have been the last candidate, and an empty list must not reach the index
  // draws.
  if (candidates.empty()) return result;
  // Two candidates for three draws gives three independent picks, so repeats are certain. With
  // enough candidates each pick is removed, and the offer has no duplicates as long as the owned
  // list has none.
  if (static_cast<std::int32_t>(candidates.size()) < draw) {
    for (std::int32_t i = 0; i < draw; ++i) {
      result.push_back(candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))]);
    }
  } else {
    for (std::int32_t i = 0; i < draw; ++i) {
      const auto index = static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())));
      result.push_back(candidates[index]);
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  return result;
}

std::int32_t GameMgr::RandomChick1() { return PickOr1(ModelHelper::GetMyMemberIds()); }

std::int32_t GameMgr::RandomChick2() {
  std::vector<std::int32_t> inTeam;
  const auto& roles = GameData::Roles();
  // Walking the owned list drops squad ids that are not owned and gives no extra weight to an id
  // the squad lists twice.
  for (const std::int32_t id : ModelHelper::GetMyMemberIds()) {
    if (std::find(roles.begin(), roles.end(), id) != roles.end()) inTeam.push_back(id);
  }
  return PickOr1(inTeam);
}

const std::map<std::string, std::vector<std::int32_t>>& GameMgr::DictRM() {
  auto& groups = RandomMonsters();
  if (!groups) {
    groups.emplace();
    // Table order matters: ActiveRandomMonsters takes entry `wave - 1` of a group as that wave's
    // row.
    for (const auto& row : CfgMgr::GetTable<Config::random_monsters>()->records()) (*groups)[row.scene_id()].push_back(row.id());
  }
  return *groups;
}

void GameMgr::PlayAllEnemyDieFx() {
  Leader* captain = Captain();
  if (!captain) return;
  // Granted before the marker is made, so it holds even when no effect can be created.
  captain->Wudi(true);
  if (BattleResources* res = BattleResources::Ins()) {
    if (engine::GameObject* fx = res->EffectIns("问号")) {
      fx->transform().SetPosition(captain->transform().position());
      AllEnemyDieFx() = fx;
    }
  }
}

void GameMgr::HideAllEnemyDieFx() {
  if (AllEnemyDieFx()) GameBehaviour::Destroy(AllEnemyDieFx());
  AllEnemyDieFx() = nullptr;
  // Lifts the invincibility whoever granted it, including the one given at the all-clear.
  if (Leader* captain = Captain()) captain->Wudi(false);
}

void GameMgr::Set1HP() {
  if (Leader* captain = Captain()) captain->SetCurHp(1);
}
void GameMgr::AddHPBuff() { BuffMgr::Ins()->AddBuff(1003); }
void GameMgr::AddHPPlusBuff() { BuffMgr::Ins()->AddBuff(1004); }

void GameMgr::OnGameOverEvent(EGameOverState state) {
  if (state != EGameOverState::Win) return;
  if (Leader* captain = Captain()) captain->Wudi(true);
}

namespace {
std::vector<std::int32_t> AddableBuffs(const std::vector<std::int32_t>* exclusion) {
  BuffMgr* buffs = BuffMgr::Ins();
  std::vector<std::int32_t> ids;
  for (const auto& row : CfgMgr::GetTable<Config::buffs>()->records()) {
    if (exclusion && std::find(exclusion->begin(), exclusion->end(), row.id()) != exclusion->end()) continue;
    if (buffs->CanAddBuff(row.id())) ids.push_back(row.id());
  }
  return ids;
}
}  // namespace

std::vector<std::int32_t> GameMgr::GetLevelUpBuffs() {
  auto ids = AddableBuffs(nullptr);
  return BuffMgr::Ins()->RandomBuffs(ids, 3);
}

std::vector<std::int32_t> GameMgr::GetRandomBuffs(std::int32_t draw, const std::vector<std::int32_t>* exclusion) {
  auto ids = AddableBuffs(exclusion);
  return BuffMgr::Ins()->RandomBuffs(ids, draw);
}

std::optional<std::vector<std::int32_t>> GameMgr::Get2Buffs() {
  BuffMgr* buffs = BuffMgr::Ins();
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  for (const auto& row : CfgMgr::GetTable<Config::buffs>()->records()) {
    // `quality` is used as the id of the partner buff. Both must be addable, and a row with 0 has
    // no partner and is passed over.
    if (row.quality() > 0 && buffs->CanAddBuff(row.id()) && buffs->CanAddBuff(row.quality())) {
      pairs.emplace_back(row.id(), row.quality());
    }
  }
  if (pairs.empty()) {
    engine::Log::Warning("Get2Buffs: no buff pair to offer");
    return std::nullopt;
  }
  const auto& [first, second] =
      pairs[static_cast<std::size_t>(engine::Random::Shared().Range(0, static_cast<int>(pairs.size())))];
  return std::vector<std::int32_t>{first, second};
}

void GameMgr::OnActiveSceneChanged(const engine::Scene& current, const engine::Scene& next) {
  engine::Log::Info("current = " + current.name() + ", next = " + next.name());
}

void GameMgr::Awake() {
  // Milliseconds become seconds, so 1500 gives 1.5; a missing or zero entry keeps the default of
  // one second.
  if (const auto lua = Lua(); lua && lua->delaychoujiang() > 0) DelayChouJiang = static_cast<float>(lua->delaychoujiang()) / 1000.0f;
  // StageClearFrom invokes this handler by the same text, so the two names must match.
  RegisterMessage("ShangRenChouJiang", [this] { ShangRenChouJiang(); });
  // The events are static and outlive the session, while the handlers capture `this`. The
  // connections are therefore kept and dropped in OnDestroy.
  subscriptions.push_back(PVPMgr::OnEnemyDie.Connect([this](Enemy* enemy, const glm::vec3& at) { OnEnemyDie(enemy, at); }));
  subscriptions.push_back(PVPMgr::OnPropRoleRemoved.Connect([this](const glm::vec3& at) { OnPropRoleRemoved(at); }));
  subscriptions.push_back(XiaoJiOkEvent.Connect([this] { XiaoJiOk(); }));
  subscriptions.push_back(OnLevelUpOk.Connect([this] { LevelUpOk(); }));
  subscriptions.push_back(NPCTianShi::OnDeactivated.Connect([this](const glm::vec3& at) { OnDeactivatedTianShi(at); }));
  subscriptions.push_back(OnSpecialDrawOk.Connect([this] { SpecialDrawOk(); }));
  subscriptions.push_back(OnGameOver.Connect([this](EGameOverState state) { OnGameOverEvent(state); }));
}

void GameMgr::Update() {
  HudHooks::Hud().UpdateBuffTime();
  RunModeClocks(static_cast<float>(engine::Time::deltaTime()));
}

void GameMgr::OnApplicationPause(bool paused) {
  // Resuming does nothing, and a session that has been replaced must not overwrite the stored
  // battle.
  if (paused && ins == this && GameData::InBattle()) CacheData();
}

void GameMgr::OnApplicationQuit() {
  if (ins == this && GameData::InBattle()) CacheData();
}

void GameMgr::OnDestroy() {
  subscriptions.clear();
  if (ins == this) ins = nullptr;
}

void GameMgr::ResetForTesting() {
  // Clears the field directly, because the setter would also overwrite the stored "game_id".
  gameId.clear();
  ChapterLevels().reset();
  RandomMonsters().reset();
  AllEnemyDieFx() = nullptr;
}

}  // namespace XGame
