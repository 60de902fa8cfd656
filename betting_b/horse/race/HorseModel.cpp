/*
 * Turns the round data of phase 2 into the state the race runs on. init resets the counters,
 * checks the ranking, picks the champion and then sorts; the field afterwards fetches its horses
 * one by one with getHeroDataByIndex. A ranking that fails the check is never stored, so the
 * lookups then find an empty race.
 */
#include "betting_b/horse/race/HorseModel.h"

#include <string>

#include "betting_b/common/Easing.h"
#include "betting_b/common/ModuleMain.h"

namespace betting_b::horse {

bool HorseModel::init() {
  // Half of the extra screen width is taken off: a layer 100 wider than the design gives 200 - 50
  // = 150.
  HORSE_STARTPOS = HORSE_STARTPOSCONSTANT - (context_.uiLayer().ACTUAL_WIDTH() - UILayer::DESIGN_WIDTH) / 2;
  // Emptied before the first exit, so a failed load does not leave the previous race's ranking
  // behind.
  horseBattle = DynValue::Object();
  const DynValue entry = data_.phaseEntry(2);
  context_.log("race phase data : " + MaskedDataText(entry));
  if (entry.IsNull()) {
    context_.log("race not shown: no data of the game phase", engine::LogType::Error);
    return false;
  }
  context_.log("---------- stop , init horseMoveEndIndex to 0");
  horseMoveEndIndex = 0;
  horseStartCompleteIndex = 0;
  HORSE_TOTALTIME = static_cast<std::int64_t>(config_.getGameTime()) * 1000;
  HORSE_STARTTIME = 6000;
  phaseData = entry;
  const DynValue result = entry.Get("raceResult");
  bool shows = false;
  if (result.IsNull()) {
    context_.log("race not shown: no \"raceResult\"", engine::LogType::Error);
  } else if (rankingShows(result.Get("ranking"))) {
    horseBattle = result.Get("ranking");
    shows = true;
  }
  // Also set when the ranking was refused; it is then {2147483647, 0}.
  championObj = getChampionObj();
  if (horseBattle.IsArray())
    horseBattle.Sort([](const DynValue& a, const DynValue& b) { return a.Get("time").AsInt32() < b.Get("time").AsInt32(); });
  return shows;
}

// Six entries with indexes from 1 to 6 and no repeat must name each horse once, so no separate
// search for a missing horse is needed.
bool HorseModel::rankingShows(const DynValue& ranking) const {
  if (!ranking.IsArray() || ranking.Size() != static_cast<std::size_t>(HORSE_MAX)) {
    context_.log("race not shown: the ranking is not " + std::to_string(HORSE_MAX) + " horses", engine::LogType::Error);
    return false;
  }
  bool seen[HORSE_MAX + 1] = {};
  for (std::size_t i = 0; i < ranking.Size(); ++i) {
    const DynValue horse = ranking.At(i);
    try {
      const std::int32_t index = horse.Get("index").AsInt32();
      if (index < 1 || index > HORSE_MAX) throw DynValueError("\"index\" " + std::to_string(index) + " is no horse");
      if (seen[index]) throw DynValueError("horse " + std::to_string(index) + " runs twice");
      seen[index] = true;
      // Converted only for its exception: a bad time has to fail here, not inside the sort or
      // Horse::initData.
      horse.Get("time").AsInt32();
      const DynValue easing = horse.Get("easing");
      if (!easing.IsNull() && !easing.IsText()) throw DynValueError("\"easing\" is not text");
      if (easing.IsNull() || !Easing::Find(easing.AsText()))
        context_.log("horse " + std::to_string(index) + " runs linearly: no curve \"" + DisplayText(easing) + "\"",
                     engine::LogType::Warning);
    } catch (const DynValueError& e) {
      context_.log("race not shown: ranking entry " + std::to_string(i) + ": " + e.what(), engine::LogType::Error);
      return false;
    }
  }
  return true;
}

DynValue HorseModel::getChampionObj() const {
  std::int32_t best = 2147483647;
  std::int32_t index = 0;
  for (std::size_t i = 0; horseBattle.IsArray() && i < horseBattle.Size(); ++i) {
    const DynValue horse = horseBattle.At(i);
    try {
      const std::int32_t time = horse.Get("time").AsInt32();
      // Strictly less keeps the first of equal times: 9000, 8500, 8500 picks the second entry.
      if (time < best) {
        best = time;
        index = horse.Get("index").AsInt32();
      }
    } catch (const DynValueError&) {
      // an entry without a time never leads
    }
  }
  DynValue champion = DynValue::Object();
  champion.Set("time", DynValue(best));
  champion.Set("index", DynValue(index));
  return champion;
}

DynValue HorseModel::getHeroDataByIndex(std::int32_t index) const {
  for (std::size_t i = 0; horseBattle.IsArray() && i < horseBattle.Size(); ++i) {
    const DynValue horse = horseBattle.At(i);
    const DynValue id = horse.Get("index");
    // Compared as text, so an "index" of another type matches if it displays as the same number.
    if (!id.IsNull() && DisplayText(id) == std::to_string(index)) return horse;
  }
  return {};
}

}  // namespace betting_b::horse
