#pragma once
// The configuration questions the greedy wheel's views ask: the chips offered, a cell's payout
// multiplier, the bet limit and the fixed phase lengths. The chips differ by edition; the
// multipliers and the limit come from the round data.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "betting_b/greedy/model/Data.h"

namespace betting_b::greedy {

class LocalConfigModel {
 public:
  explicit LocalConfigModel(const Data& data) : data_(data) {}

  // A new list on every call.
  std::vector<std::int64_t> getBets() const { return data_.edition().bets; }
  // The multiplier of cell `pos` (1-based); std::out_of_range before the login data or for a
  // cell the data has none for.
  std::int32_t getMultisConf(std::int32_t pos) const {
    if (!data_.multis || pos < 1 || static_cast<std::size_t>(pos) > data_.multis->size())
      throw std::out_of_range("no multiplier for cell " + std::to_string(pos));
    return (*data_.multis)[pos - 1];
  }
  std::int64_t getMaxBet() const { return data_.betMax; }
  std::int32_t getBetTime() const { return 20; }
  std::int32_t getGameTime() const { return 20; }
  std::int32_t getRewardTime() const { return 6; }

 private:
  const Data& data_;
};

template <class Game>
struct LocalConfigModelOf {
  static LocalConfigModel& Ins() {
    static LocalConfigModel model(DataOf<Game>::Ins());
    return model;
  }
};

}  // namespace betting_b::greedy
