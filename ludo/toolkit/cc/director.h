#pragma once
// The Ludo game's process-wide named events and its scene loader.
//
//   using Listener = cc::director::Listener;
//   cc::director::on("notify_change_lang", Listener::bind(this, &LangLabel::refresh));
//   cc::director::emit("notify_change_lang", "en");          // listeners get "en"
//   cc::director::preloadScene("LobbyScene", {}, onProgress, [] { ... loaded, not shown ... });
//   cc::director::loadScene("LobbyScene", [] { ... shown ... });
//
// A listener is identified by its object and method (Callback.h), so `off` finds one bound
// again from the same pair. `emit` passes its first parameter (or the empty value) to the
// listeners registered when the emission starts. An empty key is std::invalid_argument.
// Scenes come from the content system; once the host has released the game (the shell's
// game-running flag) a loaded scene is unloaded instead of shown and nothing is called back.
// The launch event "EVENT_AFTER_SCENE_LAUNCH" carries the name of the scene of the last
// preload (curScene() gives the scene itself). Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/ContentSystem.h"
#include "engine/scene/SceneManager.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/Callback.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame::cc {

class director {
 public:
  using Listener = Callback<void(const Boxed&)>;
  using SceneHandle = engine::AsyncOperationHandle<engine::SceneInstance>;
  using ProgressCallback = std::function<void(int done, int total, const SceneHandle& operation)>;
  static constexpr const char* EVENT_AFTER_SCENE_LAUNCH = "EVENT_AFTER_SCENE_LAUNCH";

  static void on(std::string_view key, const Listener& callback, const Boxed& target = {});
  static void once(std::string_view key, const Listener& callback);
  static void off(std::string_view key, const Listener& callback, const Boxed& target = {});
  static void emit(std::string_view key);
  template <class P1, class... Rest>
  static void emit(std::string_view key, P1&& p1, Rest&&...) {
    Emit(key, Boxed(std::forward<P1>(p1)));
  }
  static void removeEvents();
  // Whether the key has an event, and how many registrations it holds.
  static bool hasEvent(std::string_view key);
  static std::size_t listenerCount(std::string_view key);

  static engine::Scene getScene();
  static const std::string& CurSceneName();
  static timer* getScheduler();
  // The scene instance of the last preload.
  static const engine::SceneInstance& curScene();

  // onFailed runs when the scene fails to load while the game runs (nothing else is called).
  static void preloadScene(const std::string& sceneName, const Boxed& p1, ProgressCallback onProgress,
                           std::function<void()> onLoaded, std::function<void()> onFailed = nullptr);
  static void loadScene(const std::string& sceneName, std::function<void()> onLoaded,
                        std::function<void()> onFailed = nullptr);

 private:
  static void Emit(std::string_view key, const Boxed& param);
};

}  // namespace Tessaro::TrevikGame::cc
