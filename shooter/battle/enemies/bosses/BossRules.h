#pragma once
// The rules every boss kind shares: its navigation agent and slowed speed, the death hold,
// turning toward the target, the range test, muzzle flashes, its projectiles, sounds, the
// walking animation and the frame-synced destination of a viewer's copy. Every attack routine
// reports its start through Begin. Main thread only.
//
//   BossRules::AddAgent(*this, nma);                     // after the base's first-frame step
//   if (BossRules::InRange(*this, row.attack_range1())) ...
//   auto* shot = BossRules::Projectile<BulletHit>(*this, 1);  // "Bullets/Boss/<CfgID>_1"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavAgent.h"
#include "engine/routine/Routine.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/enemies/Enemy.h"

namespace XGame {

class BossRules {
 public:
  // The agent of a walking boss on its object: angular speed 360, radius 1, acceleration 100
  // and, unless `setSpeed` is false (the agent keeps its default), speed `move_speed`.
  static engine::NavAgent* AddAgent(Boss& boss, engine::Ref<engine::NavAgent>& nma, bool setSpeed = true);
  // The agent's speed follows the slow: move_speed × slowPer / 100, set only when it differs.
  static void SlowedSpeed(const Boss& boss, engine::NavAgent* nma);
  // A dead boss stands where it is (its agent's destination is its own position).
  static void DeathHold(Boss& boss, engine::NavAgent* nma);
  // One frame's turn toward the target: interpolation by frame time × 5 (at most 1).
  static void Turn(Boss& boss);
  // The first part of a walking boss's frame: a dead one holds (DeathHold) and the step ends
  // (false); a living one's agent follows the slow (SlowedSpeed).
  static bool Alive(Boss& boss, engine::NavAgent* nma);
  // A starter's range test: a target within the row's range `column` (whose absence is logged
  // once: Columns).
  static bool InRangeOf(const Boss& boss, const char* kind, const char* column, float range);
  // The starter's test of most skills: the cooldown has run out, no attack running, InRangeOf.
  static bool Ready(const Boss& boss, float cooldown, const char* kind, const char* column, float range);
  // The squared distance to the target is below range²; false without a target.
  static bool InRange(const Boss& boss, float range);
  // A copy of the effect template at the point's position and rotation, going `duration`
  // seconds later; nothing for an empty template or point.
  static engine::GameObject* Flash(const engine::Ref<engine::GameObject>& fx, const engine::GameObject* at,
                                   float duration = 1.0f);
  // The boss's projectile template "Bullets/Boss/<CfgID>_<skill>" taken from the pool, with
  // its component T; null (the projectile given back) when either is missing, with one error
  // line per template.
  template <class T>
  static T* Projectile(const Boss& boss, std::int32_t skill) {
    BattleResources* resources = BattleResources::Ins();
    engine::GameObject* go = resources ? resources->BulletInsBoss(boss.CfgID, skill) : nullptr;
    if (!go) {
      if (resources) MissingTemplate(boss, skill);
      return nullptr;
    }
    if (T* shot = go->GetComponent<T>()) return shot;
    MissingComponent(boss, skill, go);
    return nullptr;
  }
  // The side every boss projectile hurts: the captain's.
  static constexpr std::int32_t kTeam = 1;
  // A 2D effect sound at volume 1; nothing for an empty name.
  static void Sound(const std::string& name);
  // Walking to a point ("speed" 1) and standing at its own position ("speed" 0), with the
  // plain destination on every client.
  static void Walk(Boss& boss, engine::NavAgent* nma, const glm::vec3& point);
  static void Stand(Boss& boss, engine::NavAgent* nma);
  static void Speed(Boss& boss, float value);
  // The frame-synced destination: on the streamer's client the point itself; on a viewer's the
  // boss's position of the latest state frame, nothing when the frame does
  // not hold it.
  static void FrameDestination(Boss& boss, engine::NavAgent* nma, const glm::vec3& point);
  // On a viewer's client the boss's position in the latest state frame; none on the
  // streamer's, or when the frame does not hold the boss.
  static std::optional<glm::vec3> FramePosition(Boss& boss);
  // A copy of the effect template at the boss's position and rotation that follows it (its
  // follower's Delay `delay`); null for an empty template.
  static engine::GameObject* Follow(const engine::Ref<engine::GameObject>& fx, Boss& boss, float delay = 0.0f);
  // An effect template at `at`, gone after `seconds`; null for an empty template.
  static engine::GameObject* FxAt(const engine::Ref<engine::GameObject>& fx, const glm::vec3& at, float seconds);
  // Destroys the object, when there is one.
  static void Drop(engine::Ref<engine::GameObject>& go);

  // Every attack routine raises RoutineStarted (the boss and the routine's name) as it starts.
  static void Begin(const Boss& boss, const std::string& name) { RoutineStarted.Raise(boss, name); }
  static inline engine::Event<const Boss&, const std::string&> RoutineStarted;

  // One error line per key for the life of the process: a row or template fault of a kind.
  static void LogOnce(const std::string& key, const std::string& message);
  // The row's column is above 0; when it is not, that is logged once for the kind's row and
  // the caller's skill does nothing.
  static bool Columns(const Boss& boss, const char* kind, const char* column, double value);
  static void ResetForTesting();
  // An attack receiver's check: a target, alive, and the fire point set (Point); otherwise
  // the attack flag is cleared, so that the skill alternation goes on, and null returned.
  static engine::GameObject* Receive(Boss& boss, const char* kind, const char* field,
                                     const engine::Ref<engine::GameObject>& point);

  // The boss base's template fields, registered with each kind.
  template <class Builder>
  static void BaseFields(Builder& b) {
    b.Field("HPOff", &Boss::HPOff).Field("waitDie", &Boss::waitDie).Field("CfgID", &Boss::CfgID).Field("MoveFx", &Boss::MoveFx);
  }
  // An object reference that no longer names a live object.
  static bool Gone(const engine::Ref<engine::GameObject>& go) { return !go || go->IsDestroyPending(); }
  // The fire point of a kind, or null with one error line per kind and boss id.
  static engine::GameObject* Point(const Boss& boss, const char* kind, const char* field,
                                   const engine::Ref<engine::GameObject>& point);

 private:
  static void MissingComponent(const Boss& boss, std::int32_t skill, const engine::GameObject* go);
  static void MissingTemplate(const Boss& boss, std::int32_t skill);
};

}  // namespace XGame
