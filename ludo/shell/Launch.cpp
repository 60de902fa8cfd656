/*
 * Starts a run and keeps it going. Awake resets the stored state of the last launch, initialises
 * the SDK, installs the lookups the toolkit uses to reach the shell, and then EnterGame hands the
 * two scene objects to the manager. From there Update passes the frame time on, and the manager
 * does its own work from a command queue. A second component passes focus changes to the script of
 * whichever scene is active.
 */
#include "ludo/shell/Launch.h"

#include <chrono>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "ludo/shell/AppFactory.h"
#include "ludo/shell/G.h"
#include "ludo/shell/BundleManager.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/GameCenterWrapper.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

// Most hooks look their target up through current() at call time. They therefore follow a manager
// that is replaced, and get null instead of creating a new one after the run has been released.
void SetShellHooks() {
  cc::ShellHooks::rootNode = []() -> engine::GameObject* {
    Manager* m = Manager::current();
    return m ? m->getRootNode() : nullptr;
  };
  cc::ShellHooks::gameRunning = [] { return GameCenterWrapper::isGameRuning; };
  cc::ShellHooks::appFactory = [](std::string_view name) { return AppFactory::getInstance(name); };
  cc::ShellHooks::bundleOfGame = [](std::string_view game) -> std::string {
    BundleManager* bundles = BundleManager::current();
    const auto* entry = GameDef::GNAMES::get(std::string(game));
    // The bundle name is given out only if the game is listed and the bundle manager also has an
    // app for it. An empty string stands for all the other cases.
    return bundles && entry && bundles->getAppByGameName(std::string(game)) ? entry->bdname : std::string();
  };
  cc::ShellHooks::loadBundleClip = [](const std::string& bundle, const std::string& path,
                                      cc::resources::LoadCallback<engine::AudioClip> done) {
    if (BundleManager* bundles = BundleManager::current()) bundles->loadRes<engine::AudioClip>(bundle, path, std::move(done));
  };
  cc::ShellHooks::appOfBundle = [](const std::string& bundle) -> IApp* {
    BundleManager* bundles = BundleManager::current();
    return bundles ? bundles->getAppByBundleName(bundle) : nullptr;
  };
  cc::ShellHooks::loadBundleText = [](const std::string& bundle, const std::string& path,
                                      std::function<void(bool, std::shared_ptr<const std::string>)> done) {
    BundleManager* bundles = BundleManager::current();
    if (!bundles) {
      // The first argument is the error flag. Calling done here lets the caller finish instead of
      // waiting for a load that never began.
      done(true, nullptr);
      return;
    }
    bundles->loadRes<cc::TextAsset>(bundle, path, [done](bool error, std::shared_ptr<const cc::TextAsset> asset) {
      // A load that reports success without an asset counts as an error too. The text is copied
      // into its own shared string, so the receiver doesn't depend on the asset staying loaded.
      done(error || !asset, asset ? std::make_shared<const std::string>(asset->text) : nullptr);
    });
  };
  cc::ShellHooks::loadBundleSprite = [](const std::string& bundle, const std::string& path,
                                        cc::resources::LoadCallback<engine::Sprite> done) {
    BundleManager* bundles = BundleManager::current();
    if (!bundles) {
      done(true, nullptr);
      return;
    }
    bundles->loadRes<engine::Sprite>(bundle, path, std::move(done));
  };
  cc::ShellHooks::hideLoading = [](const std::string& name) { SdkManager::getInstance()->hideLoading(name); };
}

}  // namespace

void Launch::Awake() {
  if (!launch) launch = gameObject();
  Logger::_option = {true, true, "LogTrevikLudo"};
  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(engine::Time::UtcNow().time_since_epoch());
  LocalDB::setLong(GameDef::LOCAL_TIME_ENTERGAME, static_cast<std::int64_t>(now.count()));
  GameCenterWrapper::isGameRuning = true;
  // Subscribed at launch, so that a release before the first host request is heard.
  GameCenterWrapper::onRelease = [] { Release(); };
  GameCenterWrapper::Init();
  if (cfg::isPlatTrelk) GameDef::TRELK_LOADING = true;
  const auto& app = engine::Settings::application();
  if (app.platform == engine::RuntimePlatform::WindowsPlayer) {
    std::string joined;
    // Arguments are joined with semicolons for the log, so "a" and "b" give "a;b".
    for (size_t i = 0; i < app.arguments.size(); ++i) joined += (i ? ";" : "") + app.arguments[i];
    Logger::info(Boxed("Launch CommandArgs:" + joined));
    if (app.arguments.size() >= 2 && !app.arguments[1].empty()) cfg::PLATFORM_ARGS = app.arguments[1];
  }
  Logger::info(Boxed(std::string("Launch cfg.Version=======") + cfg::Version + ",cfg.PLATFORM_ARGS====" +
                     cfg::PLATFORM_ARGS));
  // The game mode is stored, so a later read gets -1 and not its own default of 0. The keys below
  // are removed, so values from an earlier launch can't steer this one.
  LocalDB::setInt(GameDef::LOCAL_TRELK_GAMEMODE, -1);
  for (const char* key : {GameDef::LOCAL_TRELK_APPVER, GameDef::LOCAL_TRELK_INVITE_ROOMID, GameDef::LOCAL_TRELK_OS,
                          GameDef::LOCAL_AUDIOPK_ROOMID, GameDef::LOCAL_TRELK_ENV}) {
    LocalDB::remove(key);
  }
  SdkManager::getInstance()->init();
  // The hooks must be in place before EnterGame, because the manager's work from then on may reach
  // toolkit code that calls them.
  SetShellHooks();
  EnterGame();
}

void Launch::EnterGame() {
  Logger::info("Launch EnterGame start");
  m_manager = Manager::getInstance();
  // This only queues the first command. The real initialisation runs in the first Update that
  // reaches the manager's process.
  m_manager->lanuch(root.get(), launch.get());
}

void Launch::Start() {
  if (engine::GameObject* self = launch.get()) engine::World::DontDestroyOnLoad(self);
}

void Launch::Update() {
  // The manager may have been deleted while m_manager still holds its old address. Comparing it
  // with current() first keeps the stale pointer from being used.
  if (m_manager && Manager::current() == m_manager) m_manager->process(static_cast<float>(engine::Time::deltaTime()));
}

void Launch::OnDestroy() { Logger::info("Launch OnDestroy"); }

void Launch::Release() { G::uninit(); }

void AppNotifyManager::OnApplicationFocus(bool focus) {
  Logger::info(Boxed(std::string("AppNotifyManager OnApplicationFocus:") + (focus ? "True" : "False")));
  Manager* m = Manager::current();
  engine::Component* script = m ? m->getSceneScript() : nullptr;
  if (focus) {
    Logger::info("AppNotifyManager showNotify");
    // The cached events are checked before the scene script hears that it is shown again.
    EventHandler::checkCache();
    cc::CallMethod(script, "showNotify");
  } else {
    Logger::info("AppNotifyManager hideNotify");
    cc::CallMethod(script, "hideNotify");
  }
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::Launch, "Tessaro.TrevikGame.Launch",
                          .Field("launch", &Tessaro::TrevikGame::Launch::launch)
                          .Field("root", &Tessaro::TrevikGame::Launch::root));
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::AppNotifyManager, "Tessaro.TrevikGame.AppNotifyManager");
