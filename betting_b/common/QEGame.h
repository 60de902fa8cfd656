#pragma once
// The environment of a family-B game: the build's constants, the viewer's settings the host
// hands over at start-up, the server environment chosen ("dev", "alpha", "prod") and the table
// `ENV_DEFINE` of each environment's servers. One per game, held in its context, so every
// value carries over from one launch to the next unless a start-up sets it again.
//
//   betting_b::QEGame& game = qel::greedy::QEGame();
//   game.env = "alpha";
//   game.ENV = game.ENV_DEFINE.Get("alpha");
//   std::string gate = "wss:" + game.ENV.Get("BASE_URL").AsText();   // "wss://<test host>/greedy-gate-1"
//
// The server host names are deployment settings (ServerSettings): one test host ("dev" and
// "alpha") and one production host ("prod"). TREVIK_FAMB_SERVER_ORIGIN ("https://host[:port]",
// or "http://" with a loopback host: 127.0.0.1, [::1], localhost) points every environment of
// every family-B game at that one origin; a plain origin then makes the Pomelo games use ws
// and the phoenix game http. Anything else is refused with a warning and the defaults stay.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameProfile.h"

namespace betting_b {

struct ServerSettings {
  std::string testHost = "casino-test.lumo.live";
  std::string productionHost = "casino.lumo.live";
  bool plain = false;  // the hosts speak ws and http (a loopback origin only)

  // The defaults with `origin` in place of both hosts when it is an origin that may be taken
  // (see above); empty: the defaults. A refused origin is logged as a warning.
  static ServerSettings FromOrigin(std::string_view origin);
  // FromOrigin of TREVIK_FAMB_SERVER_ORIGIN.
  static ServerSettings FromEnvironment();
  // The settings in force: FromEnvironment, read once per process.
  static const ServerSettings& Current();

  // Whether a scheme-relative address ("//host[:port]/path", as a gate names its connector)
  // is spoken plain: only when these servers are plain and it names a loopback host.
  bool plainFor(std::string_view address) const;
};

// The screen layout of the carnival edition.
enum class ScreenType : std::int32_t { NoUi = -1, HalfScreen = 0, FullScreen = 1 };

// The record form of an environment entry (no operation makes one; the entries of ENV_DEFINE
// are JSON objects with these keys but `PORT`).
struct QEGameEnv {
  std::string RES_URL;
  std::string BASE_URL;
  std::int32_t PORT = 0;
  std::string LOBBY_URL;
  bool REPORT_ERROR = false;
};

// Names of pop-ups; nothing refers to them.
struct PopUpIds {
  static constexpr const char* NOTIFICATION = "notification";
  static constexpr const char* RANKINGPOP = "rankingpop";
  static constexpr const char* HISTORYPOP = "historypop";
  static constexpr const char* BIG_WIN = "big_win";
  static constexpr const char* SUPER_WIN = "super_win";
  static constexpr const char* GAME_UPDATES = "game_updates";
  static constexpr const char* SLOT = "slotrule";
  static constexpr const char* RANKING = "ranking";
  static constexpr const char* FANLI = "fanli";
};

// The table of a game's environments: an object with "dev", "alpha" and "prod" in that
// order, each an object of "BASE_URL", "LOBBY_URL", "REPORT_ERROR" and "RES_URL".
DynValue BuildEnvDefine(const GameProfile& profile, const ServerSettings& servers);

struct QEGame {
  QEGame(const GameProfile& profile, const ServerSettings& servers);

  static constexpr std::int32_t VERSION = 1;
  static constexpr std::int32_t REGION = 2;

  DynValue ENV;  // the current entry of ENV_DEFINE; null until the start-up sets it
  bool isLocalhost = false;
  std::optional<std::string> userId;
  std::optional<std::string> userToken;
  std::optional<std::string> countryCode;
  std::optional<std::string> language;
  bool bgMusicSwitch = true;
  bool dynamicMusicSwitch = true;
  std::optional<std::string> roomId;
  DynValue LiveModelType;  // a 32-bit int, 0 at first; the phoenix game: text, null at first
  std::optional<std::string> env;
  std::optional<ScreenType> screenType;  // the carnival edition only: NoUi at first
  DynValue ENV_DEFINE;
};

}  // namespace betting_b
