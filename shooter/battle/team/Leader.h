#pragma once
// The captain: the squad's hit points, its damage, heals, level-ups and death, the trail of
// chicks behind it, its own skills (the thunder stun of leader skill 27, the feather volleys
// of the feather status), its floating numbers and its shield. On a viewer's client it copies
// the streamer's HP and walks toward the streamer's position. Main thread only.
//
//   leader->Init(1);                         // the leaders row
//   leader->AddRole(3, true, 3);             // three chicks of kind 3 join the trail
//   leader->Hurt(120, HurtType::Bullet, 0);  // the streamer's captain is hit

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "shooter/config/ConfigTypes.h"
#include "shooter/core/base/GameBehaviour.h"

namespace engine {
class AudioSource;
class KinematicBody;
class NavAgent;
}  // namespace engine

namespace XGame {

class Mover;
class Role;
class Shield;
class LeaderText;

enum class HurtType : std::int32_t { Trap = 0, Bullet = 1, EnemyCollision = 2, EnemyTrigger = 3, Heal = 4, LevelUp = 5 };

class Leader : public GameBehaviour {
 public:
  // The feather volley's reach and shot speed.
  static constexpr float kFeatherRange = 50.0f;
  static constexpr float kFeatherSpeed = 20.0f;
  static constexpr std::int32_t kThunderSkill = 27;
  static constexpr std::int32_t kMaxHpSkill = 4;
  static constexpr int kRoundTries = 101;
  static constexpr float kRoundRadius = 8.0f;

  bool forceHP = false;
  std::int64_t curHP = 0;
  float curCD = 0;
  float skillCD = 0;
  float skillRange = 0;
  float skillParam = 0;
  engine::Ref<engine::KinematicBody> rig;
  engine::Ref<engine::GameObject> ufui;
  engine::Ref<Mover> mover;
  engine::Ref<Mover> lst;
  engine::Ref<engine::GameObject> BeHitFx;
  engine::Ref<engine::GameObject> InvincibleBall;
  float fyCD = 0;
  engine::Ref<engine::NavAgent> nma;
  std::int32_t wudi = 0;
  engine::Ref<LeaderText> lt;
  std::vector<engine::Ref<Role>> NowRoles;
  engine::Ref<Shield> shield;
  engine::Ref<engine::GameObject> speedUpEffect;
  engine::Ref<engine::GameObject> blessEffect;

  std::int32_t CfgID() const { return cfgID; }
  const std::shared_ptr<const Config::leaders_Record>& CfgRd() const { return cfgRd; }
  // Null when the buffs row of `leader_skill` is missing.
  const std::shared_ptr<const Config::buffs_Record>& Brd() const { return brd; }

  std::int64_t CurHP() const { return curHP; }
  // Kept within 0 .. MaxHP.
  void CurHP(std::int64_t value);
  std::int64_t MaxHP() const;
  std::int64_t BaseMaxHP() const;

  void Init(std::int32_t cfgId);
  void Hurt(std::int64_t damage, HurtType type, std::int64_t playerId);
  void SetCurHp(std::int64_t hp);
  void ForceSetHP(std::int64_t hp);
  void SyncHP(std::int64_t hp);
  glm::vec3 ToSyncPos() const;
  void SyncPos(float x, float y, float z);
  glm::vec3 GetRoundPos();
  void AddRole(std::int32_t roleId, bool showEffect, std::int32_t count);
  void RemoveAllRole();
  void Stop(bool value);
  void Wudi(bool value) { wudi += value ? 1 : -1; }
  void TeamFlicker(float seconds);
  void AddShield();
  void ShowMiss();
  Mover* GetMover() const { return mover.get(); }
  void Die(std::int64_t playerId);
  void BeHit();
  // The squad's level-up: the effect and the level-up heal.
  void OnLevelUp();

  engine::Routine IFY();
  engine::Routine ISkill27();
  engine::Routine ShowJiBanFx(std::int32_t roleId, bool showEffect);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  // Links of the trail from the head along Behind.
  template <class F>
  void ForEachLink(F&& f) const;
  void LinkTail();
  // The max_hp entry of the owned level (1 when not owned).
  std::int64_t LevelHP() const;

  std::int32_t cfgID = 0;
  std::shared_ptr<const Config::leaders_Record> cfgRd;
  std::shared_ptr<const Config::buffs_Record> brd;
};

// The floating numbers over the captain: damage, heals and misses.
class LeaderText : public GameBehaviour {
 public:
  engine::Ref<engine::GameObject> DamageText;
  engine::Ref<engine::GameObject> AddHPText;
  engine::Ref<engine::GameObject> MissText;
  std::vector<glm::vec3> Points;
  engine::Ref<engine::GameObject> Follow;
  glm::vec3 posDiff{0.0f};

  // Up to 9999 the number, up to 9999999 thousands and "k", beyond millions and "m".
  static std::string Format(std::int64_t n);
  void ShowDamage(std::int64_t n);
  void ShowAddHP(std::int64_t n);
  void ShowMiss();

  void Start() override;
  void LateUpdate() override;

 private:
  engine::Routine IDestroy();
  void Show(const engine::Ref<engine::GameObject>& templ, const std::string& text);
};

// Hit feedback on the captain's template: an effect and a sound when its HP went down.
class LeaderJi : public GameBehaviour {
 public:
  engine::Ref<engine::GameObject> BeHitFx;
  engine::Ref<engine::AudioSource> beHitSound;
  engine::Ref<Leader> leader;
  std::int64_t hp = 0;

  void Awake() override;
  void LateUpdate() override;
};

// The rotating shield over the captain: four faces, shown two at a time.
class Shield : public engine::Component {
 public:
  static constexpr float kTurnSpeed = 36.0f;
  engine::Ref<engine::GameObject> Follow;

  void AddFace();
  void Awake() override;
  void LateUpdate() override;
};

}  // namespace XGame
