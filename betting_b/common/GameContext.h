#pragma once
// What a family-B game holds once per process: its profile, its timer, its socket facade and
// route services, its event catalogue, environment, locale, logger, UI layers, toasts and random numbers, and
// the two hooks the game fills in (its data model and its error reporter). The frame classes are plain classes that take the context; each game reaches
// its own through its tag.
//
//   betting_b::GameContext& ctx = betting_b::ContextOf<betting_b::GreedyGame>();
//   ctx.setDataModel(&Data::Ins());
//   ctx.socket().connect("wss://gate.example.com/greedy-gate-1", [] { ... });
//
// A context lives for the whole process, so its state carries over from one launch of the
// game to the next; a test that needs a fresh process uses a game tag of its own. Main
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameProfile.h"
#include "betting_b/common/PomeloClient.h"
#include "betting_b/common/Timer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace betting_b {

class Socket;
class ServiceRegistry;
class GameEvents;
struct QEGame;
class LocaleModel;
class Logger;
class UILayer;
struct ToastPool;
class GameCenterWrapper;
class SdkManager;
class LoginService;
class Error;
class ResourceManager;
class Heartbeat;
struct GameHooks;

// What a game keeps of its launches for the whole process (Game.h).
struct GameCounters {
  std::int32_t game_counter_start = 0;
  std::int32_t game_counter_release = 0;
  std::int32_t game_counter_destory = 0;
  std::string resVersion;  // the text of "version.txt" (the games that keep it)
};

// The game's data model, as the transport delivers to it.
class DataModel {
 public:
  virtual ~DataModel() = default;
  // Applies a reply or push of `route`; does nothing when `error` is not null.
  virtual void handle(const DynValue& error, const DynValue& data, const std::string& route) = 0;
  // Applies the "user" record of a reply or push.
  virtual void updateUserProfile(const DynValue& user) = 0;
  // The player's id: text, or null while the game does not know it.
  virtual DynValue uid() const = 0;
  // The login sets the player's id in the carnival edition (from the host's configuration).
  virtual void setUid(const std::string& uid) = 0;

  // The login fields: the user token, the host's login code and the connector address
  // ("//host:port/path", set from the gate answer's "host" while the model handles it).
  std::string userToken;
  std::string code;
  std::string host;
};

// The game's error table, as the transport reports to it.
class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  // Shows the dialog of `code` and says so; false when the table has none for it.
  virtual bool notify(std::int32_t code) = 0;
};

class GameContext {
 public:
  using ClientFactory = std::function<std::unique_ptr<PomeloClient>()>;

  GameContext(const GameProfile& profile, TimerState& timer, ClientFactory makeClient);
  ~GameContext();
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  const GameProfile& profile() const { return profile_; }
  TimerState& timer() const { return timer_; }

  // The game's tag in front of its log lines: "[qel.greedy] ".
  std::string tag() const;
  // Writes the game's tag and `text` as one line to the engine log, at the information level
  // unless told otherwise.
  void log(std::string_view text, engine::LogType type = engine::LogType::Log) const;

  // The socket facade, with the game's only Pomelo client, made on first use.
  Socket& socket();
  // The registry of route services.
  ServiceRegistry& services();
  // The game event catalogue (GameEvent.h), the environment (QEGame.h, with the servers of
  // ServerSettings::Current), the locale and texts (LocaleModel.h) and the levelled logger
  // (GameUtil.h); each made on first use and never made again.
  GameEvents& events();
  QEGame& qeGame();
  LocaleModel& locale();
  Logger& logger();
  // The UI layers (UILayer.h, `UILayer.Ins`) and the toasts (Toaster.h); made on first use.
  UILayer& uiLayer();
  ToastPool& toasts();
  // The host bridge (HostBridge.h): the callback table and the entry point; made on first use.
  GameCenterWrapper& gameCenter();
  SdkManager& sdk();
  // The login service (LoginService.h) and the error table (ErrorTable.h), made on first use.
  // The game installs the table as its error reporter (setErrorReporter(&errorTable())).
  LoginService& loginService();
  Error& errorTable();
  // The game component's counters, the resource manager (ResourceManager.h), the horse
  // race's scheduler (Heartbeat.h) and what the game's own code adds to the game component
  // (Game.h); made on first use.
  GameCounters& counters() { return counters_; }
  ResourceManager& resources();
  Heartbeat& heartbeat();
  GameHooks& hooks();

  // The game's random numbers: an engine Random of its own (Range(a, b): an int from a up to,
  // not including, b; a float from a to b, both included). Seeded when the context is made
  // from the engine's shared random source; a test seeds it with `seedRandom` to replay a
  // sequence.
  engine::Random& random() { return random_; }
  void seedRandom(std::uint64_t seed);
  std::uint64_t randomSeed() const { return randomSeed_; }

  // The hooks. A model or reporter set here must stay until it is replaced; null restores
  // the stand-ins (a model that handles nothing and knows no player, a table that shows no
  // dialog).
  DataModel& dataModel() const { return *dataModel_; }
  void setDataModel(DataModel* model);
  ErrorReporter& errors() const { return *errors_; }
  void setErrorReporter(ErrorReporter* reporter);

 private:
  const GameProfile& profile_;
  TimerState& timer_;
  ClientFactory makeClient_;
  DataModel* dataModel_;
  ErrorReporter* errors_;
  std::unique_ptr<Socket> socket_;
  std::unique_ptr<ServiceRegistry> services_;
  std::unique_ptr<GameEvents> events_;
  std::unique_ptr<QEGame> qeGame_;
  std::unique_ptr<LocaleModel> locale_;
  std::unique_ptr<Logger> logger_;
  std::unique_ptr<UILayer> uiLayer_;
  std::unique_ptr<ToastPool> toasts_;
  std::unique_ptr<GameCenterWrapper> gameCenter_;
  std::unique_ptr<SdkManager> sdk_;
  std::unique_ptr<LoginService> loginService_;
  std::unique_ptr<Error> errorTable_;
  GameCounters counters_;
  std::unique_ptr<ResourceManager> resources_;
  std::unique_ptr<Heartbeat> heartbeat_;
  std::unique_ptr<GameHooks> hooks_;
  std::uint64_t randomSeed_;
  engine::Random random_;
};

// The Pomelo client of the game `Game`: the WebSocket one, unless the tag brings its own
// (`static std::unique_ptr<PomeloClient> MakeClient()`: a test's in-process link).
template <class Game>
std::unique_ptr<PomeloClient> MakeClientOf() {
  if constexpr (requires { Game::MakeClient(); }) {
    return Game::MakeClient();
  } else {
    return std::make_unique<PomeloClientWebSocket<Game>>();
  }
}

// The context of the game `Game` (a tag of GameProfile.h, or a test's own).
template <class Game>
GameContext& ContextOf() {
  // Made once and never destroyed: process-wide state may be in use until the process ends,
  // and the network layer that its sockets live on goes before static objects made earlier.
  static GameContext& context =
      *std::make_unique<GameContext>(Game::profile, Timer<Game>::state(), [] { return MakeClientOf<Game>(); }).release();
  return context;
}

}  // namespace betting_b
