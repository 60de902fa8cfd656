#pragma once
// A chick of the squad: its numbers from its roles row (per-quality columns at the member's
// rank - 1, per-bond columns at the bond count - 1), its cooldown, the target search twice
// a second, its damage, its bond effects and the attack bonus another chick may grant it.
// The ten kinds (Roles.h) add how they fire. Every read of a roles or special-skill list
// is held inside the list; the first read past a list's end is logged once per chick and
// column. Main thread only.
//
//   float cd = role->MaxCD();         // the bless gift included
//   std::int64_t d = role->Damage();  // read at every shot

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "shooter/config/ConfigTypes.h"
#include "shooter/core/base/GameBehaviour.h"

namespace engine {
class AnimationMachine;
}

namespace XGame {

class Mover;

class Role : public GameBehaviour {
 public:
  static constexpr float kSearchInterval = 0.5f;
  static constexpr float kSightHeight = 1.0f;
  static constexpr std::int32_t kMaxBond = 4;

  float _maxCD = 0;
  float curCD = 0;
  engine::Ref<engine::AnimationMachine> anim;
  engine::Ref<engine::GameObject> Target;
  std::int32_t CfgID = 0;
  std::shared_ptr<const Config::roles_Record> CfgRd;
  engine::Ref<Mover> mover;
  // Where the chick's shots leave from.
  engine::Ref<engine::GameObject> FirePoint;
  engine::Ref<engine::GameObject> FireFx;
  float dip = 0;
  std::shared_ptr<const Config::teji_Record> trd;
  std::int64_t curHP = 0;
  std::vector<engine::Ref<engine::GameObject>> JiBanFx;
  std::int32_t ActStop = 0;
  engine::IntervalClock ut{kSearchInterval};
  engine::Ref<engine::GameObject> aa;
  bool AddedAttackBuff = false;

  float MaxCD() const;
  void MaxCD(float value) { _maxCD = value; }
  std::int32_t AddCrit();
  std::int64_t Damage();
  std::int64_t CurHP() const { return curHP; }
  void CurHP(std::int64_t value);
  std::int64_t MaxHP();
  void JiBanLv(std::int32_t value);
  // The last value set (read by the captain's tests and tools; the chick itself never reads it).
  std::int32_t jiBanLv() const { return jiBan; }
  std::int32_t teamCnt() const;
  // The value when min <= value <= max; otherwise the bound it crosses, with an error line.
  static std::int32_t Range(std::int32_t value, std::int32_t min, std::int32_t max);
  void AddAttackBuff(float percent, std::int32_t count);
  void Die();

  // The member's quality and level (1 when not owned).
  std::int32_t Rank() const;
  std::int32_t Level() const;
  // Whether the live room's bless gift is in force.
  static bool Blessed();
  // Entry `i` of the special-skill row's `add_value` (0 without the row).
  double BlessValue(int i);

  // The template fields every chick shares, for the registrations of the kinds.
  template <class Builder>
  static void TemplateFields(Builder& b) {
    b.Field("FirePoint", &Role::FirePoint).Field("FireFx", &Role::FireFx).Field("ActStop", &Role::ActStop);
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 public:
  // One target search: the nearest visible enemy strictly inside the range, also given to
  // the trail link.
  void Search();

 protected:
  // Whether nothing on the ActStop layers lies between the two points.
  virtual bool LineClear(const glm::vec3& from, const glm::vec3& to) const;
  // Entry `index` of the roles column `column` (by its field name), held inside the list.
  template <class List>
  auto At(const List& list, std::int32_t index, const char* column) -> std::decay_t<decltype(list.Get(0))> {
    const auto size = static_cast<std::int32_t>(list.size());
    if (index >= 0 && index < size) return list.Get(index);
    Warn(column, index, list.size());
    if (size == 0) return {};
    return list.Get(std::clamp(index, 0, size - 1));
  }
  // Per-quality and per-bond entries of a column.
  template <class List>
  auto ByRank(const List& list, const char* column) {
    return At(list, Rank() - 1, column);
  }
  template <class List>
  auto ByBond(const List& list, const char* column) {
    return At(list, teamCnt() - 1, column);
  }
  // The roles row (looked up by CfgID when the chick has not started yet); an empty row
  // when the table has none.
  const Config::roles_Record& Row();
  // Where the shots leave from: FirePoint, or the chick itself (logged once) without one.
  glm::vec3 FirePosition();
  engine::GameObject* FireOrigin();
  // The muzzle effect at FirePoint for 1 s, when the template has one.
  void MuzzleFx();
  // An effect template placed at FirePoint with its rotation for `seconds`.
  void PlaceAtFirePoint(const engine::Ref<engine::GameObject>& templ, float seconds);
  // Whether the target is still there.
  bool HasTarget() const;
  // Plays a 2D sound at volume 1 unless the name is empty.
  static void PlaySound(const std::string& name);

 private:
  void Warn(const char* column, std::int32_t index, std::size_t size);

  std::int32_t jiBan = 0;
  bool firePointWarned = false;
  std::set<std::string> warned;
};

}  // namespace XGame
