#pragma once
// The wallet top-up: the game sells no currency itself, so a top-up opens the host app's
// wallet and, when it closed after a successful top-up, brings the user's balances, the host's
// wallet display and the open screens up to date.
//
//   ChargeManager::getInstance()->doTrelkCharge(GameDef::BUYTYPE_GOLD, [](const JsonValue& r) {
//     // {"code": 1, "args": the host's answer} or {"code": 0}
//   });
//
// Only inside the host; elsewhere a top-up does nothing and calls nothing back. An answer
// whose "result" is not the boolean true, or whose balance is not a whole number, is a failed
// top-up (logged). Main thread only.

#include <cstdint>
#include <functional>

#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class ChargeManager {
 public:
  using ResultCallback = std::function<void(const JsonValue& result)>;

  static ChargeManager* getInstance();
  static void delInstance();
  static ChargeManager* current();

  void doTrelkCharge(std::int32_t buytype, ResultCallback resultcallback = nullptr);

 private:
  static void Answered(const JsonValue& answer, bool membership, const ResultCallback& callback);
};

}  // namespace Tessaro::TrevikGame
