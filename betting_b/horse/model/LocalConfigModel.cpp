/*
 * Builds the fixed horse list once and looks up odds bands in the round data. It holds that data
 * by reference, so bands from a new login or sync answer apply at the next lookup.
 */
#include "betting_b/horse/model/LocalConfigModel.h"

#include <string>

namespace betting_b::horse {

LocalConfigModel::LocalConfigModel(GameContext& context, const Data& data)
    : context_(context), data_(data), hrname_(DynValue::Array()) {
  for (int i = 1; i <= 6; ++i) {
    DynValue horse = DynValue::Object();
    horse.Set("ID", DynValue(std::to_string(i)));
    horse.Set("name", DynValue("horse_name_00" + std::to_string(i)));
    hrname_.Push(horse);
  }
}

DynValue LocalConfigModel::gethrnameById(std::int32_t id) const {
  for (std::size_t i = 0; i < hrname_.Size(); ++i) {
    const DynValue horse = hrname_.At(i);
    // "ID" is stored as text and converted for the comparison: 3 finds "3", while 0 or 7 finds
    // nothing and gives null.
    if (horse.Get("ID").AsInt32() == id) return horse;
  }
  return {};
}

DynValue LocalConfigModel::getHorseConf(std::int32_t score) const {
  const DynValue& bands = data_.hrScore;
  for (std::size_t i = 0; i < bands.Size(); ++i) {
    const DynValue band = bands.At(i);
    try {
      const std::int32_t low = band.Get("scoreMin").AsInt32();
      const std::int32_t high = band.Get("scoreMax").AsInt32();
      // Both ends count. With bands 0-49, 50-79 and 80-99, a score of 50 gives the second and 120
      // falls through to the last.
      if (low <= score && score <= high) return band;
    } catch (const DynValueError& e) {
      context_.log("odds band " + std::to_string(i) + " passed over: " + e.what(), engine::LogType::Warning);
    }
  }
  if (bands.Size() == 0) return {};
  return bands.At(bands.Size() - 1);
}

}  // namespace betting_b::horse
