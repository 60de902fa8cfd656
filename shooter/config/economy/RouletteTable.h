#pragma once
// The prize draw of the ad lucky wheel over the rows of `ad_roulette`.

#include <cstdint>
#include <functional>
#include <vector>

#include "shooter/config/config.pb.h"

namespace XGame {

class RouletteTable {
 public:
  // Each row's share: `weight` × 1000, truncated toward zero; the rows past the row limit
  // are no prizes of the wheel.
  static std::vector<std::int32_t> Shares(const Config::ad_roulette& table);
  // The position drawn by `r` (from 0 to below the sum of the shares): the first row whose
  // share is greater than what is left of r, r being lowered by each share passed; -1 when no
  // row is drawn.
  static int DrawPosition(const Config::ad_roulette& table, std::int64_t r);
  // A draw with `uniform(n)` giving a number from 0 to n - 1; -1, with an error line, when
  // the shares add up to nothing.
  static int Draw(const Config::ad_roulette& table, const std::function<std::int64_t(std::int64_t)>& uniform);
};

}  // namespace XGame
