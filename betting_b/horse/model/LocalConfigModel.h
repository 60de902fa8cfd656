#pragma once
// What the horse race knows without its server: the six horses and their name keys, the
// chips, the phase lengths; and the odds band of a horse's score in the server's band list
// (`Data.hrScore`).
//
//   LocalConfigModel& config = LocalConfigModelOf<HorseGame>::Ins();
//   config.getHorseConf(score).Get("multi");   // the payout multiple of that score

#include <cstdint>
#include <vector>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/horse/model/Data.h"

namespace betting_b::horse {

class LocalConfigModel {
 public:
  LocalConfigModel(GameContext& context, const Data& data);

  // The horses, {"ID": "1", "name": "horse_name_001"} to "6"; the same list on every call.
  const DynValue& hrname() const { return hrname_; }
  DynValue getUnits() const { return hrname_; }
  // The hrname entry whose "ID" is `id`, or null.
  DynValue gethrnameById(std::int32_t id) const;

  // The first band of `Data.hrScore` with scoreMin <= score <= scoreMax; the last band when
  // none holds it; null for an empty or absent list. A band whose bounds are not whole numbers
  // is logged and passed over.
  DynValue getHorseConf(std::int32_t score) const;

  // A new list on every call.
  std::vector<std::int64_t> getBets() const { return {50, 200, 1000, 10000, 100000, 1000000}; }
  std::int32_t getBetTime() const { return 20; }
  std::int32_t getGameTime() const { return 20; }
  std::int32_t getRewardTime() const { return 6; }
  std::int64_t getMaxBet() const { return data_.betMax; }

 private:
  GameContext& context_;
  const Data& data_;
  DynValue hrname_;
};

template <class Game>
struct LocalConfigModelOf {
  static LocalConfigModel& Ins() {
    static LocalConfigModel& model = *std::make_unique<LocalConfigModel>(ContextOf<Game>(), DataOf<Game>::Ins()).release();
    return model;
  }
};

}  // namespace betting_b::horse
