#pragma once
// The race state of the horse race: the constants of the course and the race being shown,
// taken from the game phase's data at each race start. The server decides the race: each
// ranking entry {"index": 1-6, "time": ms, "easing": curve name} gives the time a horse needs
// once the start sequence is over and the curve it runs on.
//
//   HorseModel& race = HorseModelOf<HorseGame>::Ins();
//   if (race.init()) { race.horseBattle; race.championObj; }   // sorted by time, the winner

#include <cstdint>
#include <memory>

#include "betting_b/common/BasePopup.h"
#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/horse/model/Data.h"
#include "betting_b/horse/model/LocalConfigModel.h"

namespace betting_b::horse {

class HorseModel {
 public:
  static constexpr std::int32_t HORSEFIELDWIDTH = 4500;
  static constexpr std::int32_t HORSE_MAX = 6;
  static constexpr std::int32_t HOSRE_FIRST_POST_MOVE_DIS = 100;
  static constexpr std::int32_t HORSE_STARTPOSCONSTANT = 200;

  HorseModel(GameContext& context, Data& data, const LocalConfigModel& config)
      : context_(context), data_(data), config_(config) {}

  // Loads the race of the game phase's data (`Data.phaseData["2"]`): the start position on
  // this screen, the lengths, the ranking (the very list inside the round data, sorted by
  // time, ties in the server's order) and the champion. False, with a log line, when the race
  // cannot be shown: no phase data, no "raceResult", or a ranking that is not six complete
  // entries of the horses 1 to 6, each once. A curve name that is none of the curves is logged; that horse runs linearly.
  bool init();
  // {"time", "index"} of the least time in `horseBattle`'s order, the first of equal times;
  // {2147483647, 0} for an empty ranking.
  DynValue getChampionObj() const;
  // The first ranking entry of horse `index`, or null.
  DynValue getHeroDataByIndex(std::int32_t index) const;

  DynValue horseBattle;
  DynValue championObj;
  bool isRaceing = false;
  std::int64_t HORSE_TOTALTIME = 25000;
  std::int64_t HORSE_STARTTIME = 0;
  std::int32_t HORSE_STARTPOS = 0;
  std::int32_t horseStartCompleteIndex = 0;
  std::int32_t horseMoveEndIndex = 0;
  DynValue phaseData;
  PopupPtr popResult;

 private:
  bool rankingShows(const DynValue& ranking) const;

  GameContext& context_;
  Data& data_;
  const LocalConfigModel& config_;
};

template <class Game>
struct HorseModelOf {
  static HorseModel& Ins() {
    static HorseModel& model =
        *std::make_unique<HorseModel>(ContextOf<Game>(), DataOf<Game>::Ins(), LocalConfigModelOf<Game>::Ins()).release();
    return model;
  }
};

}  // namespace betting_b::horse
