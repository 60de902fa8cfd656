/*
 * Loads and unloads scenes around one static state that holds the registered sources, a queue of
 * loads and a queue of unloads. Immediate and queued loads both go through Activate, which creates
 * the scene, builds its objects, and then either wakes them or closes the scene again. Queued work
 * is done by Advance, which the first asynchronous request hooks into the player loop. Each
 * Advance call activates at most one load and then works through the unloads queued by that point.
 */
#include "engine/scene/SceneManager.h"

#include <deque>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Prefab.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Registration fills one of the two members and leaves the other null or empty; Activate looks at
// the document first.
struct Source {
  SceneManager::Builder builder;
  std::optional<nlohmann::json> document;
};

// Serves both kinds of queued work: closing `scene`, or, with `unusedAssets` set, raising the
// unused-assets event. The using-declaration makes Finish public here because SceneManager's
// functions end the operation from outside the class.
class UnloadOperation : public AsyncOperation {
 public:
  using AsyncOperation::Finish;
  Scene scene;
  bool unusedAssets = false;
  bool CanCompleteWithoutFrames() const override { return false; }
};

struct State {
  // The transparent std::less<> lets find() take a string_view without building a std::string.
  std::map<std::string, Source, std::less<>> sources;
  std::deque<std::shared_ptr<SceneLoadOperation>> loads;
  std::deque<std::shared_ptr<UnloadOperation>> unloads;
  Connection frameHook;
};

// A function-local static is built on first use, so scenes can be registered from other static
// initialisers whatever their order.
State& s() {
  static State st;
  return st;
}

void RegisterBuiltIns() {
  // Added only when the name is free, so a "Bootstrap" registered by other code is kept.
  if (!s().sources.count("Bootstrap")) {
    s().sources["Bootstrap"] = Source{[](Scene) {}, std::nullopt};
  }
}

void EnsureHooked() {
  // The check keeps repeated requests from connecting Advance twice, which would activate two
  // loads per frame. After Reset has disconnected the hook, the next request connects it again.
  if (!s().frameHook.Connected()) {
    s().frameHook = PlayerLoop::stage(PlayerLoop::Stage::Early).Connect([] { SceneManager::Advance(); });
  }
}

// Checks the outer shape only: {} passes and gives an empty scene, {"objects": 3} throws. Mistakes
// inside a single object show up when Activate builds it.
void ValidateDocument(const nlohmann::json& doc) {
  if (!doc.is_object()) throw std::invalid_argument("scene document: expected a JSON object");
  if (doc.contains("objects") && !doc["objects"].is_array()) {
    throw std::invalid_argument("scene document: \"objects\" must be an array");
  }
}

void LogUnknown(std::string_view name) {
  Log::Error("Scene '" + std::string(name) +
             "' couldn't be loaded because it has not been added to the build settings or the "
             "content holding it has not been loaded.");
}

}  // namespace

void SceneManager::RegisterScene(std::string name, Builder builder) {
  // Registering a name again replaces its earlier source, whichever kind that was.
  s().sources[std::move(name)] = Source{std::move(builder), std::nullopt};
}

void SceneManager::RegisterSceneDocument(std::string name, nlohmann::json document) {
  ValidateDocument(document);
  s().sources[std::move(name)] = Source{nullptr, std::move(document)};
}

void SceneManager::UnregisterScene(std::string_view name) {
  auto it = s().sources.find(name);
  if (it != s().sources.end()) s().sources.erase(it);
}

bool SceneManager::HasScene(std::string_view name) {
  RegisterBuiltIns();
  return s().sources.find(name) != s().sources.end();
}

