#pragma once
// The two sides of a single-host avatar live. On the streamer's side AvatarLiveShow adds, once
// per frame, the main camera's pose and the avatar's turn to the local live data and hands it
// back to the host app. On a viewer's side AvatarLiveAudience lifts the camera by the host's
// height, then makes it follow, smoothed, the camera pose in host slot 0's live data, and turns
// the avatar as that data says. Both are shells (LifeCycle.h).

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "avatar/component/LifeCycle.h"
#include "engine/anim/Curve.h"

namespace Lumo {

class AvatarLiveShow : public Shell<ILifeCycle> {
 public:
  AvatarLiveShow() { ImplementationTypeName = "LuAvatarHotfix.AvatarLiveShowImplementation"; }

 protected:
  std::shared_ptr<ILifeCycle> CreateImplementation() override;
};

class AvatarLiveShowImplementation : public ILifeCycle {
 public:
  explicit AvatarLiveShowImplementation(AvatarLiveShow* shell) : host(shell) {}
  engine::Ref<AvatarLiveShow> host;

  void Wake() override {}
  engine::Routine Begin() override { return NoBegin(); }
  void Destroy() override {}
  void Tick() override {}
  // With local live data: the camera's pose and the first avatar's turn into it, handed over.
  void PostTick() override;
};

class AvatarLiveAudience : public Shell<ILifeCycle> {
 public:
  AvatarLiveAudience() { ImplementationTypeName = "LuAvatarHotfix.AvatarLiveAudienceImplementation"; }
  // The camera's lift by the host's height.
  engine::Curve FemaleYOffsetCurve;
  engine::Curve MaleYOffsetCurve;

 protected:
  std::shared_ptr<ILifeCycle> CreateImplementation() override;
};

class AvatarLiveAudienceImplementation : public ILifeCycle {
 public:
  explicit AvatarLiveAudienceImplementation(AvatarLiveAudience* shell) : host(shell) {}
  engine::Ref<AvatarLiveAudience> host;
  // The last camera pose received from the host.
  glm::vec3 CameraTargetPosition{0.0f};
  glm::quat CameraTargetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float CameraTargetFov = 0;

  void Wake() override {}
  // Lifts the main camera by the host's height.
  engine::Routine Begin() override;
  void Destroy() override {}
  void Tick() override {}
  // The camera 40 % of the way to host slot 0's camera pose; the avatar turned at once.
  void PostTick() override;
};

}  // namespace Lumo
