/*
 * Sends and follows the camera of a live with a single host. Each shell creates an implementation
 * that points back to it. On the streamer's side PostTick fills the shared local live message in
 * place and only then hands it over. On the viewer's side Begin shifts the camera once, and
 * PostTick reads slot 0 again each frame and moves the camera a share of the way. The main camera
 * and the first avatar are looked up anew each time, and whatever is missing is skipped.
 */
#include "avatar/live_show/AvatarLiveShow.h"

#include <cmath>

#include "avatar/component/LuAvatar.h"
#include "avatar/wardrobe/Utils.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/NativeBridge.h"

namespace Lumo {
namespace {

// The share of the remaining way covered per call, whatever the frame time: a gap of 10 shrinks to
// 6, then 3.6.
constexpr float kFollow = 0.4f;

// A NaN or infinity blended into the camera's position would stay there, because each later
// position is mixed from the current one.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The first avatar of the scene, or null.
LuAvatar* FirstAvatar() { return engine::World::FindObjectOfType<LuAvatar>(); }

}  // namespace

std::shared_ptr<ILifeCycle> AvatarLiveShow::CreateImplementation() {
  return std::make_shared<AvatarLiveShowImplementation>(this);
}

std::shared_ptr<ILifeCycle> AvatarLiveAudience::CreateImplementation() {
  return std::make_shared<AvatarLiveAudienceImplementation>(this);
}

// Without local data nothing is sent. Without a camera the message still goes out, with the camera
// fields it already had. The update notice comes last, after the data has been handed over.
void AvatarLiveShowImplementation::PostTick() {
  const std::shared_ptr<Norbrix::AvatarLiveInfo>& local = NativeBridge::LocalAvatarLiveInfo();
  if (!local) return;
  if (engine::Camera* camera = engine::Camera::main()) {
    const engine::Transform& t = camera->gameObject()->transform();
    *local->mutable_cameraposition() = Utils::ToVector3f(t.position());
    *local->mutable_camerarotation() = Utils::ToVector4f(t.rotation());
    local->set_camerafov(camera->fieldOfView);
  }
  if (LuAvatar* avatar = FirstAvatar()) *local->mutable_avatarrotation() = Utils::ToVector4f(avatar->transform().rotation());
  NativeBridge::SetLocalUserAvatarLiveInfoToNative();
  LuAvatarBridgeDelegate::OnAvatarLiveInfoUpdate();
}

// Runs once, so the lift is added to the camera's position a single time. The curve is chosen by
// gender and read at the host's height; a result that is not finite leaves the camera where it is.
engine::Routine AvatarLiveAudienceImplementation::Begin() {
  NativeBridge::CustomizationPtr data = NativeBridge::GetHostAvatarCustomizationFromNative(0);
  engine::Log::Info("AvatarLiveAudience host data " + (data ? Norbrix::ToText(*data) : std::string("none")));
  if (data && host) {
    const engine::Curve& curve =
        data->gender() == Norbrix::Gender::Male ? host->MaleYOffsetCurve : host->FemaleYOffsetCurve;
    const float lift = curve.Evaluate(data->height());
    engine::Log::Info("AvatarLiveAudience camera lift " + std::to_string(lift));
    if (engine::Camera* camera = engine::Camera::main(); camera && std::isfinite(lift)) {
      engine::Transform& t = camera->gameObject()->transform();
      t.SetPosition(t.position() + glm::vec3(0, lift, 0));
    }
  }
  return NoBegin();
}

void AvatarLiveAudienceImplementation::PostTick() {
  NativeBridge::LiveInfoPtr live = NativeBridge::GetHostAvatarLiveInfoFromNative(0);
  if (!live) return;
  if (engine::Camera* camera = engine::Camera::main()) {
    engine::Transform& t = camera->gameObject()->transform();
    if (live->has_cameraposition()) {
      const glm::vec3 target = Utils::ToVector3(live->cameraposition());
      if (Finite(target)) {
        CameraTargetPosition = target;
        t.SetPosition(glm::mix(t.position(), target, kFollow));
      }
    }
    if (live->has_camerarotation()) {
      const glm::quat target = Utils::ToQuaternion(live->camerarotation());
      const glm::quat current = t.rotation();
      // A straight mix of the two quaternions, brought back to unit length below. An all-zero
      // target leaves 0.6 of the current rotation, which normalises back to it, so the camera
      // stays still.
      const glm::quat blend = current * (1 - kFollow) + target * kFollow;
      const float length = glm::length(blend);
      // One test covers the whole target, since a NaN or infinity in any component makes the
      // length not finite.
      if (std::isfinite(length) && length > 1e-6f) {
        CameraTargetRotation = target;
        t.SetRotation(blend / length);
      }
    }
    if (std::isfinite(live->camerafov())) {
      CameraTargetFov = live->camerafov();
      camera->fieldOfView = glm::mix(camera->fieldOfView, CameraTargetFov, kFollow);
    }
  }
  if (live->has_avatarrotation()) {
    const glm::quat turn = Utils::ToQuaternion(live->avatarrotation());
    const float length = glm::length(turn);
    LuAvatar* avatar = FirstAvatar();
    // ToQuaternion keeps the length the message carried, so the turn is divided by it here. A zero
    // or non-finite turn leaves the avatar as it stands.
    if (avatar && std::isfinite(length) && length > 1e-6f) avatar->transform().SetRotation(turn / length);
  }
}

}  // namespace Lumo

TREVIK_REGISTER_COMPONENT(Lumo::AvatarLiveShow, "Lumo.AvatarLiveShow",
                          .Field("ImplementationTypeName", &Lumo::AvatarLiveShow::ImplementationTypeName));
TREVIK_REGISTER_COMPONENT(Lumo::AvatarLiveAudience, "Lumo.AvatarLiveAudience",
                          .Field("ImplementationTypeName", &Lumo::AvatarLiveAudience::ImplementationTypeName)
                              .Field("FemaleYOffsetCurve", &Lumo::AvatarLiveAudience::FemaleYOffsetCurve)
                              .Field("MaleYOffsetCurve", &Lumo::AvatarLiveAudience::MaleYOffsetCurve));
