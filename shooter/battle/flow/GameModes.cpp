// The rules that run on the battle session while a stage is played: the mode set-up, the
// wave groups and their activation, the clocks of the timed modes, each enemy death, the
// all-clear step and the stage-clear chain.

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/FrameModels.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/props/LevelObjects.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/LevelTables.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::text::Format;

// May be null; the helpers below then fall back to 0, so a wave follows without pause or warning
// time.
std::shared_ptr<const Config::settings::Record> Settings() {
  return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::settings>(), 1);
}
// Null for a stage without a `scenes` row, which the callers check.
std::shared_ptr<const Config::scenes::Record> Stage() {
  return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::scenes>(),
                               LevelTables::StageAddress(GameData::Chapter(), GameData::ChapterLv()));
}
float WavePause() {
  const auto row = Settings();
  return row ? row->tz_bocijiange() : 0.0f;
}
float CircleTime() {
  const auto row = Settings();
  return row ? row->tz_quanjiange() : 0.0f;
}
// The fallback of 0 acts differently per mode: in mode 3 the next wave is due at once, while in
// mode 4 the clock does not run, because it needs a value above zero.
float WaveSeconds() {
  const auto row = Stage();
  return row ? static_cast<float>(row->tiaozhandaojishi()) : 0.0f;
}

// Entry N (1 to 10) of a `random_monsters` row: the list of column pointN.
const google::protobuf::RepeatedPtrField<std::string>& PointList(const Config::random_monsters::Record& row, int n) {
  switch (n) {
    case 1: return row.point1();
    case 2: return row.point2();
    case 3: return row.point3();
    case 4: return row.point4();
    case 5: return row.point5();
    case 6: return row.point6();
    case 7: return row.point7();
    case 8: return row.point8();
    case 9: return row.point9();
    // Callers pass 1 to 10; the default also takes any other number, so a list is returned in
    // every case.
    default: return row.point10();
  }
}

// A warning circle at twice its size, taken back after `seconds`.
void WarningCircle(GameMgr& session, const glm::vec3& position, float seconds) {
  BattleResources* res = BattleResources::Ins();
  engine::GameObject* circle = res ? res->CircleIns() : nullptr;
  if (!circle) return;
  circle->transform().SetPosition(position);
  circle->transform().SetLocalScale(circle->transform().localScale() * 2.0f);
  // The removal is scheduled here, so the wave routines need not keep track of their circles.
  session.Destroy(engine::Ref(circle), seconds);
  engine::Log::Info("Check ActiveWave5 " + circle->name());
}

}  // namespace

engine::GameObject* GameMgr::CurrentWaveGroup() const {
  if (listWaveMonsters.empty()) return nullptr;
  // Waves count from 1 and the list from 0: wave 3 is entry 2, while wave 0 gives -1 and falls
  // back to the first group.
  const std::int32_t index = currentWave - 1;
  if (index >= 0 && index < static_cast<std::int32_t>(listWaveMonsters.size())) {
    return listWaveMonsters[static_cast<std::size_t>(index)].get();
  }
  return listWaveMonsters.front().get();
}

void GameMgr::Init() {
  if (gameType == GameType::TiaoZhan_JiSha || gameType == GameType::TiaoZhan_ShiJian) InitTiaoZhanMonsters();
  if (gameType == GameType::XianShi_JiSha) InitXianShiGame();
}

