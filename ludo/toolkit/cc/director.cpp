/*
 * Keeps a process-wide table of named events and the state of one preloaded scene. Scene loading
 * has two stages: the content system loads a scene without activating it, and a later step
 * activates it. preloadScene does the first stage and parks the scene and its handle in State;
 * loadScene with the same name does the second, and with another name it does both. The
 * game-running flag is asked again after each asynchronous step, because the host may release the
 * game in between.
 */
#include "ludo/toolkit/cc/director.h"

#include <map>
#include <stdexcept>
#include <vector>

#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/cc.h"

namespace Tessaro::TrevikGame::cc {

namespace {

struct Registration {
  director::Listener callback;
  // Lets the wrapper made by once find its own registration again. Issued ids start at 1, so 0
  // never matches one.
  std::uint64_t id = 0;
};

struct State {
  // The transparent std::less<> lets find take a string_view without building a string. A key
  // stays when its last listener is removed, so hasEvent can be true while listenerCount is 0;
  // removeEvents drops the keys as well.
  std::map<std::string, std::vector<Registration>, std::less<>> events;
  std::uint64_t nextId = 1;
  engine::SceneInstance curScene;
  director::SceneHandle curHandle;  // the load of curScene while it waits to be activated
  // Set when a preload starts and cleared when loadScene takes that preload up. resources::load
  // compares it to notice a scene change.
  std::string curSceneName;
  std::optional<std::int64_t> curTimer;
};

State& s() {
  static State st;
  return st;
}

// Creates the entry on first use, so off on an unknown key adds an empty event too. Emit looks the
// key up itself and adds nothing.
std::vector<Registration>& EventOf(std::string_view key) {
  if (key.empty()) throw std::invalid_argument("a director event key must not be empty");
  auto it = s().events.find(key);
  if (it == s().events.end()) it = s().events.emplace(std::string(key), std::vector<Registration>{}).first;
  return it->second;
}

const char* StatusName(engine::AsyncOperationStatus status) {
  switch (status) {
    case engine::AsyncOperationStatus::Succeeded:
      return "Succeeded";
    case engine::AsyncOperationStatus::Failed:
      return "Failed";
    case engine::AsyncOperationStatus::None:
      break;
  }
  return "None";
}

const char* FlagText(bool flag) { return flag ? "True" : "False"; }

void StopProgress() {
  if (s().curTimer) timer::clearInterval(*s().curTimer);
}

// Lets go of a loaded scene without activating it: a scene that comes after the game quit is
// never activated, since it would replace the scene of the game that runs now.
void Discard(const director::SceneHandle& handle) {
  if (handle.IsValid()) engine::ContentSystem::UnloadSceneAsync(handle, true);
}

}  // namespace

void director::on(std::string_view key, const Listener& callback, const Boxed&) {
  EventOf(key).push_back({callback, s().nextId++});
}

void director::once(std::string_view key, const Listener& callback) {
  std::uint64_t id = s().nextId++;
  std::string name(key);
  // The wrapper owns a copy of the key, since the caller's string_view may be gone when the event
  // fires. It removes itself before calling, so a callback that emits the same key is not entered
  // again.
  Listener wrapper([name, id, callback](const Boxed& value) {
    auto& list = EventOf(name);
    std::erase_if(list, [id](const Registration& r) { return r.id == id; });
    if (callback) callback(value);
  });
  EventOf(key).push_back({wrapper, id});
}

void director::off(std::string_view key, const Listener& callback, const Boxed&) {
  std::erase_if(EventOf(key), [&](const Registration& r) { return r.callback == callback; });
}

void director::emit(std::string_view key) { Emit(key, Boxed()); }

void director::Emit(std::string_view key, const Boxed& param) {
  if (key.empty()) throw std::invalid_argument("a director event key must not be empty");
  auto it = s().events.find(key);
  if (it == s().events.end()) return;
  // The copy also keeps the loop valid when a listener calls on, off or removeEvents, which change
  // the stored vector. A listener removed during the emission is still called by it.
  std::vector<Registration> listeners = it->second;  // fixed when the emission starts
  for (const Registration& r : listeners) {
    if (r.callback) r.callback(param);
  }
}

void director::removeEvents() { s().events.clear(); }

bool director::hasEvent(std::string_view key) { return s().events.find(key) != s().events.end(); }

std::size_t director::listenerCount(std::string_view key) {
  auto it = s().events.find(key);
  return it == s().events.end() ? 0 : it->second.size();
}

engine::Scene director::getScene() { return engine::SceneManager::GetActiveScene(); }
const std::string& director::CurSceneName() { return s().curSceneName; }
timer* director::getScheduler() { return timer::getInstance(); }
const engine::SceneInstance& director::curScene() { return s().curScene; }

void director::preloadScene(const std::string& sceneName, const Boxed&, ProgressCallback onProgress,
                            std::function<void()> onLoaded, std::function<void()> onFailed) {
  if (!ShellHooks::GameRunning()) Logger::info(Boxed("preloadScene GameCenterWrapper.isGameRuning == false"));
  s().curSceneName = sceneName;
  SceneHandle op = engine::ContentSystem::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single, false, 100);
  s().curTimer = timer::setInterval(
      [op, onProgress](float) {
        // The fraction is cut to a whole percentage: 0.25 is reported as 25 of 100.
        if (onProgress) onProgress(static_cast<int>(op.PercentComplete() * 100.0f), 100, op);
      },
      10);
  op.Completed([sceneName, onLoaded, onFailed](const SceneHandle& done) {
    bool running = ShellHooks::GameRunning();
    if (running && done.Status() == engine::AsyncOperationStatus::Succeeded) {
      // The progress interval is still running at this point; a later loadScene stops it.
      s().curScene = done.Result();
      s().curHandle = done;
      if (onLoaded) onLoaded();
      return;
    }
    // A failed load and a released game both end here, but onFailed runs only for the failed load.
    // The parked scene is reset first, so onFailed sees no scene left from an earlier preload.
    s().curScene = engine::SceneInstance();
    s().curHandle = director::SceneHandle();
    Logger::info(Boxed(std::string("preloadScene LoadSceneAsync isGameRuning==") + FlagText(running) +
                       ",Status:" + StatusName(done.Status())));
    StopProgress();
    if (running && onFailed) onFailed();
    Logger::info(Boxed("preloadScene LoadSceneAsync UnloadSceneAsync sceneName:" + sceneName));
    Discard(done);
  });
}

