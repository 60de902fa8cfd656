#pragma once
// What the monster kinds share: the death-sound latch, the attack test and the abort rule,
// muzzle and self effects, the kind's projectiles, the held spray, the sound carrier, the fan
// of angles fired from the middle out, the growing warning marks, the split of a dying unit
// into children, and the guarded divisions by row values. Main thread only.
//
//   if (MonsterFrame::DeathSound(*this, lastDie, DieSound)) return;   // dead: nothing more
//   if (!UpdateMonster() || !MonsterFrame::CanAttack(*this, true)) return;
//   auto fan = MonsterFrame::FanAngles(row.bullet_cnt(), row.bullet_angle());
//   while (!fan.empty()) Shoot(MonsterFrame::TakeMiddle(fan));

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "engine/routine/Routine.h"
#include "shooter/battle/enemies/Enemy.h"

namespace XGame {

class BulletHold;

namespace MonsterFrame {

// `sound` as a non-positional effect at volume 1; nothing for an empty name.
void Play(const std::string& sound);
// The usual death-sound latch: the first step that sees the unit dead sets `latch` and plays
// `sound`. True while the unit is dead (the step ends there).
bool DeathSound(const Monster& m, bool& latch, const std::string& sound);
// The death latch of the kinds that leave a blast: as DeathSound, and the blast marker
// `circle` shown at the scale `bomb_range`.
bool DeathMark(const Monster& m, bool& latch, const std::string& sound, engine::GameObject* circle);
// Whether an attack may start: not stunned, the cooldown exactly 0, a target strictly within
// `attack_range`, and, when `needIdle`, no attack running (without `needCooldown`, whatever
// the cooldown).
bool CanAttack(const Monster& m, bool needIdle, bool needCooldown = true);
// A target set and strictly within `attack_range`.
bool InRange(const Monster& m);
// The abort rule: dead or stunned ends the attack (`attacking` false, the cooldown left).
bool Aborted(Monster& m);

// An object that removes itself after `seconds` (its AutoDestroy set, added when missing).
engine::GameObject* Expire(engine::GameObject* go, float seconds);
// The unit's muzzle effect at `point` (position and rotation), gone after 1 s.
void MuzzleFlash(Monster& m, engine::GameObject* point);
// An effect template at the unit's position, gone after 5 s.
void FxAtSelf(Monster& m, engine::GameObject* templ);
// The pre-fire effect at `point` (position and rotation), gone after 2 s.
void PreFireFx(engine::GameObject* templ, engine::GameObject* point);
// A battle effect by name at `at` (null when the stage has none).
engine::GameObject* Effect(std::string_view name, const glm::vec3& at);

// Where the unit's shots leave from; null, logged once per template, when it has none.
engine::GameObject* FirePoint(Monster& m);
// Fire point `i` of the unit's list `points`; null, logged once per template, when the list
// has no such point (the volley then skips that shot).
engine::GameObject* ShotPoint(Monster& m, const std::vector<engine::Ref<engine::GameObject>>& points, std::size_t i);
// A projectile of the unit's kind ("Bullets/Monster/" + `CfgID`) carrying component T; null,
// logged, when the template is missing or lacks it.
engine::GameObject* ProjectileObject(Monster& m, std::string_view kind, bool (*has)(engine::GameObject&));
template <class T>
T* Projectile(Monster& m, std::string_view kind) {
  engine::GameObject* go =
      ProjectileObject(m, kind, [](engine::GameObject& g) { return g.GetComponent<T>() != nullptr; });
  return go ? go->GetComponent<T>() : nullptr;
}

// A looping sound on an empty object, bound to the unit (gone with it) unless `bound` is
// false; destroying the carrier ends the sound. Null for an empty name.
engine::GameObject* SoundCarrier(Enemy& m, const std::string& sound, bool bound = true);
// Destroys a carrier (none is ignored).
void DropCarrier(engine::Ref<engine::GameObject>& carrier);

// The fan: angle x j - angle x (cnt - 1) x 0.5 for j = 0 .. cnt - 1, in degrees; a count
// (a table's) takes the row limit, so a fan holds at most engine::RowLimit::kListRows shots.
std::vector<float> FanAngles(std::int32_t cnt, float angle);
// Takes the middle one of the angles left (index count / 2); 0 (straight ahead) when none is.
float TakeMiddle(std::vector<float>& angles);
// `aim` turned by `angle` degrees about the vertical axis through `centre` (z toward x).
glm::vec3 TurnAim(const glm::vec3& aim, const glm::vec3& centre, float angle);

// A row value that must be positive to divide by: logged once per kind, row and column when
// it is not.
bool Positive(const Monster& m, std::string_view column, float value);
// The growth of a warning mark: clamp(t / (castDur - 0.5), 0, 1); a divisor of 0 is full
// size, a negative one none (logged once per row).
float CastProgress(const Monster& m, float t, float castDur);
// Seconds to travel `distance` at `speed` (0 when the speed is not positive, logged).
float TravelSeconds(const Monster& m, std::string_view column, float distance, float speed);

// A growing warning mark: the circle (scale 0 to `size`, its first child's sprite white from
// alpha 0.1 to 1, gone after castDur + 0.5 s) or the line (scale (0.1, 1, 100) to
// (0.3, 1, 100), alpha likewise, gone after castDur).
class WarningMark {
 public:
  static WarningMark Circle(const glm::vec3& at, float castDur, float size);
  static WarningMark Line(const glm::vec3& at, const glm::vec3& aim, float castDur);
  void Grow(float progress);
  void MoveTo(const glm::vec3& at);
  void LookAt(const glm::vec3& at);
  // Adds `seconds` to the mark's lifetime.
  void Extend(float seconds);
  engine::GameObject* object() const { return go.get(); }

