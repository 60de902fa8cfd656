#pragma once
// The loader task that brings up an avatar scene: the avatar catalog brought up to date when
// a higher resource version was announced (each content-delivery base in turn), the avatar
// catalog loaded as the content system's main catalog when none is, the customisation data
// that the scene shows taken from the host, every bundle that avatar needs downloaded, the
// avatar quality, then the scene. Progress, completion (500 ms after the task is done, and
// only while it is the newest scene task) and failure go to the host through the avatar
// bridge.
//
// UpdateStart is raised when an avatar catalog update begins and UpdateCompleted when the
// update has brought the catalog up to date (or found nothing to update); not when it fails.
// The default avatar resources (PrepareResources) let go of their content and load it again
// from the new catalog on them. Subscribing is safe from any thread; both are raised on the
// main thread.

#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentSystem.h"
#include "engine/core/Event.h"
#include "engine/routine/Task.h"
#include "host/NativeBridge.h"
#include "host/SceneLoadTaskBase.h"

namespace Lumo {

class AvatarSceneTaskImpl : public SceneLoadTaskBase {
 public:
  // The registered avatar scenes; a request for any other name is refused.
  static const std::vector<std::string>& AvailableScenes();
  // The avatar catalog's locator id.
  static constexpr const char* MainCatalogName = engine::ContentSystem::kMainCatalogId;

  static engine::Event<>& UpdateStart();
  static engine::Event<>& UpdateCompleted();

  AvatarSceneTaskImpl(int32_t sequence, std::string sceneName, engine::LoadSceneMode loadMode);
  SceneTaskKind Kind() const override { return SceneTaskKind::AvatarScene; }
  void Start() override;

  const std::string& sceneName() const { return _sceneName; }
  engine::LoadSceneMode loadMode() const { return _loadMode; }
  // 0.8 for the bundles, 0.2 for the scene.
  float GetProgress() const;

  // The data the scene shows, pulled from the host first where the scene asks for it; none
  // for a scene without a data source or when the host has none.
  static NativeBridge::CustomizationPtr GetCustomizationData(const std::string& sceneName);

 private:
  static engine::Task<> Run(std::shared_ptr<AvatarSceneTaskImpl> self);
  static engine::Task<> OnLoading(std::shared_ptr<AvatarSceneTaskImpl> self);
  static engine::Task<> DelayedCompleted(std::shared_ptr<AvatarSceneTaskImpl> self);
  static void OnProgressUpdate(std::shared_ptr<AvatarSceneTaskImpl> self);
  engine::Task<> UpdateCatalog();
  engine::Task<bool> LoadMainCatalog();
  engine::Task<bool> LoadAvatarResources(std::string sceneName);
  engine::Task<bool> LoadAvatarScene(std::string sceneName, engine::LoadSceneMode loadMode);
  void SetFailed();
  // An exception that escaped a step: logged, and the task ends as failed unless it has ended.
  void EndOnError(const std::exception_ptr& error);

  std::string _sceneName;
  engine::LoadSceneMode _loadMode;
  engine::AsyncOperationHandle<> _downloadDependenciesHandle;
  bool _isDependenciesDownloadComplete = false;
  engine::AsyncOperationHandle<engine::SceneInstance> _sceneHandle;
  bool _isSceneDownloadComplete = false;
  float _previousProgress = -0.1f;
  // The name was not registered: the host hears of the refused load once.
  bool unregistered_ = false;
};

}  // namespace Lumo
