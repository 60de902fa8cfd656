#pragma once
// Skeleton sharing: a skinned mesh modelled on a skeleton with the same bone names as an
// avatar's is rebound to the avatar's own bones, by name, so that it follows the avatar's
// animation. Bones the avatar lacks can be copied into its skeleton from the mesh's own.

#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/MeshModel.h"
#include "host/avatar_messages/messages.h"

namespace Lumo {
class DefaultAvatarConfig;
}

namespace Lumo::Utils {

// The first descendant of `t` named exactly `name`: depth first, children in their order,
// each child before its own children; `t` itself is not tested. Null when none (or for a
// null `t`).
engine::GameObject* FindChildRecursion(const engine::GameObject* t, std::string_view name);

// Gives `selfSkin` a new bone list: each bone replaced by the node of the same name under
// `target`; a bone that `target` lacks becomes an empty entry. std::invalid_argument for a
// null mesh or target.
void ShareSkeletonInstanceWith(engine::SkinnedModel* selfSkin, engine::GameObject* target);

// The same, but a bone that `target` lacks is first copied into it (CopyTransformRecursive),
// the copies recorded in `boneCopyed`. A bone that cannot be placed logs "parent == null" (no
// ancestor of it is in `target`) or its name followed by " boneOfTarget == null" and stays
// empty; the other bones are bound.
void ShareSkeletonInstanceWith(engine::SkinnedModel* selfSkin, engine::GameObject* target,
                               std::vector<engine::Ref<engine::GameObject>>& boneCopyed);

// Copies the branch of `transform`'s skeleton below its deepest ancestor that `target` has (by
// name) under that ancestor's namesake in `target`, named as the original, and appends the
// copy to `boneCopyed`. Null (nothing copied) when no ancestor is found.
engine::GameObject* CopyTransformRecursive(engine::GameObject* transform, engine::GameObject* target,
                                           std::vector<engine::Ref<engine::GameObject>>& boneCopyed);

// A 32-bit ARGB colour as r, g, b, a in 0..1.
glm::vec4 ParseColor(uint32_t colorValue);
// r, g, b, a in 0..1 as a 32-bit ARGB value, each channel times 255 cut toward zero.
uint32_t ColorToUint(const glm::vec4& color);

// Between the avatar messages' vectors and the engine's, component by component; a rotation
// is taken as it is (x, y, z, w), not normalised.
glm::quat ToQuaternion(const Norbrix::Vector4f& v);
Norbrix::Vector4f ToVector4f(const glm::quat& q);
Norbrix::Vector3f ToVector3f(const glm::vec3& v);
glm::vec3 ToVector3(const Norbrix::Vector3f& v);

// The content keys a customisation needs, for downloading them before the avatar shows: the
// template of the data's gender (none for a gender other than Female and Male), per wearable
// type in order the data's key or else the default, the same for the makeup types, the scene
// items' keys, then the live scene (the configuration's default when the data names none).
// Keys may repeat. No data: an error line and an empty list; an error on the way: logged,
// and the list so far.
std::vector<std::string> ParseResourcesFromCustomization(const Norbrix::AvatarCustomizationData* avatarCustomizationData,
                                                         const DefaultAvatarConfig& defaultAvatarConfig);

namespace detail {
// The one rebinding both callers use: with `copyMissing`, missing bones are copied in, and
// recorded in `record` when it is given.
void ShareSkeleton(engine::SkinnedModel* selfSkin, engine::GameObject* target, bool copyMissing,
                   std::vector<engine::Ref<engine::GameObject>>* record);
engine::GameObject* CopyBranch(engine::GameObject* transform, engine::GameObject* target,
                               std::vector<engine::Ref<engine::GameObject>>* record);
}  // namespace detail

}  // namespace Lumo::Utils
