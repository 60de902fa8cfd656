#pragma once
// Wearable items: the component on the root of an item's template. The wardrobe instantiates
// the template under the avatar's WearableItemRoot, then calls Init and Wear with the avatar;
// Strip takes off what Wear added to the avatar before the item's object is destroyed.
//
// A StaticItem stays where its template places it. A SkinnedItem carries skinned meshes that
// were modelled on a skeleton with the avatar's bone names: Wear rebinds them to the avatar's
// own bones (copying in the bones the avatar lacks, which belong to the item until its Strip),
// gives the item's spring-bone chains the avatar's colliders and bones, and drops the item's
// own skeleton (its descendant "root").

#include <memory>
#include <vector>

#include "avatar/component/LifeCycle.h"
#include "avatar/wardrobe/WearableItemConfig.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshModel.h"

namespace Lumo {

class LuAvatar;

class WearableItem : public engine::Component {
 public:
  // Set on the template; the wardrobe takes the type from the item's configuration instead.
  WearableItemType type = WearableItemType::Hair;

  virtual void Init(LuAvatar* avatar) = 0;
  virtual void Wear(LuAvatar* avatar) = 0;
  virtual void Strip(LuAvatar* avatar) = 0;
};

class StaticItem : public WearableItem {
 public:
  void Init(LuAvatar*) override {}
  void Wear(LuAvatar*) override {}
  void Strip(LuAvatar*) override {}
};

class IWearableItem : public ILifeCycle {
 public:
  virtual void Init(LuAvatar* avatar) = 0;
  virtual void Wear(LuAvatar* avatar) = 0;
  virtual void Strip(LuAvatar* avatar) = 0;
};

class SkinnedItem : public Shell<IWearableItem, WearableItem> {
 public:
  std::vector<engine::Ref<engine::SkinnedModel>> skinMeshes;
  // Set on the template; the wardrobe reads the configuration's isHighHeel instead.
  bool isHighHeel = false;

  // Creates the implementation only when there is none yet, then wakes it.
  void Wake() override;
  // Creates the implementation first when there is none.
  void Init(LuAvatar* avatar) override;
  void Wear(LuAvatar* avatar) override { Impl().Wear(avatar); }
  void Strip(LuAvatar* avatar) override { Impl().Strip(avatar); }

 protected:
  std::shared_ptr<IWearableItem> CreateImplementation() override;
};

class SkinnedItemImplementation : public IWearableItem {
 public:
  explicit SkinnedItemImplementation(SkinnedItem* host) : host(host) {}

  engine::Ref<SkinnedItem> host;
  // The bones this item copied into the avatar's skeleton; the item's until its Strip.
  std::vector<engine::Ref<engine::GameObject>> attachedBones;

  void Init(LuAvatar*) override {}
  // Rebinds the item to the avatar (see the file comment). A mesh that cannot be bound is
  // logged and the next follows; the spring-bone and "root" steps end quietly on an error.
  void Wear(LuAvatar* avatar) override;
  // Destroys, at once, the copied bones that still exist, and forgets them.
  void Strip(LuAvatar* avatar) override;
  // Keeps every mesh updating while off-screen.
  void Wake() override;
  engine::Routine Begin() override { return NoBegin(); }
  // Forgets the copied bones without destroying them and drops the meshes' own materials.
  void Destroy() override;
  void Tick() override {}
  void PostTick() override {}
};

}  // namespace Lumo
