#pragma once
// Brings one game on screen: its content catalog (over each content-delivery base in turn),
// the game quality, then its entry scene in Single mode, reporting progress, completion or
// failure to the host.

#include <optional>
#include <string>

#include "engine/content/ContentSystem.h"
#include "engine/routine/Task.h"
#include "host/SceneLoadTaskBase.h"

namespace Lumo {

class GameSceneTaskImpl : public SceneLoadTaskBase {
 public:
  GameSceneTaskImpl(int32_t sequence, std::string gameName, std::string catalogUrl, std::string sceneName,
                    std::optional<std::string> gameVersion);
  SceneTaskKind Kind() const override { return SceneTaskKind::GameScene; }
  void Start() override;
  void Dispose() override;

  const std::string& gameName() const { return gameName_; }
  float GetProgress() const;

 private:
  static engine::Task<> OnLoading(std::shared_ptr<GameSceneTaskImpl> self);
  engine::Task<bool> LoadOrUpdateCatalog();
  engine::Task<bool> LoadCatalog(std::string url);
  engine::Task<bool> LoadScene();
  static void OnProgressUpdate(std::shared_ptr<GameSceneTaskImpl> self);

  std::string gameName_;
  std::string catalogUrl_;
  std::string sceneName_;
  std::optional<std::string> gameVersion_;
  engine::AsyncOperationHandle<engine::SceneInstance> sceneLoadHandle_;
  bool isDownloadComplete_ = false;
  float previousProgress_ = -0.1f;
  bool markedLoaded_ = false;
};

}  // namespace Lumo
