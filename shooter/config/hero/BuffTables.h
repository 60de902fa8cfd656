#pragma once
// Rules over the buff and special-skill tables (`buffs`, `teji`) that the battle and its
// choice windows share: which buffs may be offered and taken, the recommendation mark of
// the three-choice window, the buff pairs of the question event, and the durations of a
// special skill. Pure functions of rows and plain values.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "shooter/config/config.pb.h"

namespace XGame {

class BuffTables {
 public:
  // `buffs` rows named by number as captain skills: 2 adds `args`[0] percent of the base
  // damage to every chick shot, 4 adds `args`[0] percent of the captain's base hit points to
  // its maximum, 27 is the active skill [seconds between uses, radius, seconds of stun].
  static constexpr std::int32_t kAttackSkill = 2;
  static constexpr std::int32_t kHpSkill = 4;
  static constexpr std::int32_t kActiveSkill = 27;

  // The ids of the buffs in force, per buff `type`.
  using HeldBuffs = std::map<std::int32_t, std::vector<std::int32_t>>;

  // A buff is eligible (may be offered and taken) from `unlock_playerLv` on, and then
  // always when `stackable` is not 0; otherwise only while neither this id nor a higher id
  // of its type is in force.
  static bool IsEligible(const Config::buffs::Record& row, const HeldBuffs& held, std::int32_t playerLevel);
  // The same for a buff id; a missing row is never eligible (logged by the store).
  static bool CanAddBuff(const std::shared_ptr<const Config::buffs>& buffs, std::int32_t id,
                         const HeldBuffs& held, std::int32_t playerLevel);

  // The candidates of the question event, in stored order: rows whose `quality` names a
  // paired buff, where both the row and the pair are eligible. Offered as [`id`, `quality`]:
  // the reward shown and the one for watching an ad.
  struct BuffPair {
    std::int32_t id = 0;
    std::int32_t adId = 0;
    bool operator==(const BuffPair&) const = default;
  };
  static std::vector<BuffPair> QuestionPairs(const std::shared_ptr<const Config::buffs>& buffs,
                                             const HeldBuffs& held, std::int32_t playerLevel);

  // The offer of the three-choice window that carries the recommendation mark, or nothing
  // while the mark is not shown (the chapter not below `close_chicken_tip_lv`, or no
  // offers). The offers are taken in order with threshold 1000, best weight 0 and the first
  // offer marked: a heal buff (`recommend_recove` r not 0 and below the threshold) takes the
  // mark when the captain's hit points are at most r percent of its maximum (threshold and
  // best weight become r and its `buff_recommend`), and is passed over otherwise; any other
  // buff, while the threshold is above 100, takes it with a `buff_recommend` above the best
  // weight. An offer without a row is passed over (logged by the store).
  static std::optional<std::size_t> RecommendedOffer(const std::shared_ptr<const Config::buffs>& buffs,
                                                     const std::vector<std::int32_t>& offers,
                                                     std::int64_t captainHp, std::int64_t captainMaxHp,
                                                     std::int32_t chapter, std::int32_t closeChickenTipLv);

  // How long a special skill lasts: stages of the level transporter in count mode
  // (`effect_count`, `effect_ad_count` with an ad) or seconds in time mode (`effect_second`,
  // `effect_ad_second`). Nothing for an id without a `teji` row (logged by the store).
  enum class SkillMode { Count, Time };
  static std::optional<std::int32_t> SpecialSkillDuration(const std::shared_ptr<const Config::teji>& skills,
                                                          std::int32_t id, SkillMode mode, bool withAd);
};

}  // namespace XGame
