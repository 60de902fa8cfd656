#pragma once
// The buffs taken in the running battle and the in-battle statuses they give, which the
// captain, the chicks, the projectiles and the enemies read by kind. The buffs taken are
// recorded, per type and in order, saved as "battle_buffs" and taken again when a battle
// continues. A taken invincibility buff runs its cycle each frame: the status 无敌 comes and
// goes. One per battle, on its own object "BuffMgr" kept across scene loads (Ins creates it).
// Main thread only.
//
//   BuffMgr::Ins()->AddBuff(1003);                        // the heal buff
//   if (Status* s = BuffMgr::Find(EStatusType::攻击力)) ...  // +s->Value() percent

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shooter/battle/Status.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class BuffMgr : public GameBehaviour {
 public:
  // The buff types (the `type` column of `buffs`).
  enum class EBuffType : std::int32_t {
    空 = 0,
    攻击力 = 1,
    最大生命 = 2,
    暴击率 = 3,
    暴击伤害 = 4,
    立即恢复生命 = 5,
    面包回血 = 6,
    天使回血 = 7,
    无敌 = 8,
    减少碰撞伤害 = 9,
    甲烷 = 10,
    破片 = 11,
    飞羽_红 = 12,
    飞羽_绿 = 13,
    飞羽_蓝 = 14,
    飞羽_黄 = 15,
    飞羽_紫 = 16,
    击杀小怪回血 = 17,
    斩杀 = 18,
  };
  // The member name of a feather type, which names its projectile; none for any other value.
  static std::optional<std::string_view> NameOf(std::int32_t kind) {
    static constexpr std::string_view names[] = {"飞羽_红", "飞羽_绿", "飞羽_蓝", "飞羽_黄", "飞羽_紫"};
    if (kind < 12 || kind > 16) return std::nullopt;
    return names[kind - 12];
  }

  // The instance; without one, "new BuffMgr" is logged and one is made.
  static BuffMgr* Ins();
  // The instance when one exists, else null (nothing is made).
  static BuffMgr* Existing() { return ins; }
  // A new battle's fresh manager (when one exists; else the next Ins makes it).
  static void Initialize();
  static void Release();

  // Whether the buff may be taken: it has a row, the player's level has reached its
  // `unlock_playerLv`, and it is stackable or no higher or equal id of its type is in force.
  bool CanAddBuff(std::int32_t id) const;
  // Takes the buff ("没找到ID为[{0}]的Buff" for an id without a row; an error line and nothing
  // else for a row whose `args` are too short for its type): recorded in force for its type
  // (a non-stackable one replaces the lower ids of its type) and, but the instant heal (type
  // 5) and execute (type 18), in the list of buffs taken; then its effect on the statuses,
  // the invincibility cycle or the captain's HP.
  void AddBuff(std::int32_t id);
  bool HasBuff(std::int32_t id) const;
  const std::vector<std::int32_t>& GetBuffs() const { return added; }
  // `count` of the usable ids (the others are removed from `ids`): without repetition when
  // enough remain, else with it; empty, with an error line, when none is usable.
  std::vector<std::int32_t> RandomBuffs(std::vector<std::int32_t>& ids, std::int32_t count) const;
  // The buffs taken as "id,id,..." in the preference "battle_buffs", and taken again.
  void Save() const;
  void Load();
  std::string Buffs2String() const;
  void String2Buffs(std::string_view text);

  // The status of that kind in force, or null.
  Status* GetStatus(EStatusType type) {
    const auto it = statuses.find(type);
    return it == statuses.end() ? nullptr : &it->second;
  }
  // The status of that kind, made (holding the single value 0) when there is none.
  Status& GetOrCreateStatus(EStatusType type);
  void RemoveStatus(EStatusType type) { statuses.erase(type); }
  // The statuses in force, by kind.
  std::map<EStatusType, Status> statuses;

  void Awake() override { ins = this; }
  // The invincibility cycle of a taken type-8 buff.
  void Update() override;

  // The invincibility cycle, in seconds: the pause between two phases and one phase's length,
  // with their countdowns.
  float WuDiCD = 0.0f;
  float WuDiCDTimer = 0.0f;
  float WuDiDuration = 0.0f;
  float WuDiDurationTimer = 0.0f;

  // The ids in force per buff type.
  std::map<std::int32_t, std::vector<std::int32_t>> buffsByType;
  void OnDestroy() override {
    if (ins == this) ins = nullptr;
  }

  // The status of `type` while the battle's buff manager exists; null otherwise.
  static Status* Find(EStatusType type) { return ins ? ins->GetStatus(type) : nullptr; }

 private:
  // Records the id in force for its type (a non-stackable one first clears the type's ids).
  void RecordInForce(std::int32_t id, std::int32_t type, bool stackable);
  std::vector<std::int32_t> added;
  static inline BuffMgr* ins = nullptr;
};

}  // namespace XGame
