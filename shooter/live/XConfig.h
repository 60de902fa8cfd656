#pragma once
// What the live-room code shares: the endpoints chosen by the room model's environment, the
// port, the event-name and key constants, the request-id counter and the display shortening of
// texts. Main thread only.
//
// The host names are settings (Endpoints) with placeholder defaults. TREVIK_LIVEROOM_SOCKET
// ("host:port") and TREVIK_LIVEROOM_HTTP (a base URL) point both environments elsewhere, which
// is how tests and the demo reach a loopback server.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Texture2D;
namespace ui {
class TextField;
}
}  // namespace engine

namespace XGame {

struct XConfig {
  struct Endpoints {
    std::string productionHttp = "https://liveroom.korvant.invalid";
    std::string testHttp = "http://liveroom-test.korvant.invalid:9500";
    std::string productionGameHost = "game.korvant.invalid";
    std::string testGameHost = "game-test.korvant.invalid";
    std::int32_t gamePort = 9501;
  };
  static Endpoints& Settings();

  // 0 until the first request id is drawn (XSocketCmd::AutoID); lives for the process.
  static inline std::int32_t SocketID = 0;

  // Read at each use: the room model's Env 1 selects production, any other value test.
  static std::string HostURL();
  static std::string GameHost();
  static std::int32_t GamePort();

  // `str` cut to its first `len` characters followed by "..." (a text of exactly `len`
  // characters gets the "..." too); shorter texts stay, "" stays, `len` 0 or less gives "...".
  static std::string SubString(const std::string& str, int len);

  // The field's width units kept free for the "..." of a cut text.
  static constexpr float kEllipsisReserve = 33.0f;
  // Shows `content` in the field; a text at least `width` wide is cut after the first
  // character at which the single characters' widths summed from the start come within
  // kEllipsisReserve of `width` (the first character when none does), and "..." follows.
  static void SetGTextFiled_Ellipsis(engine::ui::TextField* gt, const std::string& content, float width);
  // A new texture of the given size, each pixel sampled bilinearly from the source at
  // (x / width, y / height); none, with an error line, without a source or below 1 x 1.
  static std::shared_ptr<engine::Texture2D> ScaleTexture(const std::shared_ptr<engine::Texture2D>& texture,
                                                         int width, int height);

  struct Http {
    static constexpr const char* SignGuest = "/user/sign/guest.json";
    static constexpr const char* SignVerifyOpenId = "/user/sign/verifyopenid.json";
    static constexpr const char* AudiopkCreate = "/api/game/audiopk/create_debug";
  };
  struct Prefs {
    static constexpr const char* Token = "Korvant-Token";
    static constexpr const char* UserId = "Korvant-UserId";
    static constexpr const char* OpenID = "Korvant-OpenId";
  };
  // Request event names.
  struct Socket {
    static constexpr const char* Ping = "ping";
    static constexpr const char* LobbySignin = "lobby.signin";
    static constexpr const char* GameSignin = "signin";
    static constexpr const char* Quit = "quit";
    static constexpr const char* WatchJoin = "pkgame.watchjoin";
    static constexpr const char* Back = "pkgame.back";
    static constexpr const char* WatchQuit = "pkgame.watchquit";
    static constexpr const char* GameStart = "pkgame.start";
    static constexpr const char* GameQuit = "pkgame.quit";
    static constexpr const char* CastBarrage = "pkgame.castbarrage";
    static constexpr const char* UseFreeItems = "pkgame.useFreeItem";
    static constexpr const char* UseItems = "pkgame.useitems";
    static constexpr const char* GenMonster = "pkgame.genmonster";
    static constexpr const char* GiveHelp = "pkgame.givehelp";
    static constexpr const char* Shoot = "pkgame.shoot";
    static constexpr const char* SyncInfo = "pkgame.syncinfo";
    static constexpr const char* Query = "q";
    static constexpr const char* Sync = "fs";
    static constexpr const char* Upload = "f";
    static constexpr const char* GetHelp = "pkgame.gethelp";
    static constexpr const char* Check = "pkgame.check";
    static constexpr const char* Ready = "pkgame.ready";
    static constexpr const char* FrameSync = "f";
    static constexpr const char* PlayersInfo = "pkgame.playersInfo";
    static constexpr const char* ChangeRule = "pkgame.changerule";
    static constexpr const char* GameKaca = "kaca";
    static constexpr const char* Notice = "notice";
  };
  // Notice event names.
  struct Notify {
    static constexpr const char* GetHelp = "pkgame.gethelp";
    static constexpr const char* Online = "pkgame.online";
    static constexpr const char* Offline = "pkgame.offline";
    static constexpr const char* Destroy = "pkgame.destroydesk";
    static constexpr const char* Revive = "pkgame.revive";
    static constexpr const char* SendGift = "sendgift";
    static constexpr const char* Result = "pkgame.result";
    static constexpr const char* Board = "board";
    static constexpr const char* StartGame = "pkgame.startgame";
    static constexpr const char* ChangeRule = "pkgame.changerule";
    static constexpr const char* FrameSync = "f";
    static constexpr const char* WatchQuit = "pkgame.watchquit";
    static constexpr const char* Barrage = "barrage";
    static constexpr const char* Tips = "tips";
    static constexpr const char* UpdateUserData = "cast.user.update";
  };
};

}  // namespace XGame