// Callers pass an empty `error`; if it is non-empty on return, the build failed and the returned
// Scene is invalid. The order of the steps matters: create, switch the active scene, close the old
// ones, build, wake, notify.
Scene SceneManager::Activate(SceneLoadOperation& op, std::string& error) {
  (void)World::ActiveScene();  // there is an active scene before the new one
  Scene scene = World::CreateScene(op.name_);
  if (op.mode_ == LoadSceneMode::Single) {
    World::SetActiveScene(scene);  // the one active-scene change of a single load
    // By now the new scene is active, so none of the scenes closed here is the active one.
    // Listeners hear of each scene after it has been closed.
    for (Scene old : World::LoadedScenes()) {
      if (old == scene) continue;
      World::CloseScene(old);
      sceneUnloaded().Raise(old);
    }
  }

  World::BeginConstruction();
  try {
    auto build = [&](const nlohmann::json& doc) {
      if (doc.contains("objects")) {
        for (const auto& object : doc["objects"]) BuildInScene(object, scene);
      }
    };
    // A document carried by the operation wins over a source registered under the same name.
    if (op.document_) {
      build(*op.document_);
    } else {
      // The source is looked up at activation, not at the request, so a queued load uses what is
      // registered under its name by then.
      auto it = s().sources.find(op.name_);
      if (it != s().sources.end()) {
        if (it->second.document) {
          build(*it->second.document);
        } else if (it->second.builder) {
          it->second.builder(scene);
        }
      }
    }
  } catch (const std::exception& e) {
    error = e.what();
    // An empty `error` means success further down, so an exception without text needs a reason of
    // its own.
    if (error.empty()) error = "an object failed to build";
  } catch (...) {
    error = "an object failed to build";
  }
  // Both handlers swallow the exception, so construction is also ended after a failed build.
  World::EndConstruction(nullptr);
  if (!error.empty()) {
    // A scene that failed half-way is not loaded: what it built goes before it wakes, and the
    // load fails with the reason (its callers report it as the load's outcome).
    error = "scene '" + op.name_ + "' failed to build: " + error;
    Log::Error(error);
    World::CloseScene(scene);
    return Scene();
  }
  // Waking waits until the whole scene is built, so an Awake can find objects that come later in
  // the document.
  for (GameObject* root : scene.GetRootGameObjects()) World::WakeTree(root);

  if (op.mode_ == LoadSceneMode::Single) Time::MarkLevelLoaded();
  sceneLoaded().Raise(scene, op.mode_);
  return scene;
}

void SceneManager::ActivateAndFinish(SceneLoadOperation& op) {
  std::string error;
  // The scene is stored before Finish, so code that continues on completion can already read
  // scene().
  op.scene_ = Activate(op, error);
  op.Finish(std::move(error));
}

// Completes this load without waiting for a frame, but keeps request order. With A, B and C
// queued, a call on B activates A, then B, and leaves C. If A is held back, the answer is false
// and B stays queued.
bool SceneLoadOperation::CompleteNow() {
  if (isDone()) return true;
  if (!allowSceneActivation) return false;
  auto& loads = s().loads;
  // Earlier loads activate first.
  while (!loads.empty()) {
    // The copied pointer keeps the operation alive once it has left the queue. It is popped before
    // activation so that a builder or listener that calls back into the queue does not meet it
    // again.
    auto front = loads.front();
    if (!front->allowSceneActivation) return false;
    loads.pop_front();
    SceneManager::ActivateAndFinish(*front);
    if (front.get() == this) return true;
  }
  return isDone();
}

Scene SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  RegisterBuiltIns();
  if (!HasScene(name)) {
    LogUnknown(name);
    return Scene();
  }
  // This operation lives on the stack and is never queued, so an immediate load goes ahead of
  // pending asynchronous ones. `error` is dropped because Activate has already logged it.
  SceneLoadOperation op;
  op.name_ = std::string(name);
  op.mode_ = mode;
  std::string error;
  return Activate(op, error);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  RegisterBuiltIns();
  if (!HasScene(name)) {
    LogUnknown(name);
    return nullptr;
  }
  EnsureHooked();
  auto op = std::make_shared<SceneLoadOperation>();
  op->name_ = std::string(name);
  op->mode_ = mode;
  s().loads.push_back(op);
  return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string name, nlohmann::json document,
                                                                 LoadSceneMode mode) {
  ValidateDocument(document);
  EnsureHooked();
  auto op = std::make_shared<SceneLoadOperation>();
  // A "name" in the document wins over the argument. It has to be read before the document is
  // moved from below.
  op->name_ = document.value("name", name);
  op->mode_ = mode;
  op->document_ = std::make_shared<const nlohmann::json>(std::move(document));
  s().loads.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
  auto op = std::make_shared<UnloadOperation>();
  op->scene = scene;
  // Refused requests return an operation that has already failed and is not queued. The scene of
  // surviving objects counts as not loaded here.
  if (!scene.IsValid() || scene == World::DontDestroyOnLoadScene()) {
    op->Finish("scene to unload is not loaded");
    return op;
  }
  if (World::LoadedScenes().size() <= 1) {
    Log::Error("Unloading the last loaded scene " + scene.name() + " is not supported.");
    op->Finish("the last loaded scene cannot be unloaded");
    return op;
  }
  EnsureHooked();
  s().unloads.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  return UnloadSceneAsync(World::GetSceneByName(name));
}

