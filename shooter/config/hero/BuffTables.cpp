/*
 * Decides which buffs can be offered, which offer to mark and how long a special skill lasts.
 * IsEligible holds the level and stacking rule; CanAddBuff applies it after a lookup by id, and
 * QuestionPairs uses both, one for the row and one for its pair. Nothing is stored here: the
 * caller passes in the buffs in force on each call.
 */
#include "shooter/config/hero/BuffTables.h"

#include <algorithm>

#include "shooter/config/CfgMgr.h"

namespace XGame {
namespace {

// The start lies above the weight limit, so weights count until a heal of 100 percent or less
// takes the mark.
constexpr std::int32_t kStartThreshold = 1000;
constexpr std::int32_t kWeightThreshold = 100;

}  // namespace

bool BuffTables::IsEligible(const Config::buffs::Record& row, const HeldBuffs& held, std::int32_t playerLevel) {
  if (playerLevel < row.unlock_playerlv()) return false;
  if (row.stackable() != 0) return true;
  const auto type = held.find(row.type());
  if (type == held.end()) return true;
  // Holding id 12 of a type blocks ids 10 and 12 but still lets 13 through as an upgrade.
  return std::none_of(type->second.begin(), type->second.end(),
                      [&](std::int32_t id) { return id >= row.id(); });
}

bool BuffTables::CanAddBuff(const std::shared_ptr<const Config::buffs>& buffs, std::int32_t id,
                            const HeldBuffs& held, std::int32_t playerLevel) {
  const auto row = CfgMgr::GetRecordById(buffs, id);
  return row && IsEligible(*row, held, playerLevel);
}

std::vector<BuffTables::BuffPair> BuffTables::QuestionPairs(const std::shared_ptr<const Config::buffs>& buffs,
                                                            const HeldBuffs& held, std::int32_t playerLevel) {
  std::vector<BuffPair> pairs;
  for (const auto& row : buffs->records()) {
    // `quality` is used as a buff id here, so rows without a pair are dropped before the lookup.
    if (row.quality() <= 0 || !IsEligible(row, held, playerLevel)) continue;
    if (CanAddBuff(buffs, row.quality(), held, playerLevel)) pairs.push_back({row.id(), row.quality()});
  }
  return pairs;
}

std::optional<std::size_t> BuffTables::RecommendedOffer(const std::shared_ptr<const Config::buffs>& buffs,
                                                        const std::vector<std::int32_t>& offers,
                                                        std::int64_t captainHp, std::int64_t captainMaxHp,
                                                        std::int32_t chapter, std::int32_t closeChickenTipLv) {
  if (offers.empty() || chapter >= closeChickenTipLv) return std::nullopt;
  std::int32_t threshold = kStartThreshold;
  std::int32_t best = 0;
  // Starting at 0 means a non-empty list gets a mark even when no offer wins one.
  std::size_t mark = 0;
  for (std::size_t i = 0; i < offers.size(); ++i) {
    const auto row = CfgMgr::GetRecordById(buffs, offers[i]);
    if (!row) continue;
    const std::int32_t heal = row->recommend_recove();
    // At 20 of 100 hit points, offers of weight 5, heal 50 and heal 30 move the mark 0, 1, 2: each
    // smaller heal that still applies wins. A heal that fails the inner test does not go on to
    // compete by weight.
    if (heal != 0 && heal < threshold) {
      // At most heal percent of the maximum, without rounding.
      if (static_cast<__int128>(captainHp) * 100 <= static_cast<__int128>(heal) * captainMaxHp) {
        mark = i;
        threshold = heal;
        best = row->buff_recommend();
      }
    } else if (threshold > kWeightThreshold && row->buff_recommend() > best) {
      mark = i;
      best = row->buff_recommend();
    }
  }
  return mark;
}

std::optional<std::int32_t> BuffTables::SpecialSkillDuration(const std::shared_ptr<const Config::teji>& skills,
                                                             std::int32_t id, SkillMode mode, bool withAd) {
  const auto row = CfgMgr::GetRecordById(skills, id);
  if (!row) return std::nullopt;
  if (mode == SkillMode::Count) return withAd ? row->effect_ad_count() : row->effect_count();
  return withAd ? row->effect_ad_second() : row->effect_second();
}

}  // namespace XGame
