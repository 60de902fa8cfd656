#pragma once
// The match's constants: board sizes, times, scales, draw orders, animation and colour names,
// prop, skin and badge numbers with their banner text keys, window numbers and the director
// event names of the match.

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace Tessaro::TrevikGame {

class LudoDef {
 public:
  // Board.
  // Track cells (PATH_MAX is the C library's macro of <limits.h>).
  static constexpr std::int32_t PATH_MAXN = 52;
  static constexpr std::int32_t PATH_VICTORYN = 5;  // home-column cells
  static constexpr std::int32_t GRID_ROWN = 15;     // board rows and columns
  static constexpr std::int32_t MAX_PAIN = 20;
  static constexpr std::int32_t DESK_LEFT = 1, DESK_MINE = 2, DESK_RIGHT = 3;
  static constexpr std::int32_t STATE_WAIT = 1, STATE_GAME = 7, STATE_RESULT = 9, STATE_READY = 10;
  static constexpr std::int32_t HEAD_STATE_READY = 1, HEAD_STATE_PLAY = 2;
  static constexpr std::int32_t MSGTYPE_AUDIOPKROOM = 0;  // index of the voice-room event prefix

  // Times in seconds.
  static constexpr float ROLL_TIME = 9.5f;  // default countdown
  static constexpr float REROLL_TIME = 2;   // reroll window
  static constexpr float EFFECT_TIME = 1;
  static constexpr float PLANE_WAITTIME = 6.0f;  // between badge banners

  // Draw orders.
  static constexpr std::int32_t INIT_ZINDEX = 6, MAX_ZINDEX = 200, MIN_ZINDEX = 0;
  static constexpr std::int32_t ZINDEX_CHESS_BESELECT = 100, ZINDEX_CHESS_INIT = 1;
  static constexpr std::int32_t ZINDEX_AUDIOCHESS_BESELECT = 3000, ZINDEX_AUDIOLAYER_INITCHESS = 50;
  static constexpr std::int32_t ZINDEX_AUDIOCHESS_BESELECT_LIGHT = 2000;  // added for a lit token in a shared cell
  static constexpr std::int32_t ZINDEX_AUDIOCHESS_INIT = 80;              // a token at rest, a board prop

  // Scales.
  static constexpr float SCALE_CHESS_INIT = 1.0f, SCALE_CHESS_MOVE = 1.2f, SCALE_CHESS_CROSS = 0.7f;
  static constexpr float SCALE_AUDIOCHESS_CORNER = 0.4f, SCALE_AUDIOCHESS_INIT = 0.4f, SCALE_AUDIOCHESS_MOVE = 0.4f;
  static constexpr float SCALE_AUDIOCHESS_CROSS = 0.3f;  // a token in a shared cell
  static constexpr float SCALE_AUDIOCHESS_CROSS_INTERVAL = 0.5f;
  static constexpr float SCALE_AUDIOCHESSLIGHT_INIT = 1.7f, SCALE_AUDIOCHESSLIGHT_MOVE = 1.9f;  // light ring pulse
  static constexpr float SCALE_AUDIOITEM_INIT = 1.0f;  // prop icon
  static constexpr float CHESS_OFFSET = 25.0f;         // a token stands this far above its cell's point
  static constexpr float CHESS_OFFSET_Y_INTERVAL = 15.0f;
  static constexpr float ACTION_UFO_TIME = 1.5f;  // time scale of the rocket animations
  static constexpr float SCENE_SCALE_INVOKE_TIME = 2.0f, SCENE_SCALE_VALUE = 3.0f;  // capture zoom

  static inline const std::string LANG_JSONNAME;
  static inline const std::string LANG_TABLENAME;

  // Animation names; a token's own are played with "_" and its colour appended.
  static constexpr const char* ACTION_PIECE_UP = "qizi_ufo_1";
  static constexpr const char* ACTION_PIECE_DOWN = "qizi_ufo_2";
  static constexpr const char* ACTION_STATIC = "static";
  static constexpr const char* ACTION_JUMP = "tiao";
  static constexpr const char* ACTION_WIN = "win_static";
  static constexpr const char* ACTION_DIE = "die";
  static constexpr const char* ACTION_UFO_UP = "ufo_xi";
  static constexpr const char* ACTION_UFO_DOWN = "ufo_fang";
  static constexpr const char* ACTION_UFO_STATIC = "ufo_loop";
  static constexpr const char* ACTION_UFO_STATIC_BALL = "ufo_loop_qiu";
  static constexpr const char* ACTION_BOMB = "eff_zhadan";
  static constexpr const char* ACTION_TORTOIES = "eff_wugui";
  static constexpr const char* ACTION_LUZHANG = "eff_luzhang";
  static constexpr const char* ACTION_XUANYUN = "eff_xuanyun";
  static constexpr const char* ACTION_FAZHEN = "eff_fazhen";
  static constexpr const char* ACTION_SHANDIAN = "eff_a_shandian_touxiang2";
  static constexpr const char* ACTION_THUNDER = "eff_thunder";
  static constexpr const char* ACTION_HUDUN = "eff_hudun";
  static constexpr const char* ACTION_FANTAN = "eff_fantan";

  // Component names by window number; number 1 is the token.
  static const std::array<std::string, 9>& SCRIPTS();
  // Colour by seat index 1 to 4 (index 0 unused).
  static const std::array<std::string, 5>& ACTION_CHESSTYPE();
  // The colour of a seat index; empty outside 1 to 4.
  static std::string ColourOf(std::int32_t seatIndex);
  // Token skin to board skin.
  static const std::map<std::string, std::string>& qizi_map_match();
  // Banner text key by badge number 0 to 26 (empty: no banner).
  static const std::array<std::string, 27>& BadgeType();

  enum class ItemID : std::int32_t { ROCKET = 1, GOLDEN_DICE = 2, WUGUI = 3, LUZHANG = 4, ZHADAN = 5 };
  enum class ITEM_TYPE : std::int32_t { TYPE_DICE = 1, TYPE_CHESS = 2, TYPE_BOARD = 3, TYPE_HEAD = 4, TYPE_CHAT = 5 };
  enum class BadgesActionID : std::int32_t { XUANYUN = 6, SKIP = 15, HUDUN = 18, TRANSFER = 25 };
  enum class WINS : std::int32_t {
    CHESS = 0,
    AUDIOCHESS = 1,
    SHAIZI = 2,
    GAME_LEVELUP = 3,
    GAME_SET = 4,
    GAME_SOUNDSET = 5,
    GAME_SETSCORE = 6,
    GAME_PROP = 7,
    GAME_FACE = 8,
    GAME_AUDIORESULT = 9
  };
  enum class BOARD_ZINDEX : std::int32_t { GAME_AUDIORESULT = 10, GAME_GAMEICON = 11, GAME_LEVELUP = 12 };
  enum class BADGES_TYPE : std::int32_t {
    first_step5 = 1,
    start_out1 = 2,
    start_dest1 = 3,
    start_reroll = 4,
    win_gold = 5,
    win_chip = 6,
    lose_gold = 7,
    result_score = 8,
    first_dice_add1 = 9,
    reroll_dice_add1 = 10,
    first_dice_x2 = 11,
    kick_dice_x2 = 12,
    dest_dice_x2 = 13,
    reroll_dice_x2 = 14,
    kick_skip_round1 = 15,
    dest_skip_round1 = 16,
    dice6_skip_round1 = 17,
    escape_kicked_home = 18,
    escape_damage = 19,
    reroll_bomb = 20,
    reroll_roadblock = 21,
    reroll_wang8 = 22,
    reroll_rocket = 23,
    reroll_golddice = 24,
    transfer_kick_home = 25,
    transfer_damage = 26
  };

  // Director event names of the match.
  struct EVENTS {
    static constexpr const char* NOTIFY_GAME_LEVELUP = "notify_event_game_levelup";
    static constexpr const char* NOTIFY_GAMESET = "notify_event_gameset";
    static constexpr const char* NOTIFY_SOUNDSET = "notify_event_soundset";
    static constexpr const char* NOTIFY_SETSCORE = "notify_event_setscore";
    static constexpr const char* NOTIFY_GAMEPROP = "notify_event_gameprop";
    static constexpr const char* NOTIFY_GAMEFACE = "notify_event_gameface";
    static constexpr const char* NOTIFY_WAISHAIZI = "notify_event_waishaizi";
    static constexpr const char* NOTIFY_YINWAISHAIZI = "notify_event_yinwaishaizi";
    static constexpr const char* NOTIFY_GAME_AUDIORESULT = "notify_event_game_audioresult";
    static constexpr const char* NOTIFY_GAME_AUDIOREADY = "notify_event_game_audioready";
  };
};

}  // namespace Tessaro::TrevikGame