void director::loadScene(const std::string& sceneName, std::function<void()> onLoaded, std::function<void()> onFailed) {
  if (!ShellHooks::GameRunning()) Logger::info(Boxed("loadScene GameCenterWrapper.isGameRuning == false"));
  if (!s().curSceneName.empty() && s().curSceneName == sceneName) {
    // Uses the preload up: a second loadScene of the same name takes the full load below.
    s().curSceneName.clear();
    if (!ShellHooks::GameRunning()) {
      StopProgress();
      Discard(s().curHandle);
      s().curScene = engine::SceneInstance();
      s().curHandle = director::SceneHandle();
      return;
    }
    // The scene is about to be activated and no longer waits, so the handle meant for Discard is
    // dropped.
    s().curHandle = director::SceneHandle();
    s().curScene.ActivateAsync()->OnCompleted([sceneName, onLoaded](engine::AsyncOperation&) {
      StopProgress();
      if (!ShellHooks::GameRunning()) {
        Logger::info(Boxed("loadScene ActivateAsync isGameRuning == false"));
        // The scene is already activated here, so it is unloaded by name through the scene manager
        // and not through its load handle.
        engine::SceneManager::UnloadSceneAsync(sceneName);
        return;
      }
      emit(EVENT_AFTER_SCENE_LAUNCH, s().curScene.name());
      if (onLoaded) onLoaded();
    });
    return;
  }
  // Activated only while the game runs (see Discard).
  SceneHandle op = engine::ContentSystem::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single, false, 100);
  op.Completed([sceneName, onLoaded, onFailed](const SceneHandle& done) {
    // Ends the interval of an earlier preload of another scene, if there was one; this path starts
    // none itself.
    StopProgress();
    bool running = ShellHooks::GameRunning();
    if (running && done.Status() == engine::AsyncOperationStatus::Succeeded) {
      // The load can succeed and the activation still fail, so both the flag and the result are
      // tested again before the launch event is sent.
      done.Result().ActivateAsync()->OnCompleted([sceneName, onLoaded, onFailed](engine::AsyncOperation& activation) {
        const bool still = ShellHooks::GameRunning();
        if (still && !activation.failed()) {
          emit(EVENT_AFTER_SCENE_LAUNCH, s().curScene.name());
          if (onLoaded) onLoaded();
          return;
        }
        Logger::info(Boxed(std::string("loadScene ActivateAsync isGameRuning==") + FlagText(still) +
                           ",failed:" + FlagText(activation.failed())));
        engine::SceneManager::UnloadSceneAsync(sceneName);
        if (still && onFailed) onFailed();
      });
      return;
    }
    Logger::info(Boxed(std::string("loadScene LoadSceneAsync isGameRuning==") + FlagText(running) + ",Status:" +
                       StatusName(done.Status())));
    Discard(done);
    if (running && onFailed) onFailed();
  });
}

}  // namespace Tessaro::TrevikGame::cc
