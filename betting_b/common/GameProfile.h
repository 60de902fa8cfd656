#pragma once
// What differs between the family-B games' copies of the shared frame. Each game is a tag type
// with a `profile`; the frame's class templates take the tag, so every game gets its own
// class-wide state (timer handles, live timer, the context of GameContext.h) as its own copy
// would.

#include <cstdint>
#include <initializer_list>

namespace betting_b {

// How the timer contains a callback that throws.
enum class TimerFailures {
  Contained,   // a failing timeout is written to the error log, a failing interval ignored;
               // the pass goes on
  Propagated,  // the failure leaves the frame update; what is still due runs next frame
};

// The signals of the game event catalogues, in the one order in which every game declares
// those it has (GameEvent.h).
enum class GameEventId : std::uint8_t {
  COMPLETE_WHEEL_REWARD,
  SHOW_RECHARGE,
  HIDE_LOADING,
  SHOW_LOADING,
  TEST_RELEASE_GAME,
  UPDATE_RANK,
  SCREENSIZE_CHANGE,
  UPDATE_HUD_DIAMOND,
  UPDATE_COLLECT,
  COLLECT_EFFECT,
  SHOW_COLLECT_EFFECT_END,
  SHOW_MONSTER_END,
  MULTI_RATE_STOP,
};
inline constexpr int kGameEventCount = 13;

constexpr std::uint32_t GameEventBits(std::initializer_list<GameEventId> ids) {
  std::uint32_t bits = 0;
  for (GameEventId id : ids) bits |= 1u << static_cast<unsigned>(id);
  return bits;
}

// What the game's servers are (QEGame.h).
enum class ServerKind {
  PomeloGate,  // "BASE_URL" is the gate, scheme-relative; the lobby address is the test server's
  HttpApi,     // "BASE_URL" is the base of an HTTPS API; the lobby is on the environment's server
};

// What differs in the game component, its init steps, resource and sound managers (Game.h).
struct StartupProfile {
  const char* codeVersion = "";
  const char* assetPrefix = "";            // before "version.txt", "ui/", "lang/" and "music/"
  const char* textsKey = "lang/translate.";  // texts table: prefix, this, locale, ".json"
  const char* locatorText = "";            // the content locator the tear-down removes
  const char* locatorLogTag = "horse";     // "[<tag>,game,LocatorId] : "
  bool packageAfterLastSlash = false;      // package names from the part after the last "/"
  bool preloadSpine = true;                // the assets of the label "spine-ui" come first
  bool addressablesFirst = false;          // the swf asset manager starts before the packages
  bool listenerVolume = true;              // listener volume 0.4 while the game runs
  int frameRate = 0;                       // target frame rate set at start-up (0: left alone)
  bool openWalletFirst = false;            // "openWallet" {"type": 4} before "clearScreen"
  bool storesResVersion = false;           // keeps the text of "version.txt" (resVersion)
  bool followsResize = true;               // follows the stage's resizes
  bool playsMusic = true;                  // music "01" when the main view shows
  bool placesActualSize = false;           // sets the UI layer's actual size to the main view's
  bool logsAddresses = false;              // "address : " before each package asset load
  bool textsEachCall = false;              // the texts callback acts on every call
  bool fullTeardown = true;                // tear-down disconnects, cleans modules, resets volume
  bool heartbeat = false;                  // the game's own scheduler (Heartbeat.h)
  bool clearsShowLoading = true;           // the tear-down empties SHOW_LOADING
  bool terseLoadErrors = false;            // a failing load logs "[SequenceInit]:" and the message
                                           // (a failing start is not logged)
};

// The sprite-sheet animations of H and P (Swf.h, the asset preloader).
struct SwfProfile {
  bool fractionalTime = false;       // milliseconds unrounded, the frame period 1000 / fps in floating point
  bool tickerIgnoresRepeat = false;  // the ticker keeps one of equal callbacks and empties its list when destroyed
  bool checksJsonFirst = false;      // the swf cache checks the sheet description before registering the sheet
  bool logsPreloadKeys = true;       // the preloader logs "key:" + name for each member
  bool tweenMovesY = false;          // a tween chain's move step also moves "y"
};

struct GameProfile {
  const char* name;              // the game's namespace, as in its log tag
  TimerFailures timerFailures;
  bool traceOutgoing;            // the Pomelo client writes a "test:" line per data message
  bool heartbeatReconnect;       // the socket facade answers a heartbeat time-out by
                                 // reconnecting (else the Pomelo client is left to it)
  std::uint32_t gameEvents = 0;  // the members of its event catalogue (GameEventBits)
  ServerKind server = ServerKind::PomeloGate;
  const char* testServerPath = "";        // path of "BASE_URL" on the test server ("dev", "alpha")
  const char* productionServerPath = "";  // and on the production server ("prod")
  bool textLiveModelType = false;         // `LiveModelType` is text, none at first (else 0)
  bool hasScreenType = false;             // the carnival edition's screen layout
  const char* uiPackage = "Greedy";       // the UI package of the frame's pop-ups
  bool methodCallbackNames = false;       // host callback names carry the method ("getCode_Callback_3")
  bool hostAnswersAtOnce = false;         // host answers reach their handler inside the bridge's
                                          // callback (else at the next timer update)
  bool loginWithHostConfigs = false;      // signs in with the host configuration's user id and
                                          // token (else with the host's login code)
  bool loginShowsLoading = true;          // the login shows the loading overlay and logs the gate
  const char* refreshKey = "greedy_refresh_game";  // text of the dialogs of codes 1, 400003, 400004
  bool clientNotEnoughMoney = true;       // the error table has code -2002
  bool internalErrorReenters = false;     // confirming code 500 enters the game again
  StartupProfile startup = {};
  SwfProfile swf = {};
};

struct GreedyGame {
  static constexpr GameProfile profile{
      "qel.greedy", TimerFailures::Contained, false, true,
      GameEventBits({GameEventId::COMPLETE_WHEEL_REWARD, GameEventId::SHOW_RECHARGE, GameEventId::HIDE_LOADING,
                     GameEventId::SHOW_LOADING, GameEventId::TEST_RELEASE_GAME, GameEventId::SCREENSIZE_CHANGE}),
      ServerKind::PomeloGate, "/greedy-gate-1", "/greedy-gate-1", false, false, "Greedy", false, false, false, true,
      "greedy_refresh_game", true, true,
      {.codeVersion = "1.0.8", .locatorText = "qel_greedy"}};
};
struct CarnivalGame {
  static constexpr GameProfile profile{
      "lu.casino.greedy", TimerFailures::Contained, false, false,
      GameEventBits({GameEventId::COMPLETE_WHEEL_REWARD, GameEventId::SHOW_RECHARGE, GameEventId::HIDE_LOADING,
                     GameEventId::SHOW_LOADING, GameEventId::TEST_RELEASE_GAME, GameEventId::UPDATE_RANK,
                     GameEventId::SCREENSIZE_CHANGE}),
      ServerKind::PomeloGate, "/lu-casino-greedy-gate-1", "/lu-casino-greedy-gate-1", false, true, "Greedy", true, true, true, true,
      "carnival_refresh_game", true, false,
      {.codeVersion = "0.0.9", .assetPrefix = "Assets/resources_moved/", .locatorText = "qel_casino_greedy",
       .packageAfterLastSlash = true}};
};
struct HorseGame {
  static constexpr GameProfile profile{
      "qel.horse", TimerFailures::Contained, true, false,
      GameEventBits({GameEventId::SHOW_RECHARGE, GameEventId::HIDE_LOADING, GameEventId::SHOW_LOADING,
                     GameEventId::TEST_RELEASE_GAME, GameEventId::SCREENSIZE_CHANGE}),
      ServerKind::PomeloGate, "/horse-race-silver-coin-gate-2", "/silver-horse-gate-1", false, false, "wheel", false, false, false, false,
      "horse_refresh_game", false, false,
      {.codeVersion = "1.1.10", .locatorText = "qel_horse", .preloadSpine = false, .addressablesFirst = true,
       .storesResVersion = true, .playsMusic = false, .textsEachCall = true, .heartbeat = true,
       .clearsShowLoading = false, .terseLoadErrors = true}};
};
struct PhoenixGame {
  static constexpr GameProfile profile{
      "qel.phoenix", TimerFailures::Propagated, false, false,
      GameEventBits({GameEventId::COMPLETE_WHEEL_REWARD, GameEventId::SHOW_RECHARGE, GameEventId::HIDE_LOADING,
                     GameEventId::SHOW_LOADING, GameEventId::TEST_RELEASE_GAME, GameEventId::UPDATE_HUD_DIAMOND,
                     GameEventId::UPDATE_COLLECT, GameEventId::COLLECT_EFFECT, GameEventId::SHOW_COLLECT_EFFECT_END,
                     GameEventId::SHOW_MONSTER_END, GameEventId::MULTI_RATE_STOP}),
      ServerKind::HttpApi, "/lu_silver_phoenix_api/", "/lu_silver_phoenix_api/", true, false, "Phoenix", false, false, false, true,
      "phoenix_refresh_game", true, false,
      {.codeVersion = "0.0.6", .textsKey = "lang/translation.", .locatorText = "qel_phoenix",
       .locatorLogTag = "phoenix", .addressablesFirst = true, .listenerVolume = false, .frameRate = 30,
       .openWalletFirst = true, .storesResVersion = true, .followsResize = false, .placesActualSize = true,
       .logsAddresses = true, .fullTeardown = false},
      {.fractionalTime = true, .tickerIgnoresRepeat = true, .checksJsonFirst = true, .logsPreloadKeys = false,
       .tweenMovesY = true}};
};

}  // namespace betting_b
