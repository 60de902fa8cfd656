#pragma once
// The steps the raised turrets share: the fire clip by spin rate, the fire points, the four
// streams, the rise and the sink. Main thread only.

#include <array>
#include <type_traits>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "engine/routine/Routine.h"
#include "shooter/battle/enemies/bosses/BossRules.h"
#include "shooter/battle/enemies/bosses/Bosses.h"
#include "shooter/battle/projectiles/FlyingBullets.h"
#include "shooter/config/config.pb.h"

namespace XGame::TurretSteps {

inline float Frame() { return static_cast<float>(engine::Time::deltaTime()); }

// The fire animation of a skill by its spin rate.
inline const char* FireTrigger(float v, std::int32_t skill) {
  if (v <= 37.5f) return skill == 1 ? "fire_down_30" : "fire_all_30";
  if (v <= 52.5f) return skill == 1 ? "fire_down_45" : "fire_all_45";
  return skill == 1 ? "fire_down_60" : "fire_all_60";
}

template <class T>
float SpinOf(const T& b, std::int32_t skill) {
  if constexpr (std::is_same_v<T, Boss19>) {
    return b.RS;
  } else {
    return skill == 1 ? b.CfgRd()->bullet_rotate_speed1() : b.CfgRd()->bullet_rotate_speed2();
  }
}

template <class T>
void FireAnimation(T& b, std::int32_t skill) {
  if (b.anim) b.anim->SetTrigger(FireTrigger(SpinOf(b, skill), skill));
}

template <class T>
std::array<engine::GameObject*, 4> Points(T& b, std::int32_t first) {
  const std::array<engine::Ref<engine::GameObject>*, 8> all = {&b.FirePoint1, &b.FirePoint2, &b.FirePoint3,
                                                               &b.FirePoint4, &b.FirePoint5, &b.FirePoint6,
                                                               &b.FirePoint7, &b.FirePoint8};
  std::array<engine::GameObject*, 4> out{};
  for (std::size_t i = 0; i < 4; ++i) out[i] = all[first - 1 + i]->get();
  return out;
}

// One stream from each of FirePoint1-4; false when `aborted` stopped it before a shot.
template <class T, class Abort>
bool Streams(T& b, Abort aborted) {
  BossRules::Sound(b.Skill1Sound);
  for (engine::GameObject* point : Points(b, 1)) {
    if (aborted()) return false;
    if (!point) continue;
    if (auto* shot = BossRules::Projectile<BulletHit>(b, 1)) {
      const glm::vec3 at = point->transform().position();
      shot->Init(b.gameObject(), at, at + point->transform().forward() * 100.0f, b.damage1, b.CfgRd()->bullet_speed1(),
                 BossRules::kTeam);
    }
  }
  return true;
}

// The volley period guard: a period of 0 or less would fire without end.
template <class T>
bool Period(T& b, const char* kind) {
  return BossRules::Columns(b, kind, "bullet_interval1", b.CfgRd()->bullet_interval1());
}

template <class T>
engine::Routine Sink(T& b, float& cooldown, float max) {
  if (b.anim) b.anim->SetTrigger("down");
  BossRules::Sound(b.DownSound);
  co_await engine::WaitForSeconds{1.0f};
  cooldown = max;
  b.attacking = false;
}

template <class T>
bool Raise(T& b, const char* kind) {
  if (!b.Target || b.Died || !b.CfgRd() || !Period(b, kind)) {
    b.attacking = false;
    return false;
  }
  BossRules::Sound(b.UpSound);
  if (b.anim) b.anim->SetTrigger("up");
  return true;
}

}  // namespace XGame::TurretSteps
