/*
 * Two modes share one camera. Outside the live, each LateUpdate moves it a step towards the
 * class-wide CameraPosition; while living, it is placed around Target from the zoom and pan
 * factors that the gestures change. The framing is static, so it can be set before a controller
 * exists, and Start links the controller to the show whose join event switches the mode. Gesture
 * changes are also reported to the show, which sends the new pose.
 */
#include "avatar/live_show/MultiHostLiveCameraController.h"

#include <string>

#include <algorithm>

#include "avatar/live_show/AvatarMultiHostLiveShow.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"

namespace Lumo {
namespace {
// Kept apart from the static fields because SetCameraTarget overwrites those; ResetClassState
// needs the untouched values.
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
  // This also disarms a waiting BackToUpperLater. Without it, a camera just switched to "Body"
  // would be pulled back to the upper preset when the wait ends.
  animaCamera = false;
}

// Heights are scaled so that 1.53 gives n = 1: the upper preset then sits at y 2.1, the body
// preset at 2.15 and the target at 2.0, each 0.04 higher with high heels. PhotoUpper is replaced
// whole, including its distance, while PhotoBody changes only in y.
void MultiHostLiveCameraController::SetCameraTarget(float h, bool isHighHeel) {
  engine::Log::Info(engine::text::Format("SetCameraTarget {0}", h));
  const float heel = isHighHeel ? 0.04f : 0.0f;
  const float n = h / 1.53f;
  PhotoUpper = glm::vec3(0.24f, 1.5f * n + 0.6f + heel, 1.15f);
  PhotoBody.y = n + 1.15f + heel;
  if (auto* controller = thisController.get(); controller && controller->Target) {
    // The target stops rising at n = 1: 0.9 gives 1.9, but 1.1 still gives 2.0. The presets have
    // no such limit.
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

void MultiHostLiveCameraController::Start() {
  camera = gameObject()->GetComponent<engine::Camera>();
  engine::Transform& t = transform();
  // The turn must come before the axes are read. PlaceOrbit uses these stored axes and does not
  // look at the rotation again.
  t.SetEulerAngles(glm::vec3(0, -180, 0));
  forward = t.forward();
  right = t.right();
  up = t.up();
  const float distance = Target ? glm::distance(t.position(), Target->transform().position()) : 0.0f;
  // Chosen so that the orbit starts at the distance the scene was built with: 2 units with a
  // MaxDistance of 8 give 0.25. The check avoids a division by zero. Leaving the live returns to
  // this value.
  zoomFactor = defaultZoomFactor = MaxDistance != 0 ? distance / MaxDistance : 0.0f;
  horizontalFactor = verticalFactor = 0;
  avatarMultiHostLiveShow = engine::World::FindObjectOfType<AvatarMultiHostLiveShow>();
  AvatarMultiHostLiveShow* show = avatarMultiHostLiveShow.get();
  if (!show) return;
  // Covers a user who joined before this controller started, since the subscription below only
  // hears later joins.
  if (show->isLiving) OnJoinLive(true);
  joinLive_ = show->OnJoinLive.Connect([this](bool living) { OnJoinLive(living); });
}

void MultiHostLiveCameraController::OnJoinLive(bool living) {
  isLiving = living;
  using engine::input::GestureService;
  if (living) {
    // A repeated true has to stop here: new recognizers would free the old ones while the service
    // still refers to them.
    if (scaleGesture) return;  // already following the gestures
    scaleGesture = std::make_unique<engine::input::PinchGestureRecognizer>();
    panGesture = std::make_unique<engine::input::PanGestureRecognizer>();
    // Two fingers pan and one finger turns the avatar, so a single-finger drag does not shift the
    // camera.
    panGesture->minimumTouches = 2;
    rotateGesture = std::make_unique<engine::input::PanGestureRecognizer>();
    rotateGesture->minimumTouches = 1;
    rotateGesture->maximumTouches = 1;
    gestures_.push_back(scaleGesture->stateUpdated().Connect([this](engine::input::GestureRecognizer&) { ScaleGestureUpdated(); }));
    gestures_.push_back(panGesture->stateUpdated().Connect([this](engine::input::GestureRecognizer&) { PanGestureUpdated(); }));
    gestures_.push_back(rotateGesture->stateUpdated().Connect([this](engine::input::GestureRecognizer&) { RotateGestureUpdated(); }));
    GestureService::Register(*scaleGesture);
    GestureService::Register(*panGesture);
    GestureService::Register(*rotateGesture);
    return;
  }
  zoomFactor = defaultZoomFactor;
  horizontalFactor = verticalFactor = 0;
  // isLiving is already false, so LateUpdate will glide from now on; this one call puts the camera
  // at its default orbit place as the starting point.
  PlaceOrbit();
  // Handlers are cut off first, then the recognizers leave the service, and only then are they
  // freed. The null check covers a leave without an earlier join.
  gestures_.clear();
  for (engine::input::GestureRecognizer* g :
       std::initializer_list<engine::input::GestureRecognizer*>{scaleGesture.get(), panGesture.get(), rotateGesture.get()}) {
    if (g) GestureService::Unregister(*g);
  }
  scaleGesture.reset();
  panGesture.reset();
  rotateGesture.reset();
}

// Sends nothing itself; it goes through the same notice as a refresh from the host. Without a show
// or a valid local slot the change stays local.
void MultiHostLiveCameraController::NoteChange() {
  AvatarMultiHostLiveShow* show = avatarMultiHostLiveShow.get();
  if (!show) return;
  if (auto index = AvatarMultiHostLiveShow::LocalHostIndex()) show->NativeBridge_OnNativeSetHostLiveInfoEvent(*index);
}

void MultiHostLiveCameraController::ScaleGestureUpdated() {
  using engine::input::GestureState;
  if (scaleGesture->state() == GestureState::Executing) {
    const float s = scaleGesture->scaleMultiplier();
    if (s == 1) return;
    const float a = 2 - s;
    engine::Log::Info(engine::text::Format("scale = {0}", a));
    // The zoom is stretched onto 2..16, scaled and mapped back: 0.5 becomes 9, a pinch of 1.2
    // makes it 7.2, and the result is about 0.37. The offset of 2 matters at zoom 0, where a plain
    // product would stay 0 and no pinch could open the view again.
    const float p = std::clamp(a * (zoomFactor * 14 + 2), 2.0f, 16.0f);
    // std::clamp requires ZoomFactorRangeMin not to exceed ZoomFactorRangeMax.
    zoomFactor = std::clamp((p - 2) / 14, ZoomFactorRangeMin, ZoomFactorRangeMax);
    NoteChange();
  } else if (scaleGesture->state() == GestureState::Ended) {
    LuAvatarBridgeDelegate::OnCameraZoom();
  }
}

void MultiHostLiveCameraController::PanGestureUpdated() {
  using engine::input::GestureState;
  if (panGesture->state() == GestureState::Executing) {
    // Subtracting moves the camera against the finger, so the picture follows it. At a speed of
    // 0.01 a drag of 30 changes the factor by 0.3.
    horizontalFactor = std::clamp(horizontalFactor - panGesture->deltaX() * TranslationSpeed, -1.0f, 1.0f);
    verticalFactor = std::clamp(verticalFactor - panGesture->deltaY() * TranslationSpeed, -1.0f, 1.0f);
    NoteChange();
  } else if (panGesture->state() == GestureState::Ended) {
    LuAvatarBridgeDelegate::OnCameraPan();
  }
}

void MultiHostLiveCameraController::RotateGestureUpdated() {
  using engine::input::GestureState;
  if (rotateGesture->state() == GestureState::Executing) {
    if (auto index = AvatarMultiHostLiveShow::LocalHostIndex()) {
      // Looked up by name on each step, so no pointer to the avatar is kept between updates.
      if (engine::GameObject* avatar = engine::GameObject::Find("Avatar_Host" + std::to_string(*index))) {
        avatar->transform().Rotate(glm::vec3(0, 1, 0), -0.1f * rotateGesture->deltaX());
      }
    }
    NoteChange();
  } else if (rotateGesture->state() == GestureState::Ended) {
    LuAvatarBridgeDelegate::OnAvatarRotate();
  }
}

void MultiHostLiveCameraController::LateUpdate() {
  if (isLiving) {
    PlaceOrbit();
  } else {
    Glide();
  }
}

void MultiHostLiveCameraController::PlaceOrbit() {
  if (!Target) return;
  // The pan's reach shrinks as the camera backs off: three quarters of it at zoom 0.25, none at
  // zoom 1.
  const glm::vec3 position = Target->transform().position() - forward * zoomFactor * MaxDistance +
                             right * (1 - zoomFactor) * horizontalFactor * MaxHorizontalDistance +
                             up * (1 - zoomFactor) * verticalFactor * MaxVerticalDistance;
  transform().SetPosition(position);
}

void MultiHostLiveCameraController::Glide() {
  engine::Transform& t = transform();
  const glm::vec3 d = CameraPosition - t.position();
  const float length = glm::length(d);
  // Steps are 0.1 units per call; from 0.35 away, three steps leave 0.05 and the fourth call lands
  // exactly. Snapping prevents overshoot and a division by a zero length.
  if (length < 0.1f) {
    t.SetPosition(CameraPosition);
  } else {
    t.SetPosition(t.position() + d / length * 0.1f);
  }
}

void MultiHostLiveCameraController::OnDestroy() {
  // A controller that woke later may already hold the static reference, so only the own one is
  // cleared.
  if (thisController == this) thisController.reset();
  joinLive_.Disconnect();
  gestures_.clear();
  for (engine::input::GestureRecognizer* g :
       std::initializer_list<engine::input::GestureRecognizer*>{scaleGesture.get(), panGesture.get(), rotateGesture.get()}) {
    if (g) engine::input::GestureService::Unregister(*g);
  }
}

void MultiHostLiveCameraController::SetBodyCamera() {
  engine::Log::Info("SetBodyCamera");
  // isUpper stays true during the framing, which marks it as temporary rather than a switch to the
  // body mode.
  if (!isUpper) return;
  CameraPosition = PhotoBody;
  animaCamera = true;
  StartCoroutine(BackToUpperLater());
}

engine::Routine MultiHostLiveCameraController::BackToUpperLater() {
  engine::WaitForSeconds wait(5.0);
  co_await wait;
  // PhotoUpper is read after the wait, so a height fitted in the meantime counts.
  if (animaCamera) CameraPosition = PhotoUpper;
}

}  // namespace Lumo

TREVIK_REGISTER_COMPONENT(Lumo::MultiHostLiveCameraController, "Lumo.MultiHostLiveCameraController",
                          .Field("Target", &Lumo::MultiHostLiveCameraController::Target)
                              .Field("MaxDistance", &Lumo::MultiHostLiveCameraController::MaxDistance)
                              .Field("MaxHorizontalDistance", &Lumo::MultiHostLiveCameraController::MaxHorizontalDistance)
                              .Field("MaxVerticalDistance", &Lumo::MultiHostLiveCameraController::MaxVerticalDistance)
                              .Field("TranslationSpeed", &Lumo::MultiHostLiveCameraController::TranslationSpeed)
                              .Field("ZoomFactorRangeMin", &Lumo::MultiHostLiveCameraController::ZoomFactorRangeMin)
                              .Field("ZoomFactorRangeMax", &Lumo::MultiHostLiveCameraController::ZoomFactorRangeMax));

// Without this, a module started again in the same process would begin with the presets fitted to
// the last host.
TREVIK_ON_QUIT(LumoMultiHostCameraReset, 0) { Lumo::MultiHostLiveCameraController::ResetClassState(); }
