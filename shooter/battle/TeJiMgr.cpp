/*
 * Keeps the current skill's id, remaining duration and mode in ExPrefs, while the manager object
 * holds just the loaded asset and the routine playing its start. AddTeJi ends any current skill,
 * stores the new one, loads its asset and starts the effects; the two Update functions count down
 * and end it through RemoveTeJi. A stored id of 0 means no skill. Effects are removed before the
 * asset is forgotten, because the asset holds the list of placed effects.
 */
#include "shooter/battle/TeJiMgr.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/BuiltinResources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/TeJi.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/team/Role.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/ShooterSession.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/XResources.h"

namespace XGame {
namespace {

constexpr std::string_view kCurrent = "CurrentTeJi";
constexpr std::string_view kDuration = "CurrentTeJiDuration";
constexpr std::string_view kIsTimer = "CurrentTeJiIsTimer";

std::int32_t Current() { return ExPrefs::GetInt(kCurrent, 0); }
float Duration() { return ExPrefs::GetFloat(kDuration, 0.0f); }
bool Timer() { return ExPrefs::GetInt(kIsTimer, 0) > 0; }
// Leaves the mode alone, so RemoveTeJi can still send it after clearing the id and duration.
void Store(std::int32_t id, float duration) {
  ExPrefs::SetInt(kCurrent, id);
  ExPrefs::SetFloat(kDuration, duration);
}

std::string AssetPath(std::int32_t id) { return "TeJi/TeJi" + std::to_string(id); }

bool HasRow(std::int32_t id) {
  const auto table = CfgMgr::GetTable<Config::teji>();
  if (!table) return false;
  for (const auto& row : table->records()) {
    if (row.id() == id) return true;
  }
  return false;
}

}  // namespace

TeJiMgr* TeJiMgr::Ins() {
  if (!ins) {
    engine::Log::Warning("new TeJiMgr");
    engine::GameObject* go = engine::GameObject::Create("TeJiMgr");
    ShooterSession::KeepAcrossLoads(go);
    // The new component's Awake sets ins, so it must have run by the time AddComponent returns.
    go->AddComponent<TeJiMgr>();
  }
  return ins;
}

void TeJiMgr::Release() {
  if (!ins) return;
  engine::GameObject* go = ins->gameObject();
  // Cleared before the destruction, so the next Ins() call makes a new manager; OnDestroy compares
  // first and leaves that one registered.
  ins = nullptr;
  GameBehaviour::Destroy(go);
}

void TeJiMgr::Reset() {
  Store(0, 0.0f);
  ExPrefs::SetInt(kIsTimer, 0);
  // Goes through ins, not Ins(), so a reset does not create a manager.
  if (ins) ins->Forget();
}

void TeJiMgr::Forget() {
  // Stopped before the asset is dropped, because the routine runs on the asset's members.
  StopCoroutine(effects);
  m_teji = nullptr;
}

void TeJiMgr::Awake() { ins = this; }

void TeJiMgr::OnDestroy() {
  if (ins == this) ins = nullptr;
}

void TeJiMgr::AddTeJi(std::int32_t id, float duration, bool timer) {
  if (id == 0 || !HasRow(id)) return;
  if (!std::isfinite(duration)) {
    engine::Log::Error("special skill " + std::to_string(id) + ": the duration is not a number; not added");
    return;
  }
  TeJiMgr* mgr = Ins();
  // Removed before Store, because RemoveTeJi zeroes the stored id and duration and would wipe the
  // new skill's.
  if (Current() != 0) RemoveTeJi(Current());
  Store(id, duration);
  ExPrefs::SetInt(kIsTimer, timer ? 1 : 0);
  const std::string path = AssetPath(id);
  const auto document = XResources::LoadTeJi(path);
  mgr->Forget();
  // With no usable asset the skill stays current and is still counted; it just shows nothing.
  mgr->m_teji = document ? TeJi::FromDocument(*document, path) : nullptr;
  AddTeJiEffects();
}

void TeJiMgr::RemoveTeJi(std::int32_t id) {
  if (id != Current()) return;
  Store(0, 0.0f);
  RemoveTeJiEffects();
  Ins()->Forget();
  MainContainer::Instance().Bus().Publish(AddSpecialSkillEvent{.IsTimeMode = Timer()});
}

void TeJiMgr::ReAddTeJi() {
  // Copied out first: AddTeJi finds this same skill current, removes it and so clears the stored
  // values.
  const std::int32_t id = Current();
  const float duration = Duration();
  const bool timer = Timer();
  if (id != 0 && !std::isfinite(duration)) {
    engine::Log::Error("special skill " + std::to_string(id) + ": the stored duration is not a number; forgotten");
    Reset();
    return;
  }
  AddTeJi(id, duration, timer);
}

bool TeJiMgr::Counting() { return GameMgr::Ins() && GameMgr::IsCurrentSceneBattle() && Current() != 0; }

void TeJiMgr::UpdateTeJiSeconds(float seconds) {
  if (!Counting() || !Timer()) return;
  float duration = Duration();
  // A stored duration at or below 0, or not a number, is not counted, so such a skill is not ended
  // here.
  if (!(duration > 0.0f)) return;
  duration -= seconds;
  ExPrefs::SetFloat(kDuration, duration);
  // With 0.5 left and 0.75 passed, -0.25 is stored and RemoveTeJi then resets it to 0.
  if (duration <= 0.0f) RemoveTeJi(Current());
}

void TeJiMgr::UpdateTeJiDuration() {
  if (!Counting() || Timer()) return;
  float duration = Duration();
  if (!(duration > 0.0f)) return;
  duration -= 1.0f;
  ExPrefs::SetFloat(kDuration, duration);
  if (duration <= 0.0f) RemoveTeJi(Current());
  // Sent after a possible removal: a duration of 2 becomes 1 and the skill stays, while 1 becomes
  // 0 and the stored id is already 0 by now.
  MainContainer::Instance().Bus().Publish<SpecialSkillChangeEvent>();
}

void TeJiMgr::LoadTeJiEffects() {
  Ins();
  BattleResources* resources = BattleResources::Ins();
  const auto table = CfgMgr::GetTable<Config::teji>();
  if (!table) return;
  for (const auto& row : table->records()) {
    const std::string path = AssetPath(row.id());
    const nlohmann::json* document = engine::BuiltinResources::Template(path);
    if (!document) continue;
    const auto teji = TeJi::FromDocument(*document, path);
    if (!teji || !resources) continue;
    for (const auto& effect : teji->Effects) resources->LoadEffect(effect);
  }
}

void TeJiMgr::AddTeJiEffects() {
  TeJiMgr* mgr = Ins();
  // Without BattleResources no start is run, though the asset stays loaded for a later call.
  if (mgr->m_teji && BattleResources::Ins()) mgr->effects = mgr->StartCoroutine(mgr->m_teji->PlayAddEffects());
}

void TeJiMgr::RemoveTeJiEffects() {
  TeJiMgr* mgr = Ins();
  if (!mgr->m_teji) return;
  // A start still waiting for its lasting effects places none once the effects are removed.
  mgr->StopCoroutine(mgr->effects);
  mgr->m_teji->RemoveEffects();
}

void TeJiMgr::AddNewChickEffects(Role* chick) {
  TeJiMgr* mgr = Ins();
  if (mgr->m_teji && chick) mgr->m_teji->AddNewChickEffects(chick->gameObject());
}

std::int32_t TeJiMgr::GetCurrentID() { return Current(); }
float TeJiMgr::GetCurrentDuration() { return Duration(); }
bool TeJiMgr::IsTimer() { return Timer(); }

}  // namespace XGame
