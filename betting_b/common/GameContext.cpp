#include "betting_b/common/GameContext.h"

#include "betting_b/common/Game.h"
#include "betting_b/common/GameEvent.h"
#include "betting_b/common/Heartbeat.h"
#include "betting_b/common/ResourceManager.h"
#include "betting_b/common/GameUtil.h"
#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/HostBridge.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Toaster.h"
#include "betting_b/common/UILayer.h"

namespace betting_b {
namespace {

// Until a game fills the hooks: a model that handles nothing and knows no player, and a
// table that shows no dialog.
class NoDataModel final : public DataModel {
 public:
  void handle(const DynValue&, const DynValue&, const std::string&) override {}
  void updateUserProfile(const DynValue&) override {}
  DynValue uid() const override { return uid_; }
  void setUid(const std::string& uid) override { uid_ = DynValue(uid); }

 private:
  DynValue uid_;
};

class NoErrorTable final : public ErrorReporter {
 public:
  bool notify(std::int32_t) override { return false; }
};

// A seed drawn from the engine's shared random source.
std::uint64_t FreshSeed() {
  engine::Random& shared = engine::Random::Shared();
  // The first draw is widened to 64 bits before the shift and stored in its own statement, which
  // fixes which draw becomes the upper half. Draws of 1 and then 2 give 1 * 2^32 + 2 = 4294967298.
  const std::uint64_t high = shared.NextUInt();
  return high << 32 | shared.NextUInt();
}

NoDataModel g_noDataModel;
NoErrorTable g_noErrorTable;

}  // namespace

// The profile and timer are kept by reference and must outlive the context. The factory is only
// stored here; socket() calls it. random_ is seeded from randomSeed_, which works because the
// header declares randomSeed_ first.
GameContext::GameContext(const GameProfile& profile, TimerState& timer, ClientFactory makeClient)
    : profile_(profile),
      timer_(timer),
      makeClient_(std::move(makeClient)),
      dataModel_(&g_noDataModel),
      errors_(&g_noErrorTable),
      randomSeed_(FreshSeed()),
      random_(randomSeed_) {}

// Defined here because the header only forward-declares the owned types, and unique_ptr needs them
// complete to delete them.
GameContext::~GameContext() = default;

std::string GameContext::tag() const { return std::string("[") + profile_.name + "] "; }

void GameContext::log(std::string_view text, engine::LogType type) const {
  std::string line = tag();
  line += text;
  engine::Log::Write(type, line);
}

Socket& GameContext::socket() {
  // The pointer is set only after the constructor returns, so a part must not ask for itself
  // through the context while it is being built. If making it throws, the pointer stays empty and
  // the next call tries again.
  if (!socket_) socket_ = std::make_unique<Socket>(*this, makeClient_());
  return *socket_;
}

ServiceRegistry& GameContext::services() {
  if (!services_) services_ = std::make_unique<ServiceRegistry>(*this);
  return *services_;
}

UILayer& GameContext::uiLayer() {
  if (!uiLayer_) uiLayer_ = std::make_unique<UILayer>(*this);
  return *uiLayer_;
}

GameCenterWrapper& GameContext::gameCenter() {
  if (!gameCenter_) gameCenter_ = std::make_unique<GameCenterWrapper>(*this);
  return *gameCenter_;
}

SdkManager& GameContext::sdk() {
  if (!sdk_) sdk_ = std::make_unique<SdkManager>(*this);
  return *sdk_;
}

LoginService& GameContext::loginService() {
  if (!loginService_) loginService_ = std::make_unique<LoginService>(*this);
  return *loginService_;
}

Error& GameContext::errorTable() {
  if (!errorTable_) errorTable_ = std::make_unique<Error>(*this);
  return *errorTable_;
}

ResourceManager& GameContext::resources() {
  if (!resources_) resources_ = std::make_unique<ResourceManager>(*this);
  return *resources_;
}

Heartbeat& GameContext::heartbeat() {
  if (!heartbeat_) heartbeat_ = std::make_unique<Heartbeat>();
  return *heartbeat_;
}

GameHooks& GameContext::hooks() {
  if (!hooks_) hooks_ = std::make_unique<GameHooks>();
  return *hooks_;
}

ToastPool& GameContext::toasts() {
  if (!toasts_) toasts_ = std::make_unique<ToastPool>();
  return *toasts_;
}

GameEvents& GameContext::events() {
  if (!events_) events_ = std::make_unique<GameEvents>(profile_.gameEvents);
  return *events_;
}

QEGame& GameContext::qeGame() {
  // ServerSettings::Current() is evaluated only by the call that makes the object.
  if (!qeGame_) qeGame_ = std::make_unique<QEGame>(profile_, ServerSettings::Current());
  return *qeGame_;
}

LocaleModel& GameContext::locale() {
  if (!locale_) locale_ = std::make_unique<LocaleModel>(*this);
  return *locale_;
}

Logger& GameContext::logger() {
  if (!logger_) logger_ = std::make_unique<Logger>(*this);
  return *logger_;
}

void GameContext::seedRandom(std::uint64_t seed) {
  // Both are updated together so that randomSeed() reports the seed the current sequence started
  // from.
  randomSeed_ = seed;
  random_.Seed(seed);
}

void GameContext::setDataModel(DataModel* model) { dataModel_ = model ? model : &g_noDataModel; }

void GameContext::setErrorReporter(ErrorReporter* reporter) {
  errors_ = reporter ? reporter : &g_noErrorTable;
}

}  // namespace betting_b
