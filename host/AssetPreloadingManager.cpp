/*
 * Keeps one process-wide state of configured games, preloading tasks and blocking game names, and
 * decides which task runs next. SetupConfigs merges parsed text into the entries and calls Next,
 * which starts or resumes at most one task, or makes one for the first dirty entry. The hooks
 * attached to a task call back here when its run ends or stops, and each of those callbacks calls
 * Next again, so the games chain without a loop. Start may reach these callbacks before it
 * returns, so the lists must be up to date before a task is started.
 */
#include "host/AssetPreloadingManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/content/ContentSystem.h"
#include "engine/core/Json.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Format.h"

namespace Lumo {
namespace {

using Status = AssetPreloadingTask::AssetPreloadingTaskStatus;
using Manager = AssetPreloadingManager;

struct State {
  // Order is priority: Next walks from the front. Aborted tasks stay here to be resumed, while
  // completed and failed ones are removed by their hooks.
  std::vector<Manager::TaskPtr> tasks;
  // One entry per gameName, in the order of first configuration.
  std::vector<Manager::CachedGameConfig> allConfigs;
  // Names of games being loaded, without duplicates. While it is not empty, Next starts nothing.
  std::vector<std::string> blocked;
};

State& s() {
  static State st;
  return st;
}

// A missing or null member gives an empty string, but a value of another type throws, which makes
// SetupConfigs reject the whole text.
std::string Text(const nlohmann::json& object, const char* member) {
  auto it = object.find(member);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::invalid_argument(std::string("'") + member + "' is not a string");
  return it->get<std::string>();
}

// Missing or null gives 0. A number written as 1.0 is a floating-point value to the JSON library
// and throws, as does an integer for which JsonInteger gives no int32_t.
int32_t Integer(const nlohmann::json& object, const char* member) {
  auto it = object.find(member);
  if (it == object.end() || it->is_null()) return 0;
  if (!it->is_number_integer()) throw std::invalid_argument(std::string("'") + member + "' is not an integer");
  const std::optional<int32_t> v = engine::JsonInteger<int32_t>(*it);
  if (!v) throw std::out_of_range(member);
  return *v;
}

void RemoveTask(const AssetPreloadingTask* task) {
  std::erase_if(s().tasks, [task](const Manager::TaskPtr& t) { return t.get() == task; });
}

}  // namespace

Logger& AssetPreloadingManager::logger() {
  static Logger log("AssetsPreloadingManager");
  return log;
}

const std::vector<Manager::TaskPtr>& AssetPreloadingManager::Tasks() { return s().tasks; }
const std::vector<Manager::CachedGameConfig>& AssetPreloadingManager::AllConfigs() { return s().allConfigs; }
const std::vector<std::string>& AssetPreloadingManager::BlockedLoadings() { return s().blocked; }

// A run holds its own reference to its task and can outlive the list. Clearing the hooks first
// keeps such a run from calling back into the emptied state.
void AssetPreloadingManager::Reset() {
  for (auto& task : s().tasks) CleanTask(*task);
  s() = State{};
}

void AssetPreloadingManager::Initialize() {
  logger().Log("Initializing, cache path: " + engine::ContentSystem::CachePath().string());
}

std::optional<Manager::OriginalConfigs> AssetPreloadingManager::ParseConfigs(const std::string& text) {
  nlohmann::json doc = engine::ParseJsonOrThrow(text);
  if (doc.is_null()) return std::nullopt;
  if (!doc.is_object()) throw std::invalid_argument("the configuration is not a JSON object");
  OriginalConfigs out;
  auto list = doc.find("configs");
  // A missing or null list leaves configs unset, while [] sets it to an empty vector; SetupConfigs
  // reports the two cases differently.
  if (list == doc.end() || list->is_null()) return out;
  if (!list->is_array()) throw std::invalid_argument("'configs' is not an array");
  out.configs.emplace();
  for (const auto& entry : *list) {
    if (!entry.is_object()) throw std::invalid_argument("an entry of 'configs' is not an object");
    TrevikGameConfig config;
    config.gameName = Text(entry, "gameName");
    config.gameContentCatalog = Text(entry, "gameContentCatalog");
    config.gameEntryScene = Text(entry, "gameEntryScene");
    config.appVersion = Text(entry, "appVersion");
    config.gameVersion = Text(entry, "gameVersion");
    config.device = Integer(entry, "device");
    config.feature = Integer(entry, "feature");
    out.configs->push_back(std::move(config));
  }
  return out;
}

void AssetPreloadingManager::SetupConfigs(const std::string& text) {
  if (text.empty()) {
    logger().Error("Preloading config is empty");
    return;
  }
  logger().Log("Setup preloading configs: " + text);
  std::optional<OriginalConfigs> doc;
  try {
    doc = ParseConfigs(text);
  } catch (const std::exception&) {
    logger().Error("Preloading config is corrupted, can not parse into json object");
    logger().Error("Preloading config can not be parse into json object");
    return;
  }
  if (!doc) {
    logger().Error("Preloading config can not be parse into json object");
    return;
  }
  if (!doc->configs) {
    logger().Error("Preloading config format error, requires 'configs'");
    return;
  }
  if (doc->configs->empty()) {
    logger().Error("Preloading config is empty");
    return;
  }
  // Entries are touched only after the whole text has parsed, so a bad text changes nothing. Games
  // absent from the new text stay: with A and B known, a text listing B and C gives A, B, C, with
  // B's record replaced in place. If a name occurs twice in one text, the later record wins.
  for (auto& entry : *doc->configs) {
    auto record = std::make_shared<const TrevikGameConfig>(std::move(entry));
    auto& all = s().allConfigs;
    auto found = std::find_if(all.begin(), all.end(),
                              [&](const CachedGameConfig& c) { return c.config->gameName == record->gameName; });
    if (found == all.end()) {
      all.push_back(CachedGameConfig{true, false, std::move(record)});
    } else {
      // The new record needs a preload of its own, even if the previous one had completed.
      found->isDirty = true;
      found->isLoaded = false;
      found->config = std::move(record);
    }
  }
  Start();
}

void AssetPreloadingManager::Start() {
  logger().Log("Try start preloading");
  Next();
}

bool AssetPreloadingManager::IsLoading() {
  // An aborted task has status Abort but may still be running until its next check. Counting it
  // here stops Next from starting a second run beside it.
  return std::any_of(s().tasks.begin(), s().tasks.end(),
                     [](const TaskPtr& t) { return t->Status() == Status::Loading || t->IsRunning(); });
}

bool AssetPreloadingManager::IsConfigSceneRunning(const TrevikGameConfig& config) {
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
    if (engine::SceneManager::GetSceneAt(i).name() == config.gameEntryScene) return true;
  }
  return false;
}

