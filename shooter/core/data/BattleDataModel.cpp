#include "shooter/core/data/BattleDataModel.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include "engine/core/Random.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/Holdings.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {

void BattleDataModel::gold(std::int32_t value) {
  // A generator of its own, seeded from the clock, so the parts differ from write to write.
  engine::Random random(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::int64_t r = random.Range(0, 10000);
  // The rest never goes below the range of an int.
  r = std::min<std::int64_t>(r, std::int64_t{value} - std::numeric_limits<std::int32_t>::min());
  realGold = static_cast<std::int32_t>(value - r);
  randNum = static_cast<std::int32_t>(r);
}

void BattleDataModel::Parse(const Msg::StartFightA& answer, bool isContinue) {
  // A count below 0 gives the battle none (a warning).
  const auto count = [](std::int32_t value, const char* what) {
    return Holdings::AcceptWithin(value, Holdings::kCountTop, std::string("StartFightA: ") + what)
               ? value
               : 0;
  };
  rebirthRemaining = count(answer.leftreborntimes(), "the revives left");
  adTimes = 0;
  const int chapter = GameData::Chapter();
  if (chapter > 0) {
    const auto row = CfgMgr::GetRecordByChapter(CfgMgr::GetTable<Config::level_config>(), chapter);
    if (row && row->show_ad() == 1) adTimes = count(answer.luckydrawadtimes(), "the lucky-draw ads");
  }
  gold(isContinue ? GameData::BattleGold() : 0);
}

}  // namespace XGame
