#pragma once
// The camera of the multi-host show: its class-wide presets and framing, which the avatar
// initializer and the live drive set. While the local user is not in the live the camera
// glides to CameraPosition: the upper-body photo position (isUpper), the full-body one, or
// host 0's camera. SetCameraTarget fits the presets and the orbit target to the main host's
// height. The class-wide fields keep their values across scenes for the life of the process;
// main thread only.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

namespace Lumo {

class MultiHostLiveCameraController : public engine::Component {
 public:
  // ---- class-wide ------------------------------------------------------------------------
  static bool isUpper;
  // A temporary full-body framing for an animation is running.
  static bool animaCamera;
  static glm::vec3 PhotoBody;
  static glm::vec3 PhotoUpper;
  static glm::vec3 CameraPosition;
  // The controller that woke up last (none once it is destroyed).
  static engine::Ref<MultiHostLiveCameraController> thisController;

  // "Upper" selects the upper-body preset, "Body" the full-body one; any other text neither.
  // Every call ends a running animation framing.
  static void CameraSwitch(const std::string& mode);
  // Fits the presets and the controller's target to a host `h` scene units tall.
  static void SetCameraTarget(float h, bool isHighHeel);
  // The full-body framing for an animation, through the controller; nothing without one.
  static void SetAnimCamera();
  // Back to the values of the first use (module quit).
  static void ResetClassState();

  // ---- the controller ----------------------------------------------------------------------
  // The point the camera orbits while living; moved by SetCameraTarget.
  engine::Ref<engine::GameObject> Target;

  void Awake() override;
  void OnDestroy() override;
  // Full-body framing for 5 seconds, then back to the upper-body preset (the framing stays
  // marked until the next CameraSwitch); only in upper-body mode.
  void SetBodyCamera();

 private:
  engine::Routine BackToUpperLater();
};

}  // namespace Lumo
