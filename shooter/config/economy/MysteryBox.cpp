/*
 * Deals the cards of a box and draws the one that a press opens. MakeCards walks the table's rows,
 * draws one option per row with Pick over that row's weights, and lets Amount turn the option's
 * raw amount into a count. The chapter figures that a negative amount multiplies come from a Bases
 * object that lives for one MakeCards call. OpenCard runs the same walk over the rates of the
 * cards still closed. Chance enters only through the caller's Random.
 */
#include "shooter/config/economy/MysteryBox.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/LevelTables.h"

namespace XGame {
namespace {

// Casting NaN or an out-of-range float to an integer is undefined, so those cases are settled
// before the cast. The 32-bit maximum becomes 2147483648 as a float, one too many, which is why
// the test is >= and not >.
std::int32_t Truncate(float value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value <= static_cast<float>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

float Sum(const std::vector<float>& weights) {
  float sum = 0;
  for (const float w : weights) sum += w;
  return sum;
}

// The bases of the factor amounts, looked up only when an option needs them.
struct Bases {
  std::int32_t chapter, chapterLv;
  std::optional<std::int32_t> maxLevel, stageGold, fragments;

  std::int32_t MaxLevel() {
    if (!maxLevel) {
      const auto row = CfgMgr::GetRecordByChapter(CfgMgr::GetTable<Config::level_config>(), chapter);
      // A missing row counts as 0, and that 0 is remembered too, so the table is not searched
      // again.
      maxLevel = row ? row->max_level() : 0;
    }
    return *maxLevel;
  }
  std::int32_t StageGold() {
    if (!stageGold) {
      const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::scenes>(),
                                             LevelTables::StageAddress(chapter, chapterLv));
      stageGold = row ? row->gold() : 0;
    }
    return *stageGold;
  }
  std::int32_t Fragments() {
    if (!fragments) {
      // The chapter's last stage holds the fragment total, so its level is the chapter's max
      // level, not the level being played.
      const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::scenes>(),
                                             LevelTables::StageAddress(chapter, MaxLevel()));
      fragments = row ? row->suipianzongshu() : 0;
    }
    return *fragments;
  }
};

}  // namespace

std::int32_t MysteryBox::Amount(std::int32_t type, float amount, std::int32_t stageGold,
                                std::int32_t maxLevel, std::int32_t fragments) {
  if (type == kGold && amount < 0) {
    // The product is taken in 64 bits because two 32-bit factors can overflow. With amount -0.5,
    // stage gold 100 and max level 7, the base is 700 / 0.7 = 1000 and the result 500.
    const float base = static_cast<float>(static_cast<std::int64_t>(stageGold) * maxLevel) / 0.7f;
    return Truncate(-amount * base);
  }
  if (type == kChickFragments && amount < 0) return Truncate(-amount * static_cast<float>(fragments));
  return Truncate(amount);
}

// With weights 1, 2, 3 and r = 2.5, the first entry fails and leaves 1.5, which is below 2, so
// index 1 is drawn. The test is strict, so a weight of 0 is not drawn even at r = 0.
std::optional<std::size_t> MysteryBox::Pick(const std::vector<float>& weights, float r) {
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (r < weights[i]) return i;
    r -= weights[i];  // no catch-up: a weight
  }
  return std::nullopt;
}

std::vector<BlackBoxRewardData> MysteryBox::MakeCards(const Config::black_box& table, std::int32_t chapter,
                                                      std::int32_t chapterLv,
                                                      const std::vector<std::int32_t>& ownedChicks,
                                                      const Random& random) {
  Bases bases{chapter, chapterLv, {}, {}, {}};
  std::vector<BlackBoxRewardData> cards;
  // The box deals a card per row: the rows past the row limit are not dealt.
  const std::size_t dealt = engine::RowLimit("black_box: the cards").of(table.records_size());
  for (const auto& row : table.records()) {
    if (cards.size() == dealt) break;
    BlackBoxRewardData card;
    card.quality = row.lv();
    card.rate = row.rate();
    const std::vector<float> weights(row.reward_rate().begin(), row.reward_rate().end());
    const auto option = Pick(weights, random.upTo(Sum(weights)));
    if (option) {
      const int i = static_cast<int>(*option);
      // The drawn index comes from the length of `reward_rate`; `rewards` and `reward_num` are
      // separate lists and may be shorter.
      if (i >= row.rewards_size() || i >= row.reward_num_size()) {
        engine::Log::Error("black_box " + std::to_string(row.id()) + ": option " + std::to_string(i) +
                           " has no reward or amount");
      } else if (row.rewards(i) == kChickFragments && ownedChicks.empty()) {
        engine::Log::Error("black_box " + std::to_string(row.id()) + ": a chick-fragment reward but no chick");
      } else {
        card.type = row.rewards(i);
        const float amount = row.reward_num(i);
        if (card.type == kChickFragments) {
          // The list is not empty here, since the branch above caught that case, so entry 0 can
          // stand in for an index out of range.
          const int pick = random.index(static_cast<int>(ownedChicks.size()));
          card.chickenId = ownedChicks[static_cast<std::size_t>(
              pick < 0 || pick >= static_cast<int>(ownedChicks.size()) ? 0 : pick)];
        }
        // The bases are fetched only for a negative amount of the matching type; other options
        // cause no lookup in the level or stage tables.
        const bool factor = amount < 0;
        card.num = Amount(card.type, amount,
                          factor && card.type == kGold ? bases.StageGold() : 0,
                          factor && card.type == kGold ? bases.MaxLevel() : 0,
                          factor && card.type == kChickFragments ? bases.Fragments() : 0);
      }
    }
    // The card is added even when no reward was set, so a card's position stays equal to its row's
    // position.
    cards.push_back(card);
  }
  return cards;
}

std::optional<std::size_t> MysteryBox::OpenCard(const std::vector<float>& remainingRates,
                                                const Random& random) {
  // The last card opens whatever its rate, even 0, and uses up no random number.
  if (remainingRates.size() == 1) return 0;
  if (remainingRates.empty()) return std::nullopt;
  return Pick(remainingRates, random.upTo(Sum(remainingRates)));
}

}  // namespace XGame
