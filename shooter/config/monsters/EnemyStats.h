#pragma once
// Name-based access to the per-chapter stat tables of the three enemy families, which the
// battle reaches without knowing their classes: the table "<family><chapter>" ("monsters",
// "mini_bosses" or "bosses" followed by the decimal chapter number), the row at position
// id - 1, and from it the list members `MaxHp`, `Damage`, `Damage1`, `Damage2`,
// `TouchDamage`, indexed by the level within the chapter (level 1 reads entry 1).

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace google::protobuf {
class Message;
}

namespace XGame {

// A row position or a level outside a stat table or list. Logged when raised.
class StatRangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

class EnemyStats {
 public:
  static constexpr std::string_view kMonsters = "monsters";
  static constexpr std::string_view kMiniBosses = "mini_bosses";
  static constexpr std::string_view kBosses = "bosses";

  // The registered stat table of `family` for `chapter`; NoConfigTableError ("no static
  // config table:" and the table name) for a chapter without one.
  static std::shared_ptr<const google::protobuf::Message> Table(std::string_view family,
                                                                std::int32_t chapter);

  // Entry `level` of the list `member` of the row at position `cfgId` - 1 of `table`,
  // whatever that row's own id. StatRangeError when the row, the list or the entry does not
  // exist.
  static std::int64_t Value(const google::protobuf::Message& table, std::int32_t cfgId,
                            std::string_view member, std::int32_t level);

  // value × percent / 100, formed in signed 64-bit arithmetic and truncated toward zero.
  static std::int64_t Scale(std::int64_t value, std::int32_t percent);

  // The hit points an enemy keeps once its maximum is set: `curHp` when it lies from 1 to
  // `maxHp`, otherwise `maxHp`.
  static std::int64_t HitPointsAfterSetUp(std::int64_t curHp, std::int64_t maxHp);

  // The dynamic-difficulty percentages when nothing changes them.
  static constexpr std::int32_t kFullPercent = 100;
};

}  // namespace XGame
