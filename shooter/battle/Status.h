#pragma once
// An in-battle status: its kind and its numbers. Made by the buff manager, read by the
// captain, the chicks, the heal pickups, the projectiles and the enemies. Main thread only.

#include <cstdint>
#include <vector>

namespace XGame {

// The status kinds, in declaration order from 0.
enum class EStatusType : std::int32_t {
  攻击力 = 0,
  最大生命 = 1,
  暴击率 = 2,
  暴击伤害 = 3,
  面包回血 = 4,
  天使回血 = 5,
  无敌 = 6,
  减少碰撞伤害 = 7,
  甲烷 = 8,
  破片 = 9,
  飞羽 = 10,
  击杀小怪回血 = 11,
  斩杀 = 12,
};

class Status {
 public:
  EStatusType StatusType = EStatusType::攻击力;
  // A new status holds the single value 0.
  std::vector<std::int32_t> _Values{0};

  // The first value, 0 when there is none.
  std::int32_t Value() const { return _Values.empty() ? 0 : _Values.front(); }
  // The values, which the buff manager changes in place.
  std::vector<std::int32_t>& ValueList() { return _Values; }
};

}  // namespace XGame
