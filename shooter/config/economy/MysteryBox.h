#pragma once
// The cards of the mystery box (`black_box`): one card per row, its reward drawn among the
// row's options, and the card that a press opens, drawn by the cards' weights.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "shooter/config/ConfigTypes.h"

namespace XGame {

// One reward card of the box window.
struct BlackBoxRewardData {
  std::int32_t type = 0;       // the drawn option's reward type; 0 when none was drawn
  std::int32_t num = 0;        // its amount
  std::int32_t chickenId = 0;  // the chick of a chick-fragment reward (type 10)
  std::int32_t quality = 0;    // the row's `lv`
  float rate = 0;              // the row's `rate`
  bool operator==(const BlackBoxRewardData&) const = default;
};

class MysteryBox {
 public:
  static constexpr std::int32_t kGold = 1;
  static constexpr std::int32_t kChickFragments = 10;

  // The random numbers a box needs: a float from 0 to `high`, both ends included, and an
  // index from 0 to n - 1.
  struct Random {
    std::function<float(float high)> upTo;
    std::function<int(int n)> index;
  };

  // The cards of `table` in table order (one per row, up to the row limit), for a battle at `chapter` and `chapterLv` whose
  // player owns `ownedChicks`. An option whose amount is negative is a factor: of the stage
  // gold `scenes.gold` ("{chapter}-{chapterLv}") times the chapter's `level_config.max_level`,
  // over 0.7, for gold; of the chapter's `suipianzongshu` (its last stage) for chick
  // fragments. Other amounts are truncated toward zero.
  static std::vector<BlackBoxRewardData> MakeCards(const Config::black_box& table, std::int32_t chapter,
                                                   std::int32_t chapterLv,
                                                   const std::vector<std::int32_t>& ownedChicks,
                                                   const Random& random);

  // The amount of an option: see MakeCards. `stageGold` × `maxLevel` is the gold base,
  // `fragments` the chick-fragment base.
  static std::int32_t Amount(std::int32_t type, float amount, std::int32_t stageGold,
                             std::int32_t maxLevel, std::int32_t fragments);

  // The weighted walk: with r from 0 to the sum of `weights`, the first entry whose weight is
  // greater than what is left of r (r lowered by each weight passed); nothing when none is.
  static std::optional<std::size_t> Pick(const std::vector<float>& weights, float r);

  // The card that a press opens among the cards not yet opened (their `rate`s): the only one
  // left without a draw, otherwise the weighted walk. Nothing when none is taken.
  static std::optional<std::size_t> OpenCard(const std::vector<float>& remainingRates,
                                             const Random& random);
};

}  // namespace XGame
