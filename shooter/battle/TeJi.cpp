/*
 * Turns a skill document into a TeJi1 or TeJi2 and plays its effects in two stages: a burst at
 * once, then the lasting effects and the sound half a second later. Lasting effects go through
 * FollowEffect, which records them in the asset's own list so that RemoveEffects can destroy them;
 * the burst is not recorded. The routines use the asset's members, so the asset has to outlive a
 * running start.
 */
#include "shooter/battle/TeJi.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "engine/core/Json.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/CameraCenter.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/team/Role.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/services/AudioMgr.h"

namespace XGame {
namespace {

constexpr double kLastingDelay = 0.5;
constexpr std::size_t kBurst = 0;
constexpr std::size_t kLasting = 1;
// The row TeJi2 reads its mark time from, whatever CfgId its document carries.
constexpr std::int32_t kCurseRow = 2;

// Reuses a component the object already has, so an effect instance with its own FxFollow or
// AutoDestroy does not get a second.
template <class T>
T* TakeOrAdd(engine::GameObject& object) {
  if (auto* c = object.GetComponent<T>()) return c;
  return object.AddComponent<T>();
}

engine::GameObject* Captain() {
  const PVPMgr* pvp = PVPMgr::Ins();
  return pvp && pvp->Leader ? pvp->Leader->gameObject() : nullptr;
}

// The object of a chick's trail link (the chick's own without one).
engine::GameObject* LinkOf(Role& chick) { return chick.mover ? chick.mover->gameObject() : chick.gameObject(); }

// Both tests are needed: the first excludes by type, the second by a flag on a Monster.
bool IsMarkable(const Enemy& enemy) {
  if (dynamic_cast<const Boss*>(&enemy)) return false;
  const auto* monster = dynamic_cast<const Monster*>(&enemy);
  return !(monster && monster->IsMiniBoss);
}

}  // namespace

std::shared_ptr<TeJi> TeJi::FromDocument(const nlohmann::json& document, std::string_view name) {
  const auto fail = [&](const std::string& why) -> std::shared_ptr<TeJi> {
    engine::Log::Error("special skill asset " + std::string(name) + ": " + why);
    return nullptr;
  };
  if (!document.is_object()) return fail("not an object");
  const std::string kind = document.value("kind", std::string());
  std::shared_ptr<TeJi> teji;
  if (kind == "XGame.TeJi1") {
    teji = std::make_shared<TeJi1>();
  } else if (kind == "XGame.TeJi2") {
    teji = std::make_shared<TeJi2>();
  } else {
    return fail("unknown kind \"" + kind + "\"");
  }
  // Members the document leaves out keep their defaults, so a skill may have no effects or no
  // sound. A bad member discards the whole asset instead of returning it half filled.
  try {
    if (const auto it = document.find("CfgId"); it != document.end()) teji->CfgId = engine::JsonAs<std::int32_t>(*it);
    if (const auto it = document.find("Effects"); it != document.end()) {
      teji->Effects = it->get<std::vector<std::string>>();
    }
    if (const auto it = document.find("Audio"); it != document.end()) teji->Audio = it->get<std::string>();
  } catch (const std::exception& e) {  // of the wrong type, or a number out of range
    return fail(e.what());
  }
  return teji;
}

// The view points into Effects and is valid only while that list is unchanged. With one entry,
// index 0 returns it, and index 1 logs once and returns empty.
std::string_view TeJi::EffectName(std::size_t index) {
  if (index < Effects.size()) return Effects[index];
  if (!shortLogged) {
    shortLogged = true;
    engine::Log::Error("special skill " + std::to_string(CfgId) + " lists " + std::to_string(Effects.size()) +
                       " effects; what is missing is not shown");
  }
  return {};
}

engine::GameObject* TeJi::PlaceEffect(std::size_t index, const glm::vec3& at) {
  const std::string_view effect = EffectName(index);
  BattleResources* resources = BattleResources::Ins();
  if (effect.empty() || !resources) return nullptr;
  engine::GameObject* fx = resources->EffectIns(effect);
  if (fx) fx->transform().SetPosition(at);
  return fx;
}

// Only an instance that was really made enters the list, so a missing effect leaves no null entry
// behind.
engine::GameObject* TeJi::FollowEffect(std::size_t index, engine::GameObject& bearer,
                                       std::vector<engine::Ref<engine::GameObject>>& placed) {
  engine::GameObject* fx = PlaceEffect(index, bearer.transform().position());
  if (!fx) return nullptr;
  TakeOrAdd<FxFollow>(*fx)->Target = &bearer;
  placed.emplace_back(fx);
  return fx;
}

void TeJi::PlaySound() const {
  if (Audio.empty()) return;
  if (auto* audio = AudioMgr::Ins()) audio->Play2DEffect(Audio, 1.0f);
}

// Null entries are skipped, and emptying the list leaves a second call nothing to destroy.
void TeJi::DestroyAll(std::vector<engine::Ref<engine::GameObject>>& placed) {
  for (auto& fx : placed) {
    if (fx) GameBehaviour::Destroy(fx);
  }
  placed.clear();
}

engine::Routine TeJi1::PlayAddEffects() {
  if (engine::GameObject* captain = Captain()) PlaceEffect(kBurst, captain->transform().position());
  co_await engine::WaitForSeconds(kLastingDelay);
  // Looked up again after the wait, since the controller or captain found before it may be gone.
  const PVPMgr* pvp = PVPMgr::Ins();
  if (pvp && pvp->Leader) {
    FollowEffect(kLasting, *pvp->Leader->gameObject(), addedFxs);
    for (const auto& chick : pvp->Leader->NowRoles) {
      if (chick) FollowEffect(kLasting, *LinkOf(*chick), addedFxs);
    }
  }
  PlaySound();
}

void TeJi1::AddNewChickEffects(engine::GameObject* chick) {
  if (!chick) return;
  // A chick with a Role is marked on its trail link, as in PlayAddEffects; any other object
  // carries the effect itself.
  if (auto* role = chick->GetComponent<Role>()) {
    FollowEffect(kLasting, *LinkOf(*role), addedFxs);
  } else {
    FollowEffect(kLasting, *chick, addedFxs);
  }
}

engine::Routine TeJi2::PlayAddEffects() {
  const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::teji>(), kCurseRow);
  if (engine::GameObject* captain = Captain()) PlaceEffect(kBurst, captain->transform().position());
  if (CameraCenter* camera = CameraCenter::Ins()) camera->Shake();
  co_await engine::WaitForSeconds(kLastingDelay);
  std::optional<float> markSeconds;
  if (row && row->art_value_size() > 0) {
    markSeconds = static_cast<float>(row->art_value(0));
  } else {
    engine::Log::Error("teji " + std::to_string(kCurseRow) + " has no art_value; the curse marks stay with the skill");
  }
  if (const PVPMgr* pvp = PVPMgr::Ins()) {
    // A copy, so that an enemy joining or leaving the controller's list during the loop cannot
    // invalidate the iteration.
    const std::vector<engine::Ref<Enemy>> enemies = pvp->Enemys;
    for (const auto& enemy : enemies) {
      if (!enemy || !IsMarkable(*enemy)) continue;
      engine::GameObject* fx = FollowEffect(kLasting, *enemy->gameObject(), addedFxs);
      // With art_value[0] at 5 the mark gets a Duration of 5 seconds; without a value no
      // AutoDestroy is set here.
      if (fx && markSeconds) TakeOrAdd<AutoDestroy>(*fx)->Duration = *markSeconds;
    }
  }
  PlaySound();
}

}  // namespace XGame
