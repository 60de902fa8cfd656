/*
 * Keeps two parallel lists, one entry per slot: shared_ and own_, where a non-null own entry wins
 * when drawing. Each method that changes the slot count must resize both, because MaterialAt and
 * DrawnMaterial check the slot against shared_ alone and then index own_.
 */
#include "engine/render/Renderable.h"

#include <stdexcept>
#include <string>

namespace engine {

std::shared_ptr<Material> Renderable::sharedMaterial(size_t slot) const {
  return slot < shared_.size() ? shared_[slot] : nullptr;
}

void Renderable::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  shared_ = std::move(materials);
  own_.assign(shared_.size(), nullptr);
}

void Renderable::SetSharedMaterial(std::shared_ptr<Material> material, size_t slot) {
  if (slot >= shared_.size()) {
    shared_.resize(slot + 1);
    own_.resize(slot + 1);
  }
  shared_[slot] = std::move(material);
  own_[slot] = nullptr;
}

Material& Renderable::MaterialAt(size_t slot) {
  if (slot >= shared_.size()) {
    throw std::out_of_range("material slot " + std::to_string(slot) + " of '" + objectName() + "' does not exist (" +
                            std::to_string(shared_.size()) + " slots)");
  }
  // Later calls return this same object until a setter or DestroyMaterialInstances replaces it.
  if (!own_[slot]) own_[slot] = shared_[slot] ? std::make_shared<Material>(*shared_[slot]) : std::make_shared<Material>();
  return *own_[slot];
}

void Renderable::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
  // The copy has to come before the move empties the list. Both lists then point to the same
  // objects, so MaterialAt returns the given material itself.
  own_ = materials;
  shared_ = std::move(materials);
}

void Renderable::DestroyMaterialInstances() { own_.assign(shared_.size(), nullptr); }

const Material* Renderable::DrawnMaterial(size_t slot) const {
  if (slot >= shared_.size()) return nullptr;
  return own_[slot] ? own_[slot].get() : shared_[slot].get();
}

}  // namespace engine
