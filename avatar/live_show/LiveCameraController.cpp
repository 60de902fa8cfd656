/*
 * The streamer's pinch and one-finger drag are turned into state here, and the main camera is
 * placed from that state on every tick. The gesture handlers do not touch the camera: a pinch
 * rewrites the shell's ZoomFactor, a drag turns the avatar, and Tick reads both anew. Begin has to
 * register the gestures before they can act, and Destroy or the destructor takes them back. A
 * separate small component mirrors the host's live-camera switch onto an object's active state.
 */
#include "avatar/live_show/LiveCameraController.h"

#include <algorithm>
#include <cmath>

#include "avatar/component/LuAvatar.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/NativeBridge.h"

namespace Lumo {

// The type is fixed here; ImplementationTypeName is not consulted. The implementation keeps the
// shell as a Ref and checks it before each use.
std::shared_ptr<ILifeCycle> LiveCameraController::CreateImplementation() {
  return std::make_shared<LiveCameraControllerImplementation>(this);
}

LiveCameraControllerImplementation::~LiveCameraControllerImplementation() { Unregister(); }

engine::Routine LiveCameraControllerImplementation::Begin() {
  if (!host) return NoBegin();
  scaleGesture = std::make_unique<engine::input::PinchGestureRecognizer>();
  scaleGesture->zoomSpeed = host->ZoomSpeed;
  scaleGesture->threshold = 0;
  rotateGesture = std::make_unique<engine::input::PanGestureRecognizer>();
  rotateGesture->minimumTouches = 1;
  rotateGesture->maximumTouches = 1;
  rotateGesture->threshold = 0;
  // The callbacks capture this, so the connections are stored and dropped in Unregister before the
  // object goes.
  connections_.push_back(scaleGesture->stateUpdated().Connect([this](engine::input::GestureRecognizer&) { Gesture_Updated(); }));
  connections_.push_back(
      rotateGesture->stateUpdated().Connect([this](engine::input::GestureRecognizer&) { RotateGesture_Updated(); }));
  engine::input::GestureService::Register(*scaleGesture);
  engine::input::GestureService::Register(*rotateGesture);
  scaleGesture->AllowSimultaneous(*rotateGesture);
  return NoBegin();
}

void LiveCameraControllerImplementation::Destroy() { Unregister(); }

// Called by both Destroy and the destructor. Connections go first so that no handler runs during
// the rest. The service was given the recognizers by reference, so they must leave it before their
// owners free them. They are null when Begin found no host.
void LiveCameraControllerImplementation::Unregister() {
  connections_.clear();
  if (scaleGesture) engine::input::GestureService::Unregister(*scaleGesture);
  if (rotateGesture) engine::input::GestureService::Unregister(*rotateGesture);
}

void LiveCameraControllerImplementation::Gesture_Updated() {
  using engine::input::GestureState;
  if (!host) return;
  if (scaleGesture->state() == GestureState::Executing) {
    const float s = scaleGesture->scaleMultiplier();
    // Spreading the fingers (s above 1) lowers the factor and so brings the camera closer: s = 1.1
    // at 3 gives 0.9 × 3 = 2.7. From s = 2 on the product is zero or negative, and the clamp makes
    // it 2.
    if (s != 1) host->ZoomFactor = std::clamp((2 - s) * host->ZoomFactor, 2.0f, 4.0f);
  } else if (scaleGesture->state() == GestureState::Ended) {
    LuAvatarBridgeDelegate::OnCameraZoom();
  }
}

void LiveCameraControllerImplementation::RotateGesture_Updated() {
  using engine::input::GestureState;
  if (rotateGesture->state() == GestureState::Executing) {
    if (LuAvatar* avatar = engine::World::FindObjectOfType<LuAvatar>()) {
      avatar->transform().Rotate(glm::vec3(0, 1, 0), -0.1f * rotateGesture->deltaX());
    }
  } else if (rotateGesture->state() == GestureState::Ended) {
    LuAvatarBridgeDelegate::OnAvatarRotate();
  }
}

void LiveCameraControllerImplementation::Tick() {
  if (!host) return;
  const LiveCameraController& shell = *host;
  // Maps 2..4 onto 0..1, so 3 gives 0.5. ZoomFactor is also a registered field and is clamped only
  // by a pinch, so t can lie outside that range.
  const float t = shell.ZoomFactor * 0.5f - 1;
  const float z = shell.ZPositionCurve.Evaluate(t);
  const float y = shell.YPositionCurve.Evaluate(t);
  const float pitch = shell.XRotationCurve.Evaluate(t);
  const float fov = shell.FovCurve.Evaluate(t);
  float lift = 0;
  if (const LuAvatar* avatar = engine::World::FindObjectOfType<LuAvatar>()) {
    const engine::Curve& curve = avatar->Gender == Norbrix::Gender::Male ? shell.MaleYOffsetCurve : shell.FemaleYOffsetCurve;
    // Full lift at t = 0, half at 0.5, none from 1 on. The clamp keeps an out-of-range t from
    // reversing or enlarging it.
    lift = curve.Evaluate(avatar->height) * (1 - std::clamp(t, 0.0f, 1.0f));
  }
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  engine::Transform& transform = camera->gameObject()->transform();
  // Position and angles are written whole on every tick, so a change made to the main camera
  // elsewhere lasts only until the next one.
  transform.SetPosition(glm::vec3(0, y + lift, z));
  transform.SetEulerAngles(glm::vec3(pitch, 0, 0));
  camera->fieldOfView = fov;
}

// The current value is applied first because the event only reports later changes.
void LiveCameraControl::Start() {
  if (CameraObject) CameraObject->SetActive(NativeBridge::IsLiveCameraEnable);
  cameraEnable_ = NativeBridge::OnCameraEnable().Connect([this](bool enabled) {
    if (CameraObject) CameraObject->SetActive(enabled);
  });
}

void LiveCameraControl::OnDestroy() { cameraEnable_.Disconnect(); }

}  // namespace Lumo

TREVIK_REGISTER_COMPONENT(Lumo::LiveCameraController, "Lumo.LiveCameraController",
                          .Field("ImplementationTypeName", &Lumo::LiveCameraController::ImplementationTypeName)
                              .Field("ZPositionCurve", &Lumo::LiveCameraController::ZPositionCurve)
                              .Field("YPositionCurve", &Lumo::LiveCameraController::YPositionCurve)
                              .Field("XRotationCurve", &Lumo::LiveCameraController::XRotationCurve)
                              .Field("FovCurve", &Lumo::LiveCameraController::FovCurve)
                              .Field("FemaleYOffsetCurve", &Lumo::LiveCameraController::FemaleYOffsetCurve)
                              .Field("MaleYOffsetCurve", &Lumo::LiveCameraController::MaleYOffsetCurve)
                              .Field("ZoomFactor", &Lumo::LiveCameraController::ZoomFactor)
                              .Field("ZoomSpeed", &Lumo::LiveCameraController::ZoomSpeed));
TREVIK_REGISTER_COMPONENT(Lumo::LiveCameraControl, "Lumo.LiveCameraControl",
                          .Field("CameraObject", &Lumo::LiveCameraControl::CameraObject));