void AssetPreloadingManager::Next() {
  auto& st = s();
  if (!st.blocked.empty()) {
    std::string names;
    for (size_t i = 0; i < st.blocked.size(); ++i) names += (i ? ", " : "") + st.blocked[i];
    logger().Log("Other process loading: " + names + " which will prevent preloading, exit");
    return;
  }
  if (IsLoading()) {
    logger().Log("Loading, exit");
    return;
  }
  if (st.allConfigs.empty()) {
    logger().Log("Config empty, nothing to preload, exit");
    return;
  }
  if (!st.tasks.empty()) {
    // A walk over a copy: starting a task may end it at once and change the list.
    std::vector<TaskPtr> tasks = st.tasks;
    for (const TaskPtr& task : tasks) {
      // A task whose entry scene is already open is passed over but stays in the list for a later
      // call.
      if (IsConfigSceneRunning(*task->Config())) continue;
      if (task->Status() == Status::None) {
        logger().Log("Starting standby task");
        task->Start();
        return;
      }
      if (task->Status() == Status::Abort) {
        logger().Log("Resuming aborted preloading task");
        // The abort hook let go of the task; it reports to the manager again.
        CleanTask(*task);
        AttachHooks(task);
        task->Resume();
        return;
      }
    }
    logger().Log("No existing task to start");
  }
  auto dirty = std::find_if(st.allConfigs.begin(), st.allConfigs.end(),
                            [](const CachedGameConfig& c) { return c.isDirty; });
  if (dirty != st.allConfigs.end() && !IsConfigSceneRunning(*dirty->config)) {
    // Cleared before the start, because a task that ends at once calls Next again, which would
    // otherwise pick this same entry.
    dirty->isDirty = false;
    logger().Log("Start preloading game: " + dirty->config->gameName);
    TaskPtr task = CreateGameLoadingTask(dirty->config);
    // Listed before it starts, since a run that ends at once removes itself from the list; adding
    // it afterwards would leave a finished task behind.
    st.tasks.push_back(task);
    task->Start();
    return;
  }
  logger().Log("No task available, exit");
}