 private:
  engine::Ref<engine::GameObject> go;
  glm::vec3 from{0.0f}, to{0.0f};
};

// A held spray: the tick damage trunc(touch_delta x damage) in single precision, the spray
// started with it for touch_delta, then one re-arm per accumulated touch_delta (at most one a
// frame).
class HeldSpray {
 public:
  HeldSpray(BulletHold& spray, engine::GameObject* sender, std::int64_t damage, float range);
  void Tick(float dt);
  std::int64_t tickDamage() const { return tick; }
  BulletHold* spray() const;

 private:
  engine::Ref<engine::Component> hold;
  std::int64_t tick = 0;
  float delta = 0;
  engine::IntervalClock acc;
};

// The split of a dying unit into children of the next generation. `level` is the unit's
// generation, from its sync record's `parameter` (0 for a unit of the stage).
// Before the base start: the generation and its movement effect (entry level - 1).
void SplitPrepare(Monster& m, std::int32_t& level, const std::vector<engine::Ref<engine::GameObject>>& moveFx);
// After the base start: hit points, damage and speed of the generation; a unit that will
// split holds the wave open (`waitDie`).
void SplitApply(Monster& m, std::int32_t level);
bool WillSplit(const Monster& m, std::int32_t level);
// On the streamer's client, the children of the next generation from the template
// "Monsters/" + `templateId`; `setLevel` gives each child's kind its generation. True when
// children were made.
bool SplitSpawn(Monster& m, std::int32_t level, std::int32_t templateId,
                const std::function<void(engine::GameObject&, std::int32_t)>& setLevel);

// A straight shot of the kind from `point` toward `aim`.
void Shoot(Monster& m, engine::GameObject* point, const glm::vec3& aim, float speed);
// The charge effect "PreCharge" `HPOff` - 2 above the unit, gone after 3 s.
void ChargeFx(Enemy& m);
// The trail that follows the unit (delay 1); releasing it lets it fade out by itself.
engine::Ref<engine::GameObject> StartTrail(Enemy& m, engine::GameObject* templ);
void ReleaseTrail(engine::Ref<engine::GameObject>& trail);
// Turns the unit (about the vertical axis only) to face `at`.
void Face(Enemy& m, const glm::vec3& at);
// One frame of a charge along the unit's forward axis.
void ChargeStep(Enemy& m, float speed, float dt);
// The lasting death blast: the kind's BulletBomb for `bomb_duration` from `start`, placed at
// the unit's ground point with scale (bomb_range, 1, bomb_range).
void LeaveBlast(Monster& m, const glm::vec3& start, bool needStop);
// The end of a death: the wave released when the unit held it, the unit given back.
void GiveBack(Monster& m);

// A pause of a row's interval in game seconds; a negative one counts as none.
engine::WaitForSeconds Pause(float seconds);
// The spin of a pinned kind: from the frame after it starts, while the attack runs,
// `bullet_rotate_speed` degrees a second about the vertical (times `sign` when given); it ends
// by itself in the first frame that finds `attacking` clear.
engine::Routine Spin(Monster& m, const std::int32_t* sign);

// Every attack routine tells its start to the observer, when one is set.
inline std::function<void(Monster&, std::string_view)> onRoutineStart;
void Begin(Monster& m, std::string_view routine);

}  // namespace MonsterFrame
}  // namespace XGame
