#pragma once
// The streamer's camera of a single-host live: a pinch zooms it between a close (2) and a wide
// (4) framing along its curves, one finger turns the avatar, and the camera is lifted by the
// avatar's height at close zoom. LiveCameraControl shows or hides a camera object as the
// host's live-camera switch says, at start and on every change of it.

#include <memory>

#include "avatar/component/LifeCycle.h"
#include "engine/anim/Curve.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/input/Gestures.h"

namespace Lumo {

class LiveCameraController : public Shell<ILifeCycle> {
 public:
  LiveCameraController() { ImplementationTypeName = "LuAvatarHotfix.LiveCameraControllerImplementation"; }
  // By the zoom parameter t = ZoomFactor × 0.5 − 1 (0 close .. 1 wide).
  engine::Curve ZPositionCurve;
  engine::Curve YPositionCurve;
  engine::Curve XRotationCurve;  // pitch, degrees
  engine::Curve FovCurve;
  // The camera's lift by the avatar's height.
  engine::Curve FemaleYOffsetCurve;
  engine::Curve MaleYOffsetCurve;
  // Kept in 2..4 by the pinch.
  float ZoomFactor = 4;
  float ZoomSpeed = 1;

 protected:
  std::shared_ptr<ILifeCycle> CreateImplementation() override;
};

class LiveCameraControllerImplementation : public ILifeCycle {
 public:
  explicit LiveCameraControllerImplementation(LiveCameraController* shell) : host(shell) {}
  ~LiveCameraControllerImplementation() override;
  engine::Ref<LiveCameraController> host;
  std::unique_ptr<engine::input::PinchGestureRecognizer> scaleGesture;
  std::unique_ptr<engine::input::PanGestureRecognizer> rotateGesture;

  void Wake() override {}
  // Registers the pinch and the one-finger turn.
  engine::Routine Begin() override;
  void Destroy() override;
  // Places the main camera by the zoom and the avatar's height.
  void Tick() override;
  void PostTick() override {}

 private:
  void Gesture_Updated();
  void RotateGesture_Updated();
  void Unregister();
  std::vector<engine::Connection> connections_;
};

class LiveCameraControl : public engine::Component {
 public:
  engine::Ref<engine::GameObject> CameraObject;

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Connection cameraEnable_;
};

}  // namespace Lumo
