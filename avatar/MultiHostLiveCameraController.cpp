/*
 * Holds the camera presets in static fields and moves CameraPosition between them. CameraSwitch
 * picks a preset by name, SetCameraTarget recomputes both from a height, and SetAnimCamera asks
 * the current controller for a timed full-body framing. That framing ends in a coroutine, which
 * checks animaCamera before it returns to the upper preset.
 */
#include "avatar/MultiHostLiveCameraController.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"

namespace Lumo {
namespace {
constexpr glm::vec3 kPhotoBody{0.24f, 2.15f, 3.0f};
constexpr glm::vec3 kPhotoUpper{0.24f, 2.17f, 1.74f};
}  // namespace

bool MultiHostLiveCameraController::isUpper = true;
bool MultiHostLiveCameraController::animaCamera = false;
glm::vec3 MultiHostLiveCameraController::PhotoBody = kPhotoBody;
glm::vec3 MultiHostLiveCameraController::PhotoUpper = kPhotoUpper;
glm::vec3 MultiHostLiveCameraController::CameraPosition = kPhotoUpper;
engine::Ref<MultiHostLiveCameraController> MultiHostLiveCameraController::thisController;

void MultiHostLiveCameraController::CameraSwitch(const std::string& mode) {
  engine::Log::Info("SetCameraSwitch " + mode);
  if (mode == "Upper") {
    isUpper = true;
    CameraPosition = PhotoUpper;
  } else if (mode == "Body") {
    isUpper = false;
    CameraPosition = PhotoBody;
  }
  // With the flag down, a BackToUpperLater still waiting leaves the position alone when its time
  // is up.
  animaCamera = false;
}

void MultiHostLiveCameraController::SetCameraTarget(float h, bool isHighHeel) {
  engine::Log::Info(engine::text::Format("SetCameraTarget {0}", h));
  const float heel = isHighHeel ? 0.04f : 0.0f;
  // Heights are scaled against 1.53. At h = 1.53 without heels n is 1, which puts the upper preset
  // at y 2.1, the body preset at 2.15 and the target at 2.0; heels lift all three by 0.04.
  const float n = h / 1.53f;
  PhotoUpper = glm::vec3(0.24f, 1.5f * n + 0.6f + heel, 1.15f);
  PhotoBody.y = n + 1.15f + heel;
  if (auto* controller = thisController.get(); controller && controller->Target) {
    // The target rises with n only up to n = 1 and then stays at 2.0 plus the heel.
    controller->Target->transform().SetPosition(glm::vec3(0.24f, (n < 1 ? n + 1 : 2.0f) + heel, 1.2f));
  }
  if (isUpper) CameraPosition = PhotoUpper;
}

void MultiHostLiveCameraController::SetAnimCamera() {
  if (auto* controller = thisController.get()) controller->SetBodyCamera();
}

void MultiHostLiveCameraController::ResetClassState() {
  isUpper = true;
  animaCamera = false;
  PhotoBody = kPhotoBody;
  PhotoUpper = kPhotoUpper;
  CameraPosition = kPhotoUpper;
  thisController.reset();
}

void MultiHostLiveCameraController::Awake() {
  thisController = this;
  isUpper = true;
}

void MultiHostLiveCameraController::OnDestroy() {
  // A controller that woke later may already hold the slot, and the end of an older one must not
  // clear it.
  if (thisController == this) thisController.reset();
}

void MultiHostLiveCameraController::SetBodyCamera() {
  engine::Log::Info("SetBodyCamera");
  if (!isUpper) return;
  CameraPosition = PhotoBody;
  animaCamera = true;
  StartCoroutine(BackToUpperLater());
}

engine::Routine MultiHostLiveCameraController::BackToUpperLater() {
  engine::WaitForSeconds wait(5.0);
  co_await wait;
  if (animaCamera) CameraPosition = PhotoUpper;
}

}  // namespace Lumo

TREVIK_REGISTER_COMPONENT(Lumo::MultiHostLiveCameraController, "Lumo.MultiHostLiveCameraController",
                          .Field("Target", &Lumo::MultiHostLiveCameraController::Target));

TREVIK_ON_QUIT(LumoMultiHostCameraReset, 0) { Lumo::MultiHostLiveCameraController::ResetClassState(); }