// Each child of the scene object "Monsters" is one wave. All groups are hidden first, then the
// shared frame model tells how far the battle had come, and the waves up to that point are brought
// back.
void GameMgr::InitTiaoZhanMonsters() {
  if (gameType != GameType::TiaoZhan_JiSha && gameType != GameType::TiaoZhan_ShiJian) return;
  engine::Log::Info("InitTiaoZhanMonsters");
  engine::GameObject* monsters = engine::GameObject::Find("Monsters");
  if (!monsters) return;
  engine::Log::Info("Total Wave: " + std::to_string(monsters->children().size()));
  // The session outlives scene loads, so the list can still hold the groups of the previous stage.
  listWaveMonsters.clear();
  for (const auto& child : monsters->children()) {
    child->SetActive(false);
    listWaveMonsters.emplace_back(child.get());
  }
  engine::Log::Info("listWaveMonsters.Count " + std::to_string(listWaveMonsters.size()));
  if (listWaveMonsters.empty()) return;
  // Assigned directly to avoid an event. MaxWave follows before the setter runs, so listeners to
  // the wave change see the new total.
  currentWave = 0;
  MaxWave = static_cast<std::int32_t>(listWaveMonsters.size());
  CurrentWave(XFrameModel::CurrentWave());
  // At wave 0 there is nothing to catch up on, so later wave changes may be announced at once.
  // Otherwise the routine of the current wave sets the flag when it ends.
  if (currentWave == 0) {
    isInitTiaoZhanMonsters = true;
  } else {
    // With a stored wave of 3, three routines start. The one for wave 3 switches on groups 1 and 2
    // without waiting and brings in its own group after the pause and the circles.
    for (std::int32_t wave = 1; wave <= currentWave; ++wave) StartCoroutine(ActiveWaveMonsters(wave));
  }
  // Only the streamer's client owns the countdown: five seconds before the first wave, or the
  // remaining time after a rejoin. Other clients copy it from the frame model in RunModeClocks.
  if (XUserModel::IsAnchorClient()) NextWaveTime = currentWave == 0 ? 5.0f : XFrameModel::NextWaveTime;
}

void GameMgr::InitXianShiGame() {
  if (gameType != GameType::XianShi_JiSha) return;
  engine::Log::Warning("初始化限时模式");
  // A negative time keeps the mode 4 clock still, so a stage without random waves cannot be lost
  // by time.
  NextWaveTime = -1.0f;
  const std::string stage = LevelTables::StageAddress(GameData::Chapter(), GameData::ChapterLv());
  const auto& groups = DictRM();
  const auto it = groups.find(stage);
  if (it == groups.end()) {
    engine::Log::Error(Format("没找到数据: chapter[{0}], lv[{1}]!", GameData::Chapter().Value(), GameData::ChapterLv().Value()));
    return;
  }
  MaxWave = static_cast<std::int32_t>(it->second.size());
  engine::Log::Warning(Format("最大波次:{0}", MaxWave));
  // Reset directly, so that the setter below sees a change and raises the event even if the
  // previous stage also ended on wave 1.
  currentWave = 0;
  CurrentWave(1);
  NextWaveTime = WaveSeconds();
  StartCoroutine(ActiveRandomMonsters(1));
}

