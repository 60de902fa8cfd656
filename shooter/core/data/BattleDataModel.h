#pragma once
// The data of one battle: revives and lucky-draw ads left, and the battle gold. The fight
// request registers one in the command container (MainContainer.h) when a battle starts and
// the battle's end unregisters it. The gold is never held as one number: it is kept as a
// random part (0 to 9999, drawn anew at every write) and the rest. Main thread only.

#include <cstdint>

#include "shooter/messages/MsgTypes.h"

namespace XGame {

class BattleDataModel {
 public:
  static constexpr const char* kName = "BattleDataModel";

  std::int32_t rebirthRemaining = 0;  // revives the server still allows
  std::int32_t adTimes = 0;           // lucky-draw ad views allowed
  std::int32_t realGold = 0;          // the battle gold minus randNum
  std::int32_t randNum = 0;           // 0 to 9999

  std::int32_t gold() const { return realGold + randNum; }
  void gold(std::int32_t value);

  // Takes the start-fight answer: the revives left; the ads allowed when the battle's chapter
  // (GameData::Chapter) shows ads in `level_config`, else 0; the stored battle gold when the
  // battle continues a saved one, else 0.
  void Parse(const Msg::StartFightA& answer, bool isContinue);
};

}  // namespace XGame
