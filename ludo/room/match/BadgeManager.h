#pragma once
// The badge check: applies the badges the server triggered in one roll, roll-start or move
// event ("triggerBadges2") to a seat: counts them for the banners, switches the seat's badge
// states and starts the badge sequences, then the seat's banner routine "feijiMove".
//
//   if (!BadgeManager::getInstance()->checkBadgeEvent(args, seat, screen)) { ... no badges ... }
//
// Without a screen (the move events) the start and destination animation and the placed props
// are left out. A badge entry that is no object or whose "type" is no integer, and an "eff"
// that is no object, are skipped with a log line. Main thread only.

#include <memory>
#include <string>

#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class LudoAudioGameUI;
class LudoAudioPlayer;

class BadgeManager {
 public:
  static BadgeManager* getInstance();
  static void delInstance();

  // True when the event's badges were applied.
  bool checkBadgeEvent(const JsonValue& args, LudoAudioPlayer* player, LudoAudioGameUI* m_ui);

  const std::string m_logTag = "BadgeManager ";

 private:
  static std::unique_ptr<BadgeManager> mInstance;
};

}  // namespace Tessaro::TrevikGame
