/*
 * Keeps the match's lookup tables as statics inside functions. Each is built on its first call and
 * handed out by const reference, so callers share one copy and may ask for it even during static
 * initialisation.
 */
#include "ludo/room/match/LudoDef.h"

namespace Tessaro::TrevikGame {

const std::array<std::string, 9>& LudoDef::SCRIPTS() {
  static const std::array<std::string, 9> names{"Chess",      "AudioChess",  "Shaizi",       "WinLevelUp",        "WinGameSet",
                                                "WinSoundSet", "WinSetScore", "WinGameProp", "WinAudioGameResult"};
  return names;
}

const std::array<std::string, 5>& LudoDef::ACTION_CHESSTYPE() {
  static const std::array<std::string, 5> colours{"", "red", "green", "yellow", "blue"};
  return colours;
}

// Seat 2 gives "green"; 0, 5 or a negative index gives an empty text, as the range is checked
// before the cast.
std::string LudoDef::ColourOf(std::int32_t seatIndex) {
  return seatIndex >= 1 && seatIndex <= 4 ? ACTION_CHESSTYPE()[static_cast<size_t>(seatIndex)] : std::string();
}

const std::map<std::string, std::string>& LudoDef::qizi_map_match() {
  // The pairs follow no fixed offset (20002 goes to 30005), so a new skin needs its own entry.
  static const std::map<std::string, std::string> skins{{"20001", "30001"}, {"20002", "30005"}, {"20003", "30004"},
                                                        {"20004", "30009"}, {"20005", "30002"}, {"20006", "30003"},
                                                        {"20007", "30007"}, {"20008", "30006"}, {"20009", "30008"}};
  return skins;
}

const std::array<std::string, 27>& LudoDef::BadgeType() {
  // The position is the badge number, so order matters. Several badges share a key: 11 to 14 all
  // give "dating_medal_2".
  static const std::array<std::string, 27> keys{
      "",                "",                "dating_medal_3",  "dating_medal_4",  "dating_medal_6",  "dating_medal_9",
      "dating_medal_10", "dating_medal_12", "dating_medal_13", "dating_medal_1",  "dating_medal_1",  "dating_medal_2",
      "dating_medal_2",  "dating_medal_2",  "dating_medal_2",  "dating_medal_5",  "dating_medal_5",  "dating_medal_5",
      "dating_medal_7",  "dating_medal_7",  "",                "",                "",                "",
      "",                "dating_medal_8",  "dating_medal_8"};
  return keys;
}

}  // namespace Tessaro::TrevikGame
