#pragma once
// The battle camera's rig: a scene object that follows the captain after every frame's
// updates, with the camera holder on its first child placed at one of six presets (position,
// angle, perspective or orthographic). The preset is chosen per chapter the first time
// (`level_config` `CameraConfig`) and then kept in the preference "CamIndex"; the debug window
// switches presets during the battle (SetCameraSetting). The rig takes the scene theme's
// background colour, shakes briefly when asked (the captain hurt, a special skill) and
// installs the game's render-pipeline asset. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class CameraCenter : public GameBehaviour {
 public:
  static constexpr const char* kPipelineAsset = "KorvantUrpAsset";
  static constexpr float kOrthographicSize = 12.0f;
  static constexpr int kUiLayer = 5;

  static CameraCenter* Ins() { return ins; }

  // Local position and Euler angles (degrees) of the camera holder, and whether the preset is
  // orthographic (an entry other than 0), by preset.
  const std::vector<glm::vec3> CameraPositions = {{-18, 27, -18}, {-25, 40, 0}, {-16, 23.8f, 0},
                                                  {-27, 30, 0},   {-30, 17, 0}, {-16, 17, 0}};
  const std::vector<glm::vec3> CameraRotations = {{45, 45, 0}, {57, 90, 0}, {57, 90, 0},
                                                  {45, 90, 0}, {40, 90, 0}, {50, 90, 0}};
  const std::vector<float> ProjectionSizes = {0, 0, 0, 0, 20, 17};
  std::int32_t shakeCnt = 0;  // shake cycles still to play

  // The number of presets; 1 without a rig.
  static int GetCameraSettingCount();
  // Moves the camera holder to preset `index` (the projection stays as chosen on creation and
  // the preference is not written); ignored without a rig or for an index out of range.
  static void SetCameraSetting(int index);
  // Two shake cycles from now (a shake under way starts its count again).
  void Shake() { shakeCnt = 2; }
  // Has no visible effect.
  void Gray(bool /*gray*/) {}
  // The theme's background colour from "ThemeSettings"; nothing when it has none.
  void OnThemeChange(std::int32_t theme);

  // The render-pipeline asset installed by the last rig (headless it has no look), and the
  // renderers 0 and 1 fetched from it.
  static const nlohmann::json* InstalledPipeline() { return pipeline.get(); }
  static const std::vector<nlohmann::json>& PipelineRenderers() { return pipelineRenderers; }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::GameObject* Holder() const;
  engine::Routine IShake();
  void Follow();
  void Place(std::size_t preset);

  engine::Ref<engine::Camera> camera;
  engine::Connection themes;
  static inline CameraCenter* ins = nullptr;
  static inline std::shared_ptr<const nlohmann::json> pipeline;
  static inline std::vector<nlohmann::json> pipelineRenderers;
};

}  // namespace XGame