engine::Routine GameMgr::ActiveWaveMonsters(std::int32_t wave) {
  // Held during the waits below, when the field may be empty: CheckHasAnyEnemy and the mode clock
  // would otherwise start another wave or declare the stage cleared.
  waiting4next = true;
  std::string names;
  for (const auto& group : listWaveMonsters) names += (names.empty() ? "" : ",") + (group ? group->name() : "null");
  engine::Log::Info("Check ActiveWave1 " + names);
  engine::Log::Info("Check ActiveWave2 " + std::to_string(listWaveMonsters.size()));
  // Earlier groups come in at once, without circles. In normal play they are already active and
  // are skipped; after a rejoin this restores them.
  for (std::int32_t i = 0; i < wave - 1 && i < static_cast<std::int32_t>(listWaveMonsters.size()); ++i) {
    const auto& group = listWaveMonsters[static_cast<std::size_t>(i)];
    if (group && !group->activeSelf()) group->SetActive(true);
  }
  if (static_cast<std::int32_t>(listWaveMonsters.size()) < wave) {
    engine::Log::Error("listWaveMonsters 有误" + std::to_string(listWaveMonsters.size()) + "   " + std::to_string(wave));
    // A wave beyond the list must not stall the stage. Both flags are settled first, since
    // CheckHasAnyEnemy stops at waiting4next in these modes; the null enemy then triggers that
    // check without a lasting reward.
    isInitTiaoZhanMonsters = true;
    waiting4next = false;
    OnEnemyDie(nullptr, glm::vec3(0.0f));
    co_return;
  }
  // A Ref of its own, not a reference into the list, because a new set-up may clear the list while
  // this routine is suspended.
  const engine::Ref<engine::GameObject> group = listWaveMonsters[static_cast<std::size_t>(wave - 1)];
  engine::Log::Info("Check ActiveWave3 " + (group ? group->name() : std::string("null")));
  // The first wave appears at once, with neither pause nor warning.
  if (wave > 1) {
    co_await engine::WaitForSeconds{WavePause()};
    const float circles = CircleTime();
    if (group) {
      for (const auto& spot : group->children()) WarningCircle(*this, spot->transform().position(), circles);
    }
    // The same length as the circles' lifetime, so the monsters appear as the circles go.
    co_await engine::WaitForSeconds{circles};
  }
  if (!group) co_return;
  group->SetActive(true);
  // Published after the group is active, so listeners find the new wave in place.
  if (wave > 0) MainContainer::Instance().Bus().Publish<InitEnemyEndEvent>();
  engine::Log::Info("生成特效");
  if (const auto effect = XResources::LoadMould("Effects/怪出现")) {
    for (const auto& spot : group->children()) {
      try {
        engine::GameObject* fx = engine::Instantiate(*effect);
        fx->transform().SetPosition(spot->transform().position());
        fx->transform().SetRotation(spot->transform().rotation());
      } catch (const std::exception& error) {
        engine::Log::Error(std::string("ActiveWaveMonsters: the appearance effect is not an object document: ") +
                           error.what());
        // A broken effect would fail the same way at every spot, so one error is logged. Catching
        // it lets the routine reach the end and release waiting4next.
        break;
      }
    }
  }
  engine::Log::Info("ActiveWaveMonsters End");
  waiting4next = false;
  // While several catch-up routines run, only the one for the current wave completes the set-up.
  if (wave == currentWave) isInitTiaoZhanMonsters = true;
}

engine::Routine GameMgr::ActiveRandomMonsters(std::int32_t wave) {
  engine::Log::Warning(Format("激活第{0}波随机怪物", wave));
  waiting4next = true;
  const std::string stage = LevelTables::StageAddress(GameData::Chapter(), GameData::ChapterLv());
  const auto& groups = DictRM();
  const auto it = groups.find(stage);
  std::shared_ptr<const Config::random_monsters::Record> row;
  // Wave 1 is entry 0 of the stage's group. A wave outside the group leaves the row null, and the
  // branch below handles that.
  if (it != groups.end() && wave >= 1 && wave <= static_cast<std::int32_t>(it->second.size())) {
    row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::random_monsters>(), it->second[static_cast<std::size_t>(wave - 1)]);
  }
  if (!row) {
    engine::Log::Error(Format("ActiveRandomMonsters: no random_monsters row for wave {0} of {1}", wave, stage));
    // The flag is released here too, or this mode would accept no further wave.
    waiting4next = false;
    co_return;
  }
  // One draw picks the same entry from all ten lists, so a row describes whole line-ups. With
  // three names in point1 the third line-up takes entry 2 everywhere, and a list of two names
  // leaves its point empty. The minimum of 1 keeps the range valid when point1 is empty.
  const std::int32_t variant = Random::Range(0, std::max(1, row->point1_size()));
  // The template named by entry `variant` of list N, or none when that list is too short.
  const auto named = [&row, variant](int n) -> const std::string* {
    const auto& list = PointList(*row, n);
    return variant < list.size() ? &list[variant] : nullptr;
  };
  // Copied before the waits, so the circles and the monsters use the same setting even if SceneMgr
  // changes its own meanwhile.
  const auto setting = SceneMgr::BattleSceneSetting;
  for (int n = 1; n <= 10; ++n) {
    // An empty list is a point the row does not use and stays silent; only a list that is too
    // short is reported.
    if (!named(n) && !PointList(*row, n).empty()) {
      engine::Log::Warning(Format("ActiveRandomMonsters: point{0} of row {1} has no entry {2}", n, row->id(), variant));
    }
  }
  if (wave > 1) {
    co_await engine::WaitForSeconds{WavePause()};
    const float circles = CircleTime();
    for (int n = 1; n <= 10 && setting; ++n) {
      const std::string* name = named(n);
      // The table numbers its points from 1, the scene setting from 0.
      const MonsterPointInfo* point = setting->GetMonsterPoint(n - 1);
      // Without a point or a prefab no circle is shown, so none warns of a monster that cannot
      // come.
      if (name && point && setting->GetMonsterPrefab(*name)) WarningCircle(*this, point->position, circles);
    }
    co_await engine::WaitForSeconds{circles};
  }
  for (int n = 1; n <= 10 && setting; ++n) {
    const std::string* name = named(n);
    if (!name) continue;
    engine::GameObject* monster = SceneMgr::CreateHuoDongWaveMonsters(setting.get(), n - 1, *name);
    // A monster that could not be created costs only its own point; the others still appear.
    if (!monster) continue;
    if (BattleResources* res = BattleResources::Ins()) {
      if (engine::GameObject* fx = res->EffectIns("怪出现")) fx->transform().SetPosition(monster->transform().position());
    }
  }
  if (wave > 0) MainContainer::Instance().Bus().Publish<InitEnemyEndEvent>();
  waiting4next = false;
}

