/*
 * Puts a skinned wearable item on an avatar and takes it off again. SkinnedItem creates its
 * implementation on first use, and the implementation reaches the meshes and chains back through
 * its host. Wear records the bones it copies into the avatar in attachedBones, and Strip works
 * from that list alone. Destroy empties the list too, so a Strip that comes after it finds nothing
 * to remove.
 */
#include "avatar/wardrobe/WearableItem.h"

#include <exception>

#include "avatar/component/LuAvatar.h"
#include "avatar/component/TemplateFields.h"
#include "avatar/wardrobe/Utils.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpringBone.h"

namespace Lumo {

void SkinnedItem::Wake() {
  if (!implementation) implementation = CreateImplementation();
  implementation->Wake();
}

void SkinnedItem::Init(LuAvatar* avatar) {
  if (!implementation) implementation = CreateImplementation();
  implementation->Init(avatar);
}

std::shared_ptr<IWearableItem> SkinnedItem::CreateImplementation() {
  return std::make_shared<SkinnedItemImplementation>(this);
}

void SkinnedItemImplementation::Wake() {
  if (!host) return;
  for (const auto& mesh : host->skinMeshes) {
    if (mesh) mesh->updateWhenOffscreen = true;
  }
}

void SkinnedItemImplementation::Wear(LuAvatar* avatar) {
  SkinnedItem* item = host.get();
  if (!item || !item->gameObject() || !avatar || !avatar->gameObject()) return;
  engine::GameObject* boneRoot = avatar->BoneRoot.get();

  // All meshes share one attachedBones list and one bone root, so a branch copied in for one mesh
  // is found by name for the next and not copied again.
  for (const auto& mesh : item->skinMeshes) {
    try {
      Utils::ShareSkeletonInstanceWith(mesh.get(), boneRoot, attachedBones);
    } catch (const std::exception& e) {
      engine::Log::Exception(e);
    }
  }

  // The spring-bone chains swing from the avatar's bones and keep clear of its body. A chain
  // that names no root (or no avatar skeleton) ends the step, as any error here does.
  [&] {
    // A return here leaves only the lambda, so the item's own skeleton is still dropped below.
    if (!boneRoot) return;
    for (auto* chain : item->gameObject()->GetComponents<engine::SpringBoneChain>()) {
      chain->colliders.insert(chain->colliders.end(), avatar->Colliders.begin(), avatar->Colliders.end());
      if (!chain->root) return;
      // The chain still points into the item's own skeleton, and only the name carries over to the
      // avatar's bone. This has to happen before that skeleton is destroyed.
      chain->root = engine::Ref<engine::GameObject>(Utils::FindChildRecursion(boneRoot, chain->root->name()));
      std::vector<engine::Ref<engine::GameObject>> exclusions;
      exclusions.reserve(chain->exclusions.size());
      for (const auto& excluded : chain->exclusions) {
        if (!excluded) return;
        exclusions.emplace_back(Utils::FindChildRecursion(boneRoot, excluded->name()));
      }
      chain->exclusions = std::move(exclusions);
    }
  }();

  // The item's own skeleton is no longer needed; an item without one has nothing to drop.
  if (engine::GameObject* ownSkeleton = Utils::FindChildRecursion(item->gameObject(), "root")) {
    engine::World::Destroy(ownSkeleton);
  }
}

void SkinnedItemImplementation::Strip(LuAvatar*) {
  // The list is emptied before anything is destroyed, and the clear makes sure of it, since a
  // moved-from vector may hold anything.
  auto bones = std::move(attachedBones);
  attachedBones.clear();
  for (const auto& bone : bones) {
    // One copy can sit beneath another and go with it, so each reference is tested just before
    // use.
    if (bone) engine::World::DestroyImmediate(bone.get());
  }
}

void SkinnedItemImplementation::Destroy() {
  attachedBones.clear();
  if (!host) return;
  for (const auto& mesh : host->skinMeshes) {
    if (mesh) mesh->DestroyMaterialInstances();
  }
}

}  // namespace Lumo

TREVIK_REGISTER_COMPONENT(Lumo::StaticItem, "Lumo.StaticItem",
                          .With(Lumo::fields::Enum("type", &Lumo::WearableItem::type, Lumo::WearableItemConfig::kTypeNames)));

TREVIK_REGISTER_COMPONENT(Lumo::SkinnedItem, "Lumo.SkinnedItem",
                          .With(Lumo::fields::Enum("type", &Lumo::WearableItem::type, Lumo::WearableItemConfig::kTypeNames))
                          .Field("ImplementationTypeName", &Lumo::SkinnedItem::ImplementationTypeName)
                          .Field("skinMeshes", &Lumo::SkinnedItem::skinMeshes)
                          .Field("isHighHeel", &Lumo::SkinnedItem::isHighHeel));