Scene SceneManager::GetActiveScene() { return World::ActiveScene(); }
bool SceneManager::SetActiveScene(Scene scene) { return World::SetActiveScene(scene); }
int SceneManager::sceneCount() { return static_cast<int>(World::LoadedScenes().size()); }
Scene SceneManager::GetSceneAt(int index) {
  auto scenes = World::LoadedScenes();
  if (index < 0 || index >= static_cast<int>(scenes.size())) return Scene();
  return scenes[static_cast<size_t>(index)];
}
Scene SceneManager::GetSceneByName(std::string_view name) { return World::GetSceneByName(name); }

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() {
  static Event<Scene, LoadSceneMode> e;
  return e;
}
Event<Scene>& SceneManager::sceneUnloaded() {
  static Event<Scene> e;
  return e;
}
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return World::activeSceneChanged(); }
Event<>& SceneManager::unloadingUnusedAssets() {
  static Event<> e;
  return e;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadUnusedAssets() {
  EnsureHooked();
  auto op = std::make_shared<UnloadOperation>();
  op->unusedAssets = true;
  s().unloads.push_back(op);
  return op;
}

void SceneManager::Advance() {
  auto& st = s();
  // Loads requested in earlier frames are ready now; the first in line activates when it
  // may (one activation per frame).
  for (auto& op : st.loads) {
    // `ready_` limits the step to 0.9 to once per load, however long the load is then held back.
    if (!op->ready_) {
      op->ready_ = true;
      op->SetProgress(0.9f);
    }
  }
  // Only the front is considered, so a load that is held back also blocks those behind it, even if
  // they may activate.
  if (!st.loads.empty() && st.loads.front()->allowSceneActivation) {
    auto front = st.loads.front();
    st.loads.pop_front();
    ActivateAndFinish(*front);
  }
  // The queue is taken over first, so an unload requested by a listener during the loop waits for
  // the next call instead of changing the container being walked.
  auto unloads = std::move(st.unloads);
  // A moved-from deque has no guaranteed contents, hence the explicit clear.
  st.unloads.clear();
  for (auto& op : unloads) {
    if (op->unusedAssets) {
      unloadingUnusedAssets().Raise();
      op->Finish();
      continue;
    }
    // Checked again because the scene may have been closed since the request, for example by a
    // single load activated just above.
    if (!op->scene.IsValid()) {
      op->Finish("scene to unload is not loaded");
      continue;
    }
    // The count at request time is not enough: with two scenes loaded, requests for both pass it
    // in the same frame, and the second has to be refused here.
    if (World::LoadedScenes().size() <= 1) {
      Log::Error("Unloading the last loaded scene " + op->scene.name() + " is not supported.");
      op->Finish("the last loaded scene cannot be unloaded");
      continue;
    }
    Scene scene = op->scene;
    World::CloseScene(scene);
    sceneUnloaded().Raise(scene);
    op->Finish();
  }
}

// Clears the queues and the frame hook only; registered scenes and event connections stay.
void SceneManager::Reset() {
  s().loads.clear();
  s().unloads.clear();
  s().frameHook.Disconnect();
  RegisterBuiltIns();
}

}  // namespace engine