// Gives the caller one of four answers: nothing when the game is not configured, isLoaded without
// a task when its preload completed, the task already loading it, or a new task. In the last case
// other loading tasks are aborted to make way.
Manager::LoadGameResult AssetPreloadingManager::LoadGame(const std::string& gameName) {
  logger().Log("Try load specific game " + gameName);
  auto& st = s();
  if (st.allConfigs.empty()) {
    logger().Error("No valid game config, loading for " + gameName + " can not proceed, exit");
    return {};
  }
  auto entry = std::find_if(st.allConfigs.begin(), st.allConfigs.end(),
                            [&](const CachedGameConfig& c) { return c.config->gameName == gameName; });
  if (entry == st.allConfigs.end()) {
    logger().Error("Can not find game config for " + gameName + ", exit");
    return {};
  }
  if (entry->isLoaded) return {true, nullptr, entry->config};
  for (const TaskPtr& task : st.tasks) {
    if (task->Config()->gameName == gameName && task->Status() == Status::Loading) {
      return {false, task, task->Config()};
    }
  }
  ConfigPtr config = entry->config;  // the entry may move while tasks end below
  std::vector<TaskPtr> aborted = AbortRunningTask();
  TaskPtr task = CreateGameLoadingTask(config);
  if (!aborted.empty()) {
    logger().Log("Waiting for current tasks " + std::to_string(aborted.size()) + " to complete");
    // The aborted run has yet to reach its check, so the new task waits with status None. It goes
    // to the front so that, when the abort hook calls Next, it is met before the aborted task,
    // which would otherwise be resumed first.
    st.tasks.insert(st.tasks.begin(), task);
    return {false, task, config};
  }
  logger().Log("Start specific game asset loading");
  st.tasks.push_back(task);
  task->Start();
  return {false, task, config};
}

// The name is added before the abort, so when the abort hooks later call Next, it finds the block
// and leaves the aborted tasks waiting.
void AssetPreloadingManager::MarkGameLoading(const std::string& gameName) {
  auto& b = s().blocked;
  if (std::find(b.begin(), b.end(), gameName) == b.end()) b.push_back(gameName);
  AbortRunningTask();
}

void AssetPreloadingManager::MarkGameLoaded(const std::string& gameName) {
  auto& b = s().blocked;
  std::erase(b, gameName);
  // With A and B both loading, the end of A changes nothing yet; only the end of B lets Next
  // resume the work.
  if (b.empty()) Next();
}

// Only requests the stop: the returned tasks may run on until their next check, and their OnAbort
// hooks fire then.
std::vector<Manager::TaskPtr> AssetPreloadingManager::AbortRunningTask() {
  std::vector<TaskPtr> aborted;
  std::vector<TaskPtr> tasks = s().tasks;
  for (const TaskPtr& task : tasks) {
    if (task->Status() != Status::Loading) continue;
    task->Abort();
    aborted.push_back(task);
  }
  return aborted;
}

// Removes the handlers of every owner, not just the manager's. Calling it from inside a hook is
// fine, because a raise works on a copy of the list.
void AssetPreloadingManager::CleanTask(AssetPreloadingTask& task) {
  task.OnAbort.Clear();
  task.OnComplete.Clear();
  task.OnFailed.Clear();
  task.OnReportProgress.Clear();
}

Manager::TaskPtr AssetPreloadingManager::CreateGameLoadingTask(ConfigPtr config) {
  auto task = std::make_shared<AssetPreloadingTask>(std::move(config));
  AttachHooks(task);
  return task;
}

void AssetPreloadingManager::AttachHooks(const TaskPtr& task) {
  // The task owns its hook lists, so a shared pointer captured in a handler would form a cycle and
  // the task would never be freed.
  std::weak_ptr<AssetPreloadingTask> weak = task;
  task->OnComplete.Add([weak] {
    auto t = weak.lock();
    if (!t) return;
    CleanTask(*t);
    for (auto& entry : s().allConfigs) {
      // Compares record pointers, not names: if the game was configured again during the preload,
      // its entry holds a new record and stays not loaded.
      if (entry.config == t->Config()) entry.isLoaded = true;
    }
    // The locked pointer t keeps the task alive after the list drops it. The removal comes before
    // OnTaskComplete so that Next no longer sees the task.
    RemoveTask(t.get());
    OnTaskComplete();
  });
  task->OnFailed.Add([weak] {
    auto t = weak.lock();
    if (!t) return;
    CleanTask(*t);
    RemoveTask(t.get());
    OnFailed();
  });
  task->OnAbort.Add([weak] {
    auto t = weak.lock();
    if (!t) return;
    CleanTask(*t);
    // The task is not removed, unlike on completion or failure, so that Next can find it with
    // status Abort and resume it.
    OnTaskAbort();
  });
  task->OnReportProgress.Add([](float progress) { OnReportProgress(progress); });
}

void AssetPreloadingManager::OnTaskComplete() {
  logger().Log("Task completed, try next");
  Next();
}

void AssetPreloadingManager::OnFailed() {
  logger().Log("Task failed, try next");
  Next();
}

void AssetPreloadingManager::OnTaskAbort() {
  logger().Log("Task aborted, try next");
  Next();
}

void AssetPreloadingManager::OnReportProgress(float progress) {
  logger().Log("Reporting progress: " + engine::text::ToText(progress));
}

}  // namespace Lumo

TREVIK_ON_QUIT(LumoAssetPreloadingReset, 0) { Lumo::AssetPreloadingManager::Reset(); }
