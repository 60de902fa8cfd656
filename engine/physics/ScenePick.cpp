// The scene pick of the touch routing (engine/input): the nearest collider along the camera's
// ray, under the camera's culling mask. A collider is so its object's pick volume.

#include <optional>

#include "engine/input/TouchRouting.h"
#include "engine/physics/Physics.h"

namespace {

std::optional<engine::input::PickHit> PickCollider(const engine::Ray& ray, uint32_t layerMask) {
  auto hit = engine::Physics::Raycast(ray.origin, ray.direction, engine::Physics::kInfinity, static_cast<int>(layerMask));
  if (!hit) return std::nullopt;
  return engine::input::PickHit{hit->gameObject(), hit->distance};
}

[[maybe_unused]] const bool g_pickInstalled = (engine::input::TouchRouting::SetScenePick(PickCollider), true);

}  // namespace