void GameMgr::RunModeClocks(float dt) {
  // Both clocks stand still on a stage that is not a battle.
  if (!IsCurrentSceneBattle()) return;
  // Nothing is left to count down once the last wave has begun.
  if (gameType == GameType::TiaoZhan_ShiJian && MaxWave > 0 && currentWave < MaxWave) {
    const bool anchor = XUserModel::IsAnchorClient();
    bool due = false;
    // The streamer's client counts down and publishes the time; the other clients only follow the
    // published value.
    if (anchor) {
      NextWaveTime -= dt;
      XFrameModel::NextWaveTime = NextWaveTime;
      due = NextWaveTime <= 0.0f;
    } else {
      // The streamer started a new countdown, or its countdown ran out.
      due = NextWaveTime != 0.0f && NextWaveTime < XFrameModel::NextWaveTime;
      NextWaveTime = XFrameModel::NextWaveTime;
      due = due || NextWaveTime <= 0.0f;
    }
    // The streamer's time keeps falling below zero while a wave is still coming in, so the next
    // one starts as soon as that routine ends. A follower also needs a different published wave; a
    // jump in the countdown alone starts nothing.
    if (due && !waiting4next && (anchor || currentWave != XFrameModel::CurrentWave())) {
      CurrentWave(anchor ? currentWave + 1 : XFrameModel::CurrentWave());
      NextWaveTime = WaveSeconds();
      if (anchor) XFrameModel::NextWaveTime = NextWaveTime;
      StartCoroutine(ActiveWaveMonsters(currentWave));
    }
  }
  // The test for a positive time makes the loss a single event: once the clock has crossed zero,
  // later frames skip this block. It also leaves the -1 of a stage without waves alone.
  if (gameType == GameType::XianShi_JiSha && NextWaveTime > 0.0f) {
    NextWaveTime -= dt;
    if (NextWaveTime <= 0.0f) OnGameOver.Raise(EGameOverState::Lose);
  }
}

