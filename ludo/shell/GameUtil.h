#pragma once
// The game-level helpers of Ludo: switching between the game's apps (lobby, match, shop,
// events), lookups in the app table, avatar, item and nick-frame pictures, toggle groups, VIP
// time, version checks, host reports about rooms and the text keys of game types. No state of
// its own.
//
//   GameUtil::swithUI("audiomain", {}, true, false);   // the voice-room lobby
//   GameUtil::DrawHead(image, player.avatar, [](engine::GameObject* shown) { ... });
//   GameUtil::getToggerCheck(group);                   // 3 when "toggle3" is on
//
// Pictures that fail to load are logged and leave the image as it was; an image destroyed
// meanwhile is left alone. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class GameUtil {
 public:
  using ImageRef = engine::Ref<engine::CanvasImage>;
  using DrawCallback = std::function<void(engine::GameObject* shown)>;

  // The login flow's entry points that an app switch and the return to the login reach: a new
  // login check (no callbacks), and the notice that login has finished. The login flow
  // installs them.
  struct LoginFlow {
    std::function<void()> checkLogin;
    std::function<void()> checkLoginFinish;
  };
  static inline LoginFlow loginFlow;

  // The seats of a board: a players list from the server holds at most this many entries.
  static constexpr std::size_t kSeats = GameDef::PLAYER_MODE::PLAYER4;
  // `players` kept to the board's seats: the list itself when it is no longer (or no list), a
  // copy of its first kSeats entries otherwise (the cut logged once, naming `list`).
  static JsonValue seatPlayers(const JsonValue& players, const std::string& list);

  // App switching and table lookups.
  static void swithUI(const std::string& gameid, const JsonValue& uidata = {}, bool netcache = false,
                      bool clearplaying = false);
  static const GameDef::GNAMES::info* getGameInfosByScene(const std::string& scname);
  static const GameDef::GNAMES::info* getGameInfosByTrelkgmode(std::int32_t mode);
  static bool isAudioPKGame();
  static void changeToLogin();

  // Pictures.
  static void DrawHead(const ImageRef& image, const std::string& url, DrawCallback callback = nullptr,
                       bool packable = false);
  static std::string getNewRemoteUrl(const std::string& url);
  static void DrawNickFrame(const std::optional<std::string>& nickFrameUrl, const engine::Ref<engine::GameObject>& nodNickFrame);
  static void DrawItem(const ImageRef& image, const JsonValue& data, DrawCallback callback = nullptr);
  static void checkItemDetail(const JsonValue& data);

  // Toggle groups: the toggles below the group's object.
  static std::int32_t getToggerCheck(const engine::Ref<engine::CanvasToggleGroup>& group);
  static bool setToggerCheck(const engine::Ref<engine::CanvasToggleGroup>& group, std::int32_t idx,
                             const std::optional<std::string>& pre = std::nullopt);
  static bool setToggerCheckByName(const engine::Ref<engine::CanvasToggleGroup>& group,
                                   const std::optional<std::string>& pre = std::nullopt);

  // Time, rewards, text keys (the keys take only their listed ranges: std::out_of_range else).
  static std::int32_t surplusVipTime();
  static bool isGVP(std::int32_t gvptime);
  static bool isRewardOk(const JsonValue& reward);
  static std::string getLangIdByGameType(std::int32_t gametype);
  static std::string getLangIdByGameProp(std::int32_t gameprop);
  static std::string getLangIdByGameReroll(std::int32_t reroll);

  // Versions and host reports.
  static bool isNewVersion(const JsonValue& ver, std::function<void()> callback);
  static bool isNeedVersion(const JsonValue& ver, std::function<void()> callback = nullptr);
  static void reportGameInvite(const std::string& roomId, const std::string& inviteOpenId, std::int32_t roomType);
  static void reportChangeGameRoom(const std::string& gameid, const JsonValue& gameplay = {});

  // The shop icon name of a product id ("" for an unknown first digit).
  static std::string ShopIconName(const std::string& productId);
};

}  // namespace Tessaro::TrevikGame
