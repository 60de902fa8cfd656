#pragma once
// The projectile base: who fired it, its damage and side, its effects and hit sound, the
// objects it has hit, the contact callback and the one hit rule of the battle, which settles
// dodges of the captain, crits, percent damage, stun and slow on enemies, and shields. The
// variants place and move the projectile and decide in OnHit how it ends:
//
//   auto* shot = BattleResources::Ins()->BulletInsRole(3)->GetComponent<BulletFY>();
//   shot->Init(leader, from, to, 10, 20, 0);
//
// Every client runs its own projectiles; hit points change only on the streamer's client.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class Bullet : public GameBehaviour, public engine::PhysicsReceiver {
 public:
  // Farther than this from the recorded captain position along x or z, a projectile goes.
  static constexpr float kMapRange = 100.0f;

  engine::Ref<engine::GameObject> sender;
  std::int64_t m_damage = 0;
  std::int32_t team = 0;
  engine::Ref<engine::GameObject> Trail;
  engine::Ref<engine::GameObject> BombFx;
  float BombFxDur = 1;
  engine::Ref<engine::GameObject> HitFx;
  float HitFxDur = 1;
  std::string HitSound;
  float HitSoundVolume = 1;
  std::vector<engine::Ref<engine::GameObject>> hits;
  engine::Ref<engine::Collider> cld;
  std::function<void()> OnHit;
  bool damagePer = false;
  // 1: stun seconds; 2: slow percent; 3: slow seconds.
  std::map<std::int32_t, float> buffs;
  std::int32_t acp = 0;
  std::int64_t pid = 0;

  std::int64_t damage() const { return m_damage; }
  void damage(std::int64_t value) { m_damage = value; }

  void AddDizzyBuff(float dur);
  void AddSlowBuff(float per, float dur);
  void initTrail();
  void bombFx();
  void hitFx(engine::GameObject* target);
  void hitSound();

  // The launch's sender: the crit bonus of a chick, the viewer of an enemy sent by one.
  void TakeSender(engine::GameObject* from);
  // What every variant's launch sets first: sender, damage and side, then TakeSender.
  void Arm(engine::GameObject* from, std::int64_t damage, std::int32_t side);
  // The out-of-map check, one frame after another while the component is enabled.
  engine::Routine ICheckOutMap();
  // The hit rule for a contact with `other`.
  void Hit(engine::Collider& other);
  // The standard end: burst, sound, back to the pool.
  void StandardEnd();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override { Hit(other); }

  // The template fields every projectile shares, for the registrations of the variants.
  template <class Builder>
  static void TemplateFields(Builder& b) {
    b.Field("Trail", &Bullet::Trail)
        .Field("BombFx", &Bullet::BombFx)
        .Field("BombFxDur", &Bullet::BombFxDur)
        .Field("HitFx", &Bullet::HitFx)
        .Field("HitFxDur", &Bullet::HitFxDur)
        .Field("HitSound", &Bullet::HitSound)
        .Field("HitSoundVolume", &Bullet::HitSoundVolume)
        .Field("team", &Bullet::team);
  }

 private:
  bool Contains(const engine::GameObject* object) const;
  void HitLeader(engine::GameObject& object);
  bool HitEnemy(engine::GameObject& object);
  void HitShield(engine::GameObject& object);
};

}  // namespace XGame
