#pragma once
// The base of everything that draws (mesh models, skinned models, particle emitters, line
// strips, sprites), headless: its materials and overrides are state that code and tests
// read. A renderable draws while it is enabled and its object is active.
//
// Materials come in slots. A slot holds a shared material (one that other renderables may
// use too) and, once MaterialAt(slot) asked for it, the renderable's own copy of it, which
// it then draws with instead; changing the copy changes nothing else.
// DestroyMaterialInstances drops the copies. The property set holds values that override
// those of every material of this renderable alone.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentBuilder.h"
#include "engine/render/Material.h"

namespace engine {

class Renderable : public Component {
 public:
  int sortingLayerID = 0;
  int sortingOrder = 0;

  size_t materialCount() const { return shared_.size(); }
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return shared_; }
  // The shared material of a slot; nullptr for an empty slot or one beyond the count.
  std::shared_ptr<Material> sharedMaterial(size_t slot = 0) const;
  // Gives the slots these shared materials (as many slots as materials) and drops the
  // renderable's own copies.
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // Puts a shared material in one slot (the slots grow to reach it) and drops that slot's copy.
  void SetSharedMaterial(std::shared_ptr<Material> material, size_t slot = 0);

  // This renderable's own material of the slot: a copy of the shared one (an empty material
  // when the slot has none), made on the first call. std::out_of_range beyond the count.
  Material& MaterialAt(size_t slot);
  // Gives the slots these materials as the renderable's own, as they are (not copied; they
  // are also the shared materials the slots hold).
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
  // Drops the copies that MaterialAt made: the slots draw with their shared materials again.
  void DestroyMaterialInstances();
  bool HasOwnMaterial(size_t slot) const { return slot < own_.size() && own_[slot] != nullptr; }
  // What the slot draws with: its own material when it has one, else the shared one.
  const Material* DrawnMaterial(size_t slot) const;

  // The overrides: a copy to read or change, and the set that replaces them as a whole
  // (an empty set clears them).
  PropertySet GetPropertySet() const { return properties_; }
  void SetPropertySet(PropertySet properties) { properties_ = std::move(properties); }
  bool HasPropertySet() const { return !properties_.empty(); }

  // The fields every renderable registers: "sortingLayerID", "sortingOrder" and the shared
  // "materials" (material assets or inline material documents):
  //   TREVIK_REGISTER_COMPONENT(MeshModel, "MeshModel", .With(Renderable::Fields<MeshModel>) ...);
  template <class T>
  static void Fields(ComponentBuilder<T>& builder) {
    builder.Field("sortingLayerID", &T::sortingLayerID)
        .Field("sortingOrder", &T::sortingOrder)
        .template Reference<std::vector<std::shared_ptr<Material>>>(
            "materials", [](T& r, std::vector<std::shared_ptr<Material>> m) { r.SetSharedMaterials(std::move(m)); },
            [](const T& r) { return r.sharedMaterials(); });
  }

 private:
  std::vector<std::shared_ptr<Material>> shared_;
  std::vector<std::shared_ptr<Material>> own_;  // per slot; null: none
  PropertySet properties_;
};

}  // namespace engine
