#pragma once
// The voice-room lobby's constants and its window table. A window is named by its row (the
// row's address), never by its texts.
//
//   const auto& wins = AudioMainDef::WINS::get();
//   showUIWindow(wins.AUDIORULE, data);

#include <cstdint>
#include <string>

namespace Tessaro::TrevikGame {

class AudioMainDef {
 public:
  static inline const std::string LANG_JSONNAME;
  static inline const std::string LANG_TABLENAME;
  static constexpr std::int32_t SEAT_MAXN = 4;      // seats of a voice room
  static constexpr std::int32_t FOREVER_TIEM = -1;  // expiry of an item that never expires
  static constexpr const char* TurnThePageLeft = "left";
  static constexpr const char* TurnThePageRight = "right";

  struct EVENTS {
    static constexpr const char* OPENITEM = "openShop";        // a shop item was pressed
    static constexpr const char* REF_SHOPLIST = "refShopList";  // reload the shop list
  };

  // One row of the window table.
  struct WINS_INFO {
    std::string fabname;  // always empty
    std::string scpname;  // the window's component name (also its listener tag and log name)
    std::string notify;   // the local event that carries the window's data
  };

  // The window table, built once on first use.
  class WINS {
   public:
    WINS_INFO GAMESET, SHOPLIST, SHOPDETAIL, GAMEPROP, BADGESPLIT, AUDIORULE;

    static const WINS& get();
    static bool inited() { return s_inited; }
    // Builds the six rows; true.
    static bool init();

   private:
    static inline bool s_inited = false;
  };
};

}  // namespace Tessaro::TrevikGame
