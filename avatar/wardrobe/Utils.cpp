/*
 * Rebinds skinned meshes to another skeleton by bone name, converts between message and engine
 * vectors, and lists the content keys a customisation needs. The public skeleton functions are
 * thin fronts for ShareSkeleton and CopyBranch in detail: the first walks the mesh's bones and
 * calls the second for a bone the target lacks, and both rely on FindChildRecursion. The key list
 * reads the data first and the gender's defaults second, slot by slot.
 */
#include "avatar/wardrobe/Utils.h"

#include <map>
#include <stdexcept>
#include <string>

#include "avatar/scene/DefaultAvatarConfig.h"
#include "avatar/scene/PrepareResources.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "host/GameUtils.h"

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

glm::vec4 ParseColor(uint32_t colorValue) { return GameUtils::ParseColor(colorValue); }
uint32_t ColorToUint(const glm::vec4& color) { return GameUtils::ColorToUint(color); }

// The glm constructor takes w first, while the message lists x, y, z, w; passing them in message
// order would give another rotation.
glm::quat ToQuaternion(const Norbrix::Vector4f& v) { return glm::quat(v.w(), v.x(), v.y(), v.z()); }

Norbrix::Vector4f ToVector4f(const glm::quat& q) {
  Norbrix::Vector4f v;
  v.set_x(q.x);
  v.set_y(q.y);
  v.set_z(q.z);
  v.set_w(q.w);
  return v;
}

Norbrix::Vector3f ToVector3f(const glm::vec3& v) {
  Norbrix::Vector3f out;
  out.set_x(v.x);
  out.set_y(v.y);
  out.set_z(v.z);
  return out;
}

glm::vec3 ToVector3(const Norbrix::Vector3f& v) { return {v.x(), v.y(), v.z()}; }

std::vector<std::string> ParseResourcesFromCustomization(const Norbrix::AvatarCustomizationData* data,
                                                         const DefaultAvatarConfig& config) {
  std::vector<std::string> keys;
  if (!data) {
    engine::Log::Error("ParseResourcesFromCustomization avatarCustomizationData == null");
    return keys;
  }
  // Read outside the try below, as are the template keys: an exception from here reaches the
  // caller instead of ending in a shortened list.
  const DefaultAvatarConfig::AvatarConfig& defaults = config.GetGenderConfig(data->gender());
  if (data->gender() == Norbrix::Gender::Male) {
    keys.push_back(PrepareResources::MaleTemplate().AssetGUID());
  } else if (data->gender() == Norbrix::Gender::Female) {
    keys.push_back(PrepareResources::FemaleTemplate().AssetGUID());
  }
  try {
    // The loop index is both the message's map key and the enum value. Expiries are not read, so
    // an expired entry still lists its own key, and the default cloths are listed even when the
    // data holds a suit.
    for (int type = 0; type < WearableItemConfig::kTypeCount; ++type) {
      if (const auto* worn = Norbrix::Find(data->wearableitems(), type)) {
        keys.push_back(worn->key());
      } else if (const std::string* key = defaults.DefaultWearables.Find(static_cast<WearableItemType>(type))) {
        keys.push_back(*key);
      }
    }
    for (int type = 0; type < FaceMakeup::kTypeCount; ++type) {
      if (const auto* applied = Norbrix::Find(data->facemakup(), type)) {
        keys.push_back(applied->key());
      } else if (const std::string* key = defaults.DefaultFaceMakeups.Find(static_cast<FaceMakeup::FaceMakeupType>(type))) {
        keys.push_back(*key);
      }
    }
    // By kind: the message's map keeps no order of its own.
    std::map<int32_t, std::string> sceneItems;
    for (const auto& [kind, item] : data->sceneitems()) sceneItems.emplace(kind, item.key());
    for (const auto& [kind, key] : sceneItems) keys.push_back(key);
    keys.push_back(data->livescene().empty() ? config.DefaultLiveScene : data->livescene());
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
  return keys;
}

namespace detail {

void ShareSkeleton(engine::SkinnedModel* selfSkin, engine::GameObject* target, bool copyMissing,
                   std::vector<engine::Ref<engine::GameObject>>* record) {
  if (!selfSkin) throw std::invalid_argument("ShareSkeletonInstanceWith: no skinned mesh");
  if (!target) throw std::invalid_argument("ShareSkeletonInstanceWith: no target for '" + selfSkin->objectName() + "'");
  // Filled apart and moved in at the end, so an exception midway leaves the mesh's old list whole.
  // Every entry keeps its index: {Hip, empty, Tail} against a target without Tail, with no
  // copying, becomes {target's Hip, empty, empty}.
  std::vector<engine::Ref<engine::GameObject>> bones(selfSkin->bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    engine::GameObject* bone = selfSkin->bones[i].get();
    if (!bone) continue;  // an entry that is empty already stays empty
    engine::GameObject* found = FindChildRecursion(target, bone->name());
    if (!found && copyMissing) {
      if (!CopyBranch(bone, target, record)) {
        engine::Log::Error("parent == null");
      } else {
        // Searched again because CopyBranch may return a copied ancestor of the bone instead of
        // the bone's own copy. Later bones of the same branch are then found by the first search
        // and not copied twice.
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
  // Climbs until the parent's name exists below the target, then copies the node just under it.
  // With Hip > Tail1 > Tail2 and a target that has only Hip, asking for Tail2 finds no Tail1,
  // steps up, and copies Tail1 under Hip. The target's own name does not count, as the search
  // covers descendants only.
  for (engine::GameObject* n = transform; n->parent(); n = n->parent()) {
    engine::GameObject* under = FindChildRecursion(target, n->parent()->name());
    if (!under) continue;
    engine::GameObject* copy = engine::Instantiate(n, under, false);
    if (!copy) return nullptr;  // the copy destroyed itself as it woke
    // Lookups go by name, so the copy must carry exactly the original's.
    copy->SetName(n->name());
    if (record) record->emplace_back(copy);
    return copy;
  }
  return nullptr;
}

}  // namespace detail
}  // namespace Lumo::Utils
