/*
 * Draws a prize of the wheel using whole-number shares instead of float weights. Draw adds up the
 * shares, asks the caller's generator for a number below the sum and passes it to DrawPosition,
 * which computes the shares again and walks them.
 */
#include "shooter/config/economy/RouletteTable.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"

namespace XGame {

std::vector<std::int32_t> RouletteTable::Shares(const Config::ad_roulette& table) {
  // The wheel's prizes: the rows up to the row limit.
  const std::size_t prizes = engine::RowLimit("ad_roulette: the prizes").of(table.records_size());
  std::vector<std::int32_t> shares;
  shares.reserve(prizes);
  for (const auto& row : table.records()) {
    if (shares.size() == prizes) break;
    // A weight of 0.25 gives 250, while one of 0.0005 gives 0 and takes no part in the draw.
    const float share = row.weight() * 1000.0f;
    if (std::isnan(share)) {
      shares.push_back(0);
    } else if (share >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
      shares.push_back(std::numeric_limits<std::int32_t>::max());
    } else if (share <= static_cast<float>(std::numeric_limits<std::int32_t>::min())) {
      shares.push_back(std::numeric_limits<std::int32_t>::min());
    } else {
      shares.push_back(static_cast<std::int32_t>(share));
    }
  }
  return shares;
}

// With shares 250 and 750, r = 249 gives position 0; r = 250 leaves 0 after the first share and
// gives position 1.
int RouletteTable::DrawPosition(const Config::ad_roulette& table, std::int64_t r) {
  const auto shares = Shares(table);
  for (std::size_t i = 0; i < shares.size(); ++i) {
    if (shares[i] > r) return static_cast<int>(i);
    r -= shares[i];
  }
  return -1;
}

int RouletteTable::Draw(const Config::ad_roulette& table,
                        const std::function<std::int64_t(std::int64_t)>& uniform) {
  // Summed in 64 bits, since two large shares can already exceed 32.
  std::int64_t sum = 0;
  for (const std::int32_t share : Shares(table)) sum += share;
  if (sum <= 0) {
    engine::Log::Error("ad_roulette: the prize weights add up to nothing; no prize drawn");
    return -1;
  }
  return DrawPosition(table, uniform(sum));
}

}  // namespace XGame
