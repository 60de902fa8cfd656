#pragma once
// Scenes by name: registered builders (code) and scene documents (JSON), loaded singly
// (replacing every loaded scene but the survive-scene-load objects) or additively, at once
// or asynchronously.
//
// A scene document: { "name": "Lobby", "objects": [ ...object documents (see Prefab.h)... ] }.
// The home scene "Bootstrap" is built in (an empty scene).
//
// Asynchronous loads finish in a later frame: the frame after the request the scene is
// ready (progress 0.9); it is then activated in that frame if allowSceneActivation is set,
// otherwise in the first frame after it is set. Loads activate in request order.
//
// A scene whose objects fail to build (an object document that is refused, a builder that
// throws) is not loaded: nothing it built is left, `sceneLoaded` is not raised, the
// operation fails with the reason, and LoadScene gives an invalid Scene. A single load has
// closed the scenes before it all the same.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/routine/AsyncOperation.h"

namespace engine {

enum class LoadSceneMode { Single = 0, Additive = 1 };

class SceneLoadOperation : public AsyncOperation {
 public:
  bool allowSceneActivation = true;
  Scene scene() const { return scene_; }
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  bool CompleteNow() override;
  bool CanCompleteWithoutFrames() const override { return allowSceneActivation; }
  std::string name_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  std::shared_ptr<const nlohmann::json> document_;  // a load from a document: the document
  Scene scene_;
  bool ready_ = false;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene)>;

  static void RegisterScene(std::string name, Builder builder);
  // Throws std::invalid_argument when the document is not a scene document.
  static void RegisterSceneDocument(std::string name, nlohmann::json document);
  static void UnregisterScene(std::string_view name);
  static bool HasScene(std::string_view name);

  // Loads at once. An unknown scene, or one that fails to build, is logged and yields an
  // invalid Scene.
  static Scene LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Null (and an error in the log) for an unknown scene.
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name,
                                                            LoadSceneMode mode = LoadSceneMode::Single);
  // Loads a scene from a document that is not registered (content loaded by address).
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name, nlohmann::json document,
                                                            LoadSceneMode mode);

  // Unloads in the next frame. Unloading the last loaded scene is refused (the operation
  // fails at once).
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  static int sceneCount();
  static Scene GetSceneAt(int index);
  static Scene GetSceneByName(std::string_view name);

  static Event<Scene, LoadSceneMode>& sceneLoaded();
  static Event<Scene>& sceneUnloaded();
  static Event<Scene, Scene>& activeSceneChanged();

  // Releases assets that nothing references any more: raises `unloadingUnusedAssets` (the
  // content system listens) and completes in the next frame.
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
  static Event<>& unloadingUnusedAssets();

  // Frame side (hooked into the player loop's Early stage).
  static void Advance();
  static void Reset();

 private:
  friend class SceneLoadOperation;
  // Builds the scene; a scene whose objects fail to build is closed again and gives no
  // scene, with the reason in `error`.
  static Scene Activate(SceneLoadOperation& op, std::string& error);
  static void ActivateAndFinish(SceneLoadOperation& op);
};

}  // namespace engine