// `enemy` may be null, as when ActiveWaveMonsters only wants the check at the end; no lasting
// reward is drawn then.
void GameMgr::OnEnemyDie(Enemy* enemy, const glm::vec3& position) {
  _Position = position;
  if (!PVPMgr::Ins()) return;
  if (gameType == GameType::XianShi_JiSha) {
    // Extra time is useful only while enemies and further waves remain. Otherwise TryDropTimer is
    // not even called, and the kill gives gems.
    const bool remains = HasAnyEnemy() && currentWave < MaxWave;
    if (!(remains && TryDropTimer(position))) {
      const std::int32_t n = Random::Range(1, 4);
      engine::Log::Warning("掉落了" + std::to_string(n) + "个金币");
      BattleResources* res = BattleResources::Ins();
      for (std::int32_t i = 0; i < n && res; ++i) {
        // Drawn into named values, because the order in which call arguments are evaluated is
        // unspecified and would leave open which draw goes to which axis.
        const float u = Random::Range(-1.0f, 1.0f);
        const float v = Random::Range(-1.0f, 1.0f);
        if (engine::GameObject* gem = res->PropIns("Gem")) gem->transform().SetPosition(position + glm::vec3(u, 1.0f, v));
      }
    }
  }
  if (DropMgr && enemy && enemy->DropType != DropType::None) {
    const std::int32_t chapter = GameData::Chapter();
    std::string_view templ;
    std::int32_t id = 0, quality = 0;
    switch (enemy->DropType) {
      case DropType::Equip:
        if (const auto drop = DropMgr->DropEquipment(chapter)) {
          templ = "drop_equip", id = drop->Id, quality = drop->Quality;
        }
        break;
      case DropType::EquipAdd:
        // This reward has no quality: the part type is passed as the icon id and the quality stays
        // 0.
        if (const auto drop = DropMgr->DropEquipAdd(chapter)) templ = "drop_equip_add", id = drop->PartType;
        break;
      case DropType::SkinFragment:
        if (const auto drop = DropMgr->DropSkinFragment(chapter)) {
          templ = "drop_skin_fragment", id = drop->Id;
        }
        break;
      case DropType::None:
        break;
    }
    // (Nothing shows when there was nothing to draw.)
    BattleResources* res = templ.empty() ? nullptr : BattleResources::Ins();
    if (engine::GameObject* drop = res ? res->DropIns(templ) : nullptr) {
      drop->transform().SetPosition(position);
      if (auto* pickup = drop->GetComponentInChildren<PropEquipment>(true)) pickup->SetIcon(id, quality);
    }
  }
  // Comes last, because it can start the next wave or the all-clear, and this kill's drops should
  // be placed by then.
  CheckHasAnyEnemy();
}

bool GameMgr::TryDropTimer(const glm::vec3& position) {
  const auto config = CfgMgr::GetRecordByChapter(CfgMgr::GetTable<Config::level_config>(), GameData::Chapter());
  // Entries 1 and 2 are read below, so a shorter list means no stopwatch.
  if (!config || config->clock_droprate_size() < 3) return false;
  const std::int32_t most = config->clock_droprate(1);
  const std::int32_t rate = config->clock_droprate(2);
  engine::Log::Info(Format("TryDropTimer: max = {0}, rate = {1}", most, rate));
  // The allowance is tested first, so no random number is used up once it is spent. With a rate of
  // 30, rolls of 30 and above fail; a rate of 0 drops nothing.
  if (TimerDropCount() >= most || Random::Range(0, 100) >= rate) return false;
  BattleResources* res = BattleResources::Ins();
  engine::GameObject* watch = res ? res->PropIns("miaobiao") : nullptr;
  if (!watch) return false;
  watch->transform().SetPosition(position);
  watch->transform().SetEulerAngles(glm::vec3(0.0f, -90.0f, 0.0f));
  watch->transform().SetLocalScale(glm::vec3(1.6f));
  // Counted only once the stopwatch exists, so a missing prefab does not use up the allowance.
  TimerDropCount(TimerDropCount() + 1);
  return true;
}

