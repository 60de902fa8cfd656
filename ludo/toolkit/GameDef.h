#pragma once
// The fixed vocabulary of the Ludo game: game id, scene names, local-store key names, kinds,
// the app table GNAMES, notice names and small enumerations. The values are what other parts
// compare with, send or store.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class GameDef {
 public:
  static constexpr std::int32_t APP_GAMEID = 1006;
  static constexpr const char* mainScene = "MainUI";
  static constexpr const char* audioMainScene = "AudioMainUI";
  static constexpr std::int32_t LOCAL_TRELK_ENV_PRODUCT = 1;
  static constexpr std::int32_t LOCAL_TRELK_ENV_STAGE = 2;
  static constexpr std::int32_t NICK_MAXLEN = 8;
  static constexpr std::int32_t NICK_MAXLEN5 = 5;
  static constexpr std::int32_t FIX_LVREWARD_ITEMH = 65;
  static constexpr std::int32_t FIX_MISREWARD_ITEMH = 60;
  static constexpr std::int32_t FIX_ITEMREWARD_ITEMH = 100;
  static constexpr std::int32_t FIX_TOWERREWARD_ITEMH = 70;
  static constexpr std::int32_t FIX_TOWERLEVEL_ITEMH = 50;
  static constexpr std::int32_t FIX_TOWERLEVEL_GIFTITEMH = 120;
  static constexpr const char* PATH_PLIST_GAMEICON = "Common/Texture/gameicon";
  static constexpr const char* PATH_PLIST_SHOPICON = "Games/LuShop/Texture/shop";
  static constexpr const char* DEFAULT_HEADIMG = "defaulthead";
  static constexpr const char* AUDIO_DEFAULT_HEADIMG = "audio_defaulthead";
  static inline bool TRELK_LOADING = false;  // the host's loading screen is up

  // Local-store keys.
  static constexpr const char* LOCAL_MACID_KEY = "game_local_macid";
  static constexpr const char* LOCAL_VERSION_KEY = "game_local_version";
  static constexpr const char* LOCAL_UPDATEURL_KEY = "game_local_updateurl";
  static constexpr const char* LOCAL_SUBGAME_VERSION = "game_local_subgame_version";
  static constexpr const char* LOCAL_LUDOGAME_SAVE = "game_local_ludogame_save";
  static constexpr const char* AUTOFULLSCREEN = "game_auto_fullscreen";
  static constexpr const char* GAME_AGREEMENT_FLAG = "game_agreement_flag";
  static constexpr const char* AUTOLOGIN_TYPENAME = "game_autologin_type";
  static constexpr const char* AUTOLOGIN_TELNUM = "game_autologin_telnum";
  static constexpr const char* LOCAL_TOKEN = "userToken";  // stored as "userToken_" + open id
  static constexpr const char* LOCAL_OPENID = "userOpenid";
  static constexpr const char* LOCAL_TOKENTIME = "timeToken";
  static constexpr const char* LOCAL_WXCODE = "userWxCode";
  static constexpr const char* LOCAL_FIRSTSIGIN = "firstlogin";
  static constexpr const char* LOCAL_TIME_ENTERGAME = "entergame_time";
  static constexpr const char* LOCAL_TEST_ROOMID = "roomid_test";
  static constexpr const char* LOCAL_TRELK_URLCODE = "game_trelk_urlcode";
  static constexpr const char* LOCAL_TRELK_COUNTRYCODE = "game_trelk_countrycode";
  static constexpr const char* LOCAL_TRELK_CODE = "game_trelk_code";
  static constexpr const char* LOCAL_TRELK_EXPIRESTIME = "expires_in";
  static constexpr const char* LOCAL_TRELK_ENV = "game_trelk_env";
  static constexpr const char* LOCAL_TRELK_GAMEMODE = "game_trelk_mode";
  static constexpr const char* LOCAL_TRELK_INFOS = "game_trelk_infos";
  static constexpr const char* LOCAL_TRELK_APPVER = "game_trelk_appver";
  static constexpr const char* LOCAL_TRELK_OS = "game_trelk_os";
  static constexpr const char* LOCAL_TRELK_INVITE_ROOMID = "game_trelk_invite_roomid";
  static constexpr const char* LOCAL_AUDIOPK_ROOMID = "game_audiopk_roomid";
  static constexpr const char* LOGIN_TYPENAME = "login_type";  // a key of the global data table

  // Login types.
  static constexpr std::int32_t LOGIN_GUEST = 0, LOGIN_WX = 1, LOGIN_TEL = 2, LOGIN_MW = 3, LOGIN_TRELK = 4;
  // Prop kinds.
  static constexpr std::int32_t PROP_BASE = 1, PROP_ITEM = 2, PROP_COSTITEM = 3;
  static constexpr std::int32_t PROP_LUITEM = 4;    // host-app item
  static constexpr std::int32_t PROP_LUMOITEM = 5;  // host live-app gift
  static constexpr std::int32_t PROP_CHIPITEM = 6;
  // Buy types.
  static constexpr std::int32_t BUYTYPE_GOLD = 0, BUYTYPE_ROOMCARD = 1, BUYTYPE_GVP = 2, BUYTYPE_MVP = 3;
  static constexpr std::int32_t SEX_MAN = 1, SEX_WOMAN = 2;
  static constexpr std::int32_t KEYBOARD_TYPE_NUM = 1, KEYBOARD_TYPE_ABC = 2;
  static constexpr std::int32_t INPUT_TYPE_TEL = 1, INPUT_TYPE_PASS = 2, INPUT_TYPE_SMSCODE = 3, INPUT_TYPE_OTHER = 4;

  // Input prompts.
  static constexpr const char* INPUT_STR_TEL = "请输入手机号";
  static constexpr const char* INPUT_STR_PASS = "请输入密码";
  static constexpr const char* INPUT_STR_PASSQR = "请确认密码";
  static constexpr const char* INPUT_STR_SMSCODE = "请输入验证码";
  static constexpr const char* INPUT_STR_GETCODE = "获取验证码";
  static constexpr const char* INPUT_STR_INVITE = "请输入邀请码";
  static constexpr const char* INPUT_STR_RECORD = "请输入录像码";

  // Tables shared by all instances.
  static inline const std::vector<std::string> ATT_NAMES{"", "gold", "roomcard", "exp", "battleexp"};
  static inline const std::vector<std::string> ATT_NAMECN{"", "dating_pub_tip_67", "dating_pub_tip_68",
                                                          "dating_pub_tip_69", "dating_pub_tip_70"};
  static inline const std::vector<std::string> ATT_DETAIL{"", "dating_liveshow_9", "dating_liveshow_10",
                                                          "dating_liveshow_11", "dating_liveshow_12"};
  static inline const JsonValue APK_VERS = JsonValue::uninitialised();
  // Players per game mode (index = game mode - 1).
  static inline const std::vector<std::int32_t> GAME_PLAYERN{2, 4};
  // Entry-cost choices (row = game type - 1).
  static inline const std::vector<std::vector<std::int32_t>> GAME_PRICES{{500, 5000}, {500, 5000}, {500, 5000}};
  // Prize share in percent by finishing place, by player count.
  static inline const std::map<std::int32_t, std::vector<std::int32_t>> GAME_POOLS{{2, {95}}, {4, {65, 30}}};

  // Tables of each instance.
  std::vector<std::int32_t> SCRIPTS;
  std::vector<std::string> NAMES_GAMETYPE{"", "classic", "master", "quick"};
  std::vector<std::string> NAMES_VIPGAMETYPE{"", "vipClassic", "vipMaster", "vipQuick"};
  std::vector<std::string> NAMES_FRIENDGAMETYPE{"", "", "", "", "privateClassic", "privateMaster", "privateQuick"};
  std::vector<std::string> NAMES_TOWERGAMETYPE{"", "", "", "", "privateClassic", "privateMaster", "privateQuick"};
  std::vector<std::string> NAMES_GAMEPLAYERN{"", "", "two", "three", "four"};
  std::vector<std::string> NAMES_GAMEPROP{"unuse", "use"};
  std::vector<std::vector<std::int32_t>> VIPROOM_PRICES{{5000, 50000, 200000, 1000000, 2000000},
                                                        {5000, 50000, 200000, 1000000, 2000000},
                                                        {5000, 50000, 200000, 1000000, 2000000}};
  std::vector<std::int32_t> GAME_SINGLE_PLAYERN{2, 3, 4};

  // App keys.
  struct GIDS {
    static constexpr const char* store = "store";
    static constexpr const char* events = "events";
    static constexpr const char* audiopk = "audiopk";
    static constexpr const char* audiomain = "audiomain";
    // The same text for one of the four keys (case-sensitive), nothing for any other.
    static std::optional<std::string_view> get(std::string_view key);
  };

  struct ATT_NAMESKV {
    static constexpr std::int32_t gold = 1, roomcard = 2, exp = 3, battleexp = 4;
  };

  // Names of local notices on the director's event table.
  struct EVENTS {
    static constexpr const char* NOTIFY_REF_USERINFO = "refUserInfo";
    static constexpr const char* NOTIFY_FULLSCREEN = "fullscreenchange";
    static constexpr const char* NOTIFY_REF_NEWGUIDE = "notify_event_ref_newguide";
    static constexpr const char* NOTIFY_DISMISS_REF = "notify_event_dismiss_ref";
    static constexpr const char* NOTIFY_PHONE_LOGIN = "notify_event_phone_login";
    static constexpr const char* NOTIFY_PHONE_WANG = "notify_event_phone_wang";
    static constexpr const char* NOTIFY_PHONE_REG = "notify_event_phone_reg";
    static constexpr const char* NOTIFY_REF_RANK = "notify_event_ref_rank";
    static constexpr const char* NOTIFY_DEL_TOKEN = "notify_event_del_token";
    static constexpr const char* NOTIFY_REF_STORE = "notify_event_ref_store";
    static constexpr const char* NOTIFY_SHOW_KEYBOARD = "notify_event_show_keyboard";
    static constexpr const char* NOTIFY_SCREENPWD_SHOW = "notify_screenpwd_show";
    static constexpr const char* NOTIFY_UPDATEDL_SHOW = "notify_updatedl_show";
    static constexpr const char* NOTIFY_AD = "notify_event_main_ad";
    static constexpr const char* NOTIFY_UPDATE_PLAYERINFO = "notify_update_playerinfo";
    static constexpr const char* NOTIFY_WINDOW_CLOSE = "notify_window_close";
    static constexpr const char* NOTIFY_UPDATE_GAMEICON = "notify_update_gameicon";
    static constexpr const char* NOTIFY_UPDATE_SHOPICON = "notify_update_shopicon";
    static constexpr const char* NOTIFY_UPDATE_PROFILEICON = "notify_update_profileicon";
    static constexpr const char* NOTIFY_CLEAR_ICONSTATE = "notify_clear_iconstate";
  };

  // Names of host notices.
  struct SDK_EVENTS {
    static constexpr const char* SDK_BALANCECHANGE = "onBalanceChange";
    static constexpr const char* SDK_GAMEMICSTATUS = "onGameMicStatus";
    static constexpr const char* SDK_GAMECHAT = "onGameChat";
    static constexpr const char* SDK_MATCHPROGRESS = "onMatchProgress";
    static constexpr const char* SDK_WEBVIEWCLOSE = "onWebviewClose";
    static constexpr const char* SDK_GAMEINVITE = "onGameInvite";
    static constexpr const char* SDK_UNREADBADGE = "onUnReadBadge";
    static constexpr const char* SDK_SHOWMESSAGE = "onShowMessage";
  };

  // Server error codes.
  struct ERROR_CODE {
    static constexpr std::int32_t GAMEBACK_ROOMID_NULL = 19, EXP_FULL = 1007, AUDIO_SEAT_EXIT = 1008;
  };

  struct VS_MODE {
    static constexpr std::int32_t FRIEND = 1, SINGLE = 2;
  };
  struct GAME_TYPES {
    static constexpr std::int32_t NORMAL = 1, DASHI = 2, QUCIK = 3;
  };
  struct PLAYER_MODE {
    static constexpr std::int32_t PLAYER2 = 2, PLAYER3 = 3, PLAYER4 = 4;
  };
  struct GUIDE_TYPES {
    static constexpr std::int32_t TXT = 1, POINTER = 2, BLEND = 3;
  };
  struct GUIDE_HANDDIR {
    static constexpr std::int32_t UP = 0, DOWN = 1;
  };
  struct WINS {};
  struct GOPENS {};

  struct SHOP_TYPE {
    static constexpr std::int32_t TYPE_DICE = 1, TYPE_CHESS = 2, TYPE_BOARD = 3, TYPE_CIRCLE = 4, TYPE_CHAT = 5;
  };

  // Host-app task kinds.
  struct LUTASK_TYPE {
    static constexpr std::int32_t watch_live = 1, send_gift_amount = 2, send_gift_diamond = 3,
                                  add_friend_amount = 4, voice_room_time = 5;
  };

  struct KACA {
    static constexpr const char* GAMETASK_GO = "gametaskgo";
    static constexpr const char* GAMETASK_OPEN = "gametaskopen";
    static constexpr const char* LUTASK_GO = "lutaskgo";
    static constexpr const char* LUTASK_OPEN = "lutaskopen";
    static constexpr const char* BOX_OPEN = "boxopen";
    static constexpr const char* USEPROP_OPEN = "usepropopen";
    static constexpr const char* RESULT_ADDFRIEND = "resultaddfriend";
    static constexpr const char* RESULT_PUSHGIFT = "resultpushgift";
  };

  // The app table: app keys, bundles, scenes and host game modes.
  struct GNAMES {
    struct info {
      std::string gamename;    // app key (one of the GIDS texts)
      std::string bdname;      // bundle name, also the class name of the app object
      std::string scname;      // scene name of the app
      std::string cnname;      // display name
      std::string entertype;   // sent with the game sign-in and matched against its answer
      std::int32_t trelkgmode;  // host game-mode number
      std::int32_t autorelease;  // 1: the bundle is released when its scene is left
      std::int32_t inapp;
      // The eight fields under their names, integers as 32-bit integers.
      Hashtable ToTable() const;
    };
    // The entry of "store", "events", "audiopk" or "audiomain" (case-sensitive); nullptr else.
    static const info* get(std::string_view key);
    // The four entries: store, events, audiopk, audiomain.
    static const std::vector<info>& getList();
  };
};

}  // namespace Tessaro::TrevikGame
