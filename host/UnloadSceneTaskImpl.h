#pragma once
// Takes the module back to "Bootstrap": switches scenes, lets the game release itself,
// releases what the loader opened and tells the host the scene is unloaded.

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "host/SceneLoadTaskBase.h"

namespace Lumo {

class UnloadSceneTaskImpl : public SceneLoadTaskBase {
 public:
  UnloadSceneTaskImpl(int32_t sequence, bool forced = false);
  SceneTaskKind Kind() const override { return SceneTaskKind::Unload; }
  void Start() override;
  void Dispose() override;
  void OnSceneChange(engine::Scene previous, engine::Scene next);

 private:
  engine::Connection sceneChanged_;
};

}  // namespace Lumo
