/*
 * Finds nodes by name and rebinds a skinned model to another object's skeleton. ShareSkeleton
 * looks up each bone by name below the target. In the overload that takes a list, a missing bone
 * first has its branch cloned there by CopyBranch, and the clone is added to the caller's list.
 */
#include "avatar/Utils.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"

namespace Lumo::Utils {

engine::GameObject* FindChildRecursion(const engine::GameObject* t, std::string_view name) {
  return t ? t->FindInChildren(name, true) : nullptr;
}

void ShareSkeletonInstanceWith(engine::SkinnedModel* selfSkin, engine::GameObject* target) {
  detail::ShareSkeleton(selfSkin, target, false, nullptr);
}

void ShareSkeletonInstanceWith(engine::SkinnedModel* selfSkin, engine::GameObject* target,
                               std::vector<engine::Ref<engine::GameObject>>& boneCopyed) {
  detail::ShareSkeleton(selfSkin, target, true, &boneCopyed);
}

engine::GameObject* CopyTransformRecursive(engine::GameObject* transform, engine::GameObject* target,
                                           std::vector<engine::Ref<engine::GameObject>>& boneCopyed) {
  return detail::CopyBranch(transform, target, &boneCopyed);
}

namespace detail {

void ShareSkeleton(engine::SkinnedModel* selfSkin, engine::GameObject* target, bool copyMissing,
                   std::vector<engine::Ref<engine::GameObject>>* record) {
  if (!selfSkin) throw std::invalid_argument("ShareSkeletonInstanceWith: no skinned mesh");
  if (!target) throw std::invalid_argument("ShareSkeletonInstanceWith: no target for '" + selfSkin->objectName() + "'");
  // Filled apart and moved in at the end, so an exception midway leaves the model's own bones in
  // place.
  std::vector<engine::Ref<engine::GameObject>> bones(selfSkin->bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    engine::GameObject* bone = selfSkin->bones[i].get();
    if (!bone) continue;  // an entry that is empty already stays empty
    engine::GameObject* found = FindChildRecursion(target, bone->name());
    if (!found && copyMissing) {
      if (!CopyBranch(bone, target, record)) {
        engine::Log::Error("parent == null");
      } else {
        // CopyBranch returns the top of the cloned branch, which can be an ancestor of this bone,
        // so the bone itself is looked up again.
        found = FindChildRecursion(target, bone->name());
        if (!found) engine::Log::Error(bone->name() + " boneOfTarget == null");
      }
    }
    bones[i] = engine::Ref<engine::GameObject>(found);
  }
  selfSkin->bones = std::move(bones);
}

engine::GameObject* CopyBranch(engine::GameObject* transform, engine::GameObject* target,
                               std::vector<engine::Ref<engine::GameObject>>* record) {
  if (!transform || !target) throw std::invalid_argument("CopyTransformRecursive: no node or no target");
  // Climbs until the parent's name exists below the target, then clones there. For Hip/Tail/Tip
  // with only Hip in the target, Tip's parent Tail is not found, so n moves up to Tail and is
  // cloned under Hip.
  for (engine::GameObject* n = transform; n->parent(); n = n->parent()) {
    engine::GameObject* under = FindChildRecursion(target, n->parent()->name());
    if (!under) continue;
    engine::GameObject* copy = engine::Instantiate(n, under, false);
    if (!copy) return nullptr;  // the copy destroyed itself as it woke
    // Bones are matched by exact name, so the clone must carry its source's name or the next
    // lookup misses it.
    copy->SetName(n->name());
    if (record) record->emplace_back(copy);
    return copy;
  }
  return nullptr;
}

}  // namespace detail
}  // namespace Lumo::Utils
