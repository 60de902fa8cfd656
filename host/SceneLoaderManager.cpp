/*
 * Builds tasks through the installed factory functions, numbers them and hands them to one
 * scheduler. A full scene change keeps a fixed order: abort the scene tasks, queue an unload,
 * queue the load under the next number, start the scheduler. The scheduler, the counters and the
 * subscriptions share one State object, while the session number is a separate atomic because host
 * threads read it. Requests need Initialize to have run; without a scheduler they are logged and
 * dropped.
 */
#include "host/SceneLoaderManager.h"

#include <atomic>

#include "engine/core/RuntimeHooks.h"
#include "engine/core/Settings.h"
#include "host/AssetPreloadingManager.h"
#include "host/DevicePerformanceUtil.h"
#include "host/Initialization.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/NativeBridge.h"
#include "host/SceneBridgeDelegate.h"

namespace Lumo {
namespace {

struct State {
  int32_t sequenceId = 0;
  // Forced unloads count on their own, -1000, then -999 and so on, and leave the ordinary sequence
  // without gaps. Among forced tasks the older one still has the lower number.
  int32_t forceSequenceId = -1000;
  std::unique_ptr<SceneLoaderTaskScheduler> scheduler;
  engine::Connections connections;
};

// Read from host threads: 0 while the loader is off, else the number of this run of it.
std::atomic<uint64_t> g_session{0};
// Reset leaves this alone, so a number is not used again: the first run is 1, and after a Reset
// the next Initialize gives 2. A request made in run 1 can then be told from one made in run 2.
std::atomic<uint64_t> g_lastSession{0};

State& s() {
  static State st;
  return st;
}

const char* ModeName(engine::LoadSceneMode mode) {
  return mode == engine::LoadSceneMode::Additive ? "Additive" : "Single";
}

// typeid on a reference to a polymorphic object gives its dynamic class, so a class derived from
// the wanted one does not match. A missing task or a type that was not installed gives false.
bool IsExactly(const SceneTaskFactory::TaskPtr& task, const std::optional<std::type_index>& type) {
  if (!task || !type) return false;
  const auto& object = *task;
  return std::type_index(typeid(object)) == *type;
}

}  // namespace

Logger& SceneLoaderManager::logger() {
  static Logger log("SceneLoaderManager");
  return log;
}

SceneTaskFactory& SceneLoaderManager::factory() {
  static SceneTaskFactory f;
  return f;
}

bool SceneLoaderManager::Enabled() { return Session() != 0; }
uint64_t SceneLoaderManager::Session() { return g_session.load(std::memory_order_acquire); }
SceneLoaderTaskScheduler* SceneLoaderManager::scheduler() { return s().scheduler.get(); }

void SceneLoaderManager::Initialize() {
  logger().Log("Initializing");
  // Published before the bridge registers its listeners, so a host thread that calls one at once
  // already reads a nonzero session.
  g_session.store(++g_lastSession, std::memory_order_release);
  SceneBridgeDelegate::Initialize();
  AssetPreloadingManager::Initialize();
  s().scheduler = std::make_unique<SceneLoaderTaskScheduler>();
  auto& c = s().connections;
  // A repeated Initialize would otherwise keep the earlier subscriptions beside the new ones and
  // log each scene change twice.
  c.Clear();
  c += s().scheduler->OnTasksAllCompleted().Connect([] { logger().Log("All scheduled tasks completed"); });
  c += s().scheduler->OnTasksAllStopped().Connect([] { logger().Log("All scheduled tasks stopped"); });
  c += engine::SceneManager::activeSceneChanged().Connect([](engine::Scene, engine::Scene next) {
    logger().Log("Active scene changed to " + next.name());
    NativeBridge::TryClearAvatarLiveInfo();
  });
}

void SceneLoaderManager::Reset() {
  s().connections.Clear();
  s().scheduler.reset();
  s().sequenceId = 0;
  s().forceSequenceId = -1000;
  g_session.store(0, std::memory_order_release);
}

// A null task means that its factory function is not installed or returned nothing. The caller has
// used up a sequence number by then; the gap is harmless, since only the order of the numbers
// counts.
void SceneLoaderManager::Queue(SceneTaskFactory::TaskPtr task) {
  if (!task) {
    logger().Error("no task of this kind is available");
    return;
  }
  if (!scheduler()) {
    logger().Error("the loader is not initialised; request dropped");
    return;
  }
  scheduler()->AddTask(std::move(task));
}

// Only the two installed scene classes are aborted, and a type that is not set is skipped. Queued
// tasks of other classes, such as unloads, keep their place.
void SceneLoaderManager::CleanBeforeSceneChange() {
  logger().Log("Clean before scene change");
  if (!scheduler()) return;
  if (factory().avatarSceneType) scheduler()->AbortTask(*factory().avatarSceneType);
  if (factory().gameSceneType) scheduler()->AbortTask(*factory().gameSceneType);
}

// The unload draws its number before the load does and so sorts ahead of it: with the counter at
// 4, the unload gets 4 and the load that follows gets 5.
void SceneLoaderManager::PrepareForSceneChange() {
  logger().Log("Prepare for scene change");
  int32_t seq = s().sequenceId++;
  Queue(factory().unload ? factory().unload(seq, false) : nullptr);
}

void SceneLoaderManager::SetupTasks() { logger().Log("Setup initialize tasks"); }

// While a task is current this starts nothing new: Next returns, and the waiting tasks get their
// turn when that task ends.
void SceneLoaderManager::ReadyToRock() {
  logger().Log("Try start tasks");
  if (scheduler()) scheduler()->Start();
}

void SceneLoaderManager::LoadGameScene(const std::string& gameName, const std::string& catalogUrl,
                                       const std::string& entryScene) {
  logger().Log("Request load game: name=" + gameName + ", catalog=" + catalogUrl + ", scene=" + entryScene);
  QueueGameLoad(gameName, catalogUrl, entryScene, std::nullopt);
}

void SceneLoaderManager::LoadVersionedGameScene(const std::string& gameName, const std::string& catalogUrl,
                                                const std::string& entryScene, const std::string& gameVersion) {
  logger().Log("Request load versioned game: name=" + gameName + ", catalog=" + catalogUrl + ", scene=" +
               entryScene + ", version=" + gameVersion);
  QueueGameLoad(gameName, catalogUrl, entryScene, gameVersion);
}

void SceneLoaderManager::QueueGameLoad(const std::string& gameName, const std::string& catalogUrl,
                                       const std::string& entryScene, const std::optional<std::string>& version) {
  CleanBeforeSceneChange();
  PrepareForSceneChange();
  SetupTasks();
  logger().Log("Game load task added");
  int32_t seq = s().sequenceId++;
  auto& f = factory();
  // Without a factory function the load is dropped with an error, but the unload queued above
  // still runs.
  Queue(f.gameScene ? f.gameScene(seq, gameName, catalogUrl, entryScene, version) : nullptr);
  ReadyToRock();
}

void SceneLoaderManager::LoadConfigedGameScene(const std::string& gameName) {
  logger().Log("Request load configed game: name=" + gameName);
  CleanBeforeSceneChange();
  PrepareForSceneChange();
  SetupTasks();
  logger().Log("Game load task added");
  int32_t seq = s().sequenceId++;
  auto& f = factory();
  Queue(f.preloadedGameScene ? f.preloadedGameScene(seq, gameName) : nullptr);
  ReadyToRock();
}

void SceneLoaderManager::LoadAvatarScene(const std::string& sceneName, engine::LoadSceneMode mode) {
  logger().Log("Request load avatar: scene=" + sceneName + ", mode=" + ModeName(mode));
  auto& f = factory();
  // Looks at the current task only. A game load that is still waiting does not count, so an
  // additive request leaves it in the queue and lines up behind it.
  bool gameRunning = scheduler() && IsExactly(scheduler()->CurrentTask(), f.gameSceneType);
  if (mode == engine::LoadSceneMode::Additive && !gameRunning) {
    // An additive scene joins the scenes loaded: nothing is unloaded or aborted for it, so the
    // scene that asks for it stays and an avatar task that is loading a scene goes on.
    SetupTasks();
  } else {
    // A single scene replaces everything, as does an additive one over a game still loading.
    CleanBeforeSceneChange();
    PrepareForSceneChange();
    SetupTasks();
    logger().Log("Avatar load task added");
  }
  // Both paths draw the next number, so an additive scene also waits for the ordinary tasks queued
  // before it.
  int32_t seq = s().sequenceId++;
  Queue(f.avatarScene ? f.avatarScene(seq, sceneName, mode) : nullptr);
  ReadyToRock();
}

void SceneLoaderManager::UnloadCurrentScene() {
  logger().Log("Request scene unload");
  CleanBeforeSceneChange();
  int32_t seq = s().sequenceId++;
  Queue(factory().unload ? factory().unload(seq, false) : nullptr);
  ReadyToRock();
}

// Aborts nothing and does not interrupt the current task: the unload runs as soon as that one has
// ended. Next sorts the queue again, so its lead comes from the forced flag and the number more
// than from index 0.
void SceneLoaderManager::ForceUnloadCurrentScene() {
  logger().Log("Force unload current scene");
  int32_t seq = s().forceSequenceId++;
  auto task = factory().unload ? factory().unload(seq, true) : nullptr;
  if (!task || !scheduler()) {
    // Queue is used here for its error line, as one of its two checks is bound to reject the task.
    Queue(std::move(task));
    return;
  }
  scheduler()->AddTaskAt(std::move(task), 0);
  ReadyToRock();
}

void SceneLoaderManager::UpdateAvatarCatalog(const std::string& catalog) {
  logger().Log("Request update catalog: " + catalog);
  if (catalog.empty()) {
    logger().Warning("Provided catalog empty, skip");
    return;
  }
  SetupTasks();
  logger().Log("Update catalog task added");
  int32_t seq = s().sequenceId++;
  Queue(factory().avatarCatalog ? factory().avatarCatalog(seq, catalog) : nullptr);
  ReadyToRock();
}

// Acts only while the bootstrap scene is active; with another scene on screen the quality settings
// stay as they are.
void SceneLoaderManager::AdjustGameQuality(const std::string& gameName) {
  std::string active = engine::SceneManager::GetActiveScene().name();
  if (active != BootstrapSceneName) {
    logger().Log("Try setting game quality for " + gameName + " in scene $" + active + ", skip");
    return;
  }
  logger().Log("Updating game quality for " + gameName);
  engine::Settings::quality().globalShaderLOD = 1000;
  DevicePerformanceUtil::AdjustQualityLevelForGame();
}

// Unlike the game variant, this does not look at the active scene. One scene name gets fixed
// values in place of the general avatar adjustment.
void SceneLoaderManager::AdjustAvatarQuality(const std::string& sceneName) {
  engine::Settings::quality().globalShaderLOD = 1000;
  if (sceneName == "AvatarMultiHostLiveShow") {
    DevicePerformanceUtil::SetAvatarQuality(0, 20);
  } else {
    DevicePerformanceUtil::AdjustQualityLevelForAvatar();
  }
}

namespace {
// Runs during static initialisation and only stores the function pointer; the loader stays off
// until Initialize is called through it.
[[maybe_unused]] const bool g_registered = [] {
  Initialization::SetSceneLoaderManagerInitialize(&SceneLoaderManager::Initialize);
  return true;
}();
}  // namespace

}  // namespace Lumo

// After this the session is 0, so Enabled answers false until the next Initialize.
TREVIK_ON_QUIT(LumoSceneLoaderManagerReset, 0) { Lumo::SceneLoaderManager::Reset(); }