// The result reads opposite to the name: false means enemies remain. True means that a wave was
// started or is still awaited, or that the all-clear ran.
bool GameMgr::CheckHasAnyEnemy() {
  if (HasAnyEnemy()) return false;
  switch (gameType) {
    case GameType::TiaoZhan_JiSha:
      // An empty field during a wave's pause is not a cleared stage.
      if (waiting4next) return true;
      if (currentWave < MaxWave) {
        CurrentWave(currentWave + 1);
        StartCoroutine(ActiveWaveMonsters(currentWave));
        return true;
      }
      break;
    case GameType::TiaoZhan_ShiJian:
      // In this mode the clock starts the waves, so an empty field matters only after the last
      // one.
      if (waiting4next || currentWave < MaxWave) return true;
      break;
    case GameType::XianShi_JiSha:
      if (waiting4next) return true;
      if (currentWave < MaxWave) {
        StartCoroutine(ActiveRandomMonsters(currentWave + 1));
        CurrentWave(currentWave + 1);
        const float seconds = WaveSeconds();
        // Time left over is kept: 12 seconds plus 30 makes 42. The event carries the 30 that were
        // added, not the total.
        NextWaveTime += seconds;
        OnTimeChange.Raise(seconds);
        return true;
      }
      break;
    case GameType::Default:
      break;
  }
  if (PVPMgr* pvp = PVPMgr::Ins(); pvp && pvp->Leader) pvp->Leader->Wudi(true);
  engine::Log::Info("无敌了");
  OnAllEnemiesDie.Raise();
  // The stage-clear chain does not start here; it begins when OnSpecialDrawOk answers this event
  // and SpecialDrawOk runs.
  OnSpecialDraw.Raise();
  return true;
}

namespace {
bool NpcActive() { return NPCShangRen::HasActiveShangRen() || NPCTianShi::HasActiveTianShi(); }
}  // namespace

void GameMgr::SpecialDrawOk() {
  // Checked again, because caged chicks or enemies may be present by the time the answer arrives.
  if (HasAnyPropRole() || HasAnyEnemy()) return;
  StageClearFrom(0);
}

void GameMgr::OnPropRoleRemoved(const glm::vec3& position) {
  PVPMgr* pvp = PVPMgr::Ins();
  if (!pvp) return;
  _Position = position;
  if (!pvp->Leader || HasAnyPropRole() || HasAnyEnemy()) return;
  // In the wave modes a freed chick must not end the stage while waves are still to come.
  if (gameType != GameType::Default && currentWave < MaxWave) return;
  // An active merchant or TianShi resumes the chain when it leaves, so starting it here would run
  // the steps twice.
  if (NpcActive()) return;
  // With MaxWave 0 this call opens no portal itself. The restriction covers this call only: after
  // a merchant or level-up stop, the chain resumes with the default, which opens it.
  StageClearFrom(0, MaxWave > 0 && currentWave >= MaxWave);
}

void GameMgr::XiaoJiOk() {
  if (HasAnyPropRole() || HasAnyEnemy() || NpcActive()) return;
  StageClearFrom(0);
}

void GameMgr::OnDeactivatedTianShi(const glm::vec3& /*position*/) {
  if (HasAnyPropRole()) return;
  StageClearFrom(0);
}

// Resumes after the merchant step, so the same visit is not offered again.
void GameMgr::OnDeactivedShangRen() { StageClearFrom(1); }

// Skips LevelUp, which would add the stage's experience a second time.
void GameMgr::LevelUpOk() { StageClearFrom(2); }

void GameMgr::ShangRenChouJiang() { NPCShangRen::ChouJiang(); }

// Each step either hands over and returns, leaving its closing event to re-enter with the next
// number, or has nothing to do and falls through. A level-up, for example, returns here, and
// LevelUpOk later enters with 2.
void GameMgr::StageClearFrom(int first, bool portal) {
  if (first <= 0) {
    const auto stage = Stage();
    // HasShangRen keeps a second pass from the first step from calling another merchant to the
    // same stage.
    if (stage && stage->shangren1_size() > 0 && stage->shangren1(0) >= 1 && !NPCShangRen::HasShangRen()) {
      Invoke("ShangRenChouJiang", DelayChouJiang);
      return;
    }
  }
  // The step number is tested first because LevelUp changes the session: a chain entered at 2 must
  // not reach it.
  if (first <= 1 && LevelUp()) {
    OnLevelUp.Raise(GetLevelUpBuffs());
    SoundHelper::PlaySound("ChickLevelUp");
    return;
  }
  if (portal) OpenPortal();
}

void GameMgr::OpenPortal() {
  // What a continued battle restores, as of this cleared stage.
  CacheData();
  PVPMgr* pvp = PVPMgr::Ins();
  Transporter::CreateTransporter(pvp ? pvp->GetRoundPos() : glm::vec3(0.0f));
}

}  // namespace XGame
