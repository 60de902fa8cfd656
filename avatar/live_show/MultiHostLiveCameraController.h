#pragma once
// The camera of the multi-host show: its class-wide presets and framing, which the avatar
// initializer and the live drive set. While the local user is not in the live the camera
// glides to CameraPosition: the upper-body photo position (isUpper), the full-body one, or
// host 0's camera. SetCameraTarget fits the presets and the orbit target to the main host's
// height. The class-wide fields keep their values across scenes for the life of the process;
// main thread only.

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/input/Gestures.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"

namespace Lumo {

class AvatarMultiHostLiveShow;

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
  // Distance from the target at zoom 1; sideways and vertical reach at pan ±1.
  float MaxDistance = 0;
  float MaxHorizontalDistance = 0;
  float MaxVerticalDistance = 0;
  // Pan per pixel of finger movement.
  float TranslationSpeed = 0.01f;
  std::unique_ptr<engine::input::PinchGestureRecognizer> scaleGesture;
  std::unique_ptr<engine::input::PanGestureRecognizer> panGesture;
  std::unique_ptr<engine::input::PanGestureRecognizer> rotateGesture;
  // 0 at the target .. 1 at MaxDistance; bounded after a pinch.
  float zoomFactor = 0;
  float ZoomFactorRangeMin = 0;
  float ZoomFactorRangeMax = 1;
  // The pan, -1 .. 1.
  float horizontalFactor = 0;
  float verticalFactor = 0;
  // The camera's axes, taken once at start.
  glm::vec3 forward{0.0f}, right{0.0f}, up{0.0f};
  engine::Ref<engine::Camera> camera;
  engine::Ref<AvatarMultiHostLiveShow> avatarMultiHostLiveShow;
  float defaultZoomFactor = 0;
  bool isLiving = false;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  // The show's OnJoinLive: the gestures while living; leaving resets zoom and pan.
  void OnJoinLive(bool living);
  // Full-body framing for 5 seconds, then back to the upper-body preset (the framing stays
  // marked until the next CameraSwitch); only in upper-body mode.
  void SetBodyCamera();

 private:
  engine::Routine BackToUpperLater();
  void ScaleGestureUpdated();
  void PanGestureUpdated();
  void RotateGestureUpdated();
  // Marks the local live data for sending.
  void NoteChange();
  void PlaceOrbit();
  void Glide();

  engine::Connection joinLive_;
  std::vector<engine::Connection> gestures_;
};

}  // namespace Lumo
