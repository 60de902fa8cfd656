/*
 * Orders the children of a node by their ZIndex values through sibling indices. SetZIndex stores
 * the value and passes it to the parent's ZIndexParent, which sorts at once and afterwards watches
 * its child count every frame.
 */
#include "ludo/toolkit/ZIndex.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "ludo/toolkit/u_hierarchy_helper.h"

namespace Tessaro::TrevikGame {

void ZIndex::SetZIndex(const engine::Ref<engine::GameObject>& obj, std::int32_t index) {
  ZIndex* z = u_hierarchy_helper::getOrAddComponent<ZIndex>(&engine::RequireObject(obj, "SetZIndex"));
  z->zindex = index;
  ZIndexParent::UpdateZIndex(*z);
}

void ZIndexParent::UpdateZIndex(ZIndex& comp) {
  engine::GameObject* parent = comp.gameObject()->parent();
  if (!parent) return;  // the value waits for a parent
  auto* p = u_hierarchy_helper::getOrAddComponent<ZIndexParent>(parent);
  if (!parent->children().empty()) p->Reorder();
}

void ZIndexParent::Reorder() {
  const auto& children = gameObject()->children();
  order_.clear();
  order_.reserve(children.size());
  // Those without a z-index first, in their order; then those with one.
  for (const auto& c : children) {
    if (!c->GetComponent<ZIndex>()) order_.push_back(c.get());
  }
  // Marks where the sorted part begins. Children A (5), B (no ZIndex) and C (-1) end up as B, C,
  // A.
  const auto withIndex = static_cast<std::ptrdiff_t>(order_.size());
  for (const auto& c : children) {
    if (c->GetComponent<ZIndex>()) order_.push_back(c.get());
  }
  std::stable_sort(order_.begin() + withIndex, order_.end(), [](engine::GameObject* a, engine::GameObject* b) {
    return a->GetComponent<ZIndex>()->zindex < b->GetComponent<ZIndex>()->zindex;
  });
  // Indices are given from the front, so a child already placed is not shifted by the later ones.
  for (size_t i = 0; i < order_.size(); ++i) order_[i]->transform().SetSiblingIndex(static_cast<int>(i));
  childCount = static_cast<std::int32_t>(children.size());
  order_.clear();
}

void ZIndexParent::Update() {
  // Only the count is compared, so writing zindex directly does not re-order; SetZIndex or
  // UpdateZIndex does.
  if (childCount != static_cast<std::int32_t>(gameObject()->children().size())) Reorder();
}

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::ZIndex, "Tessaro.TrevikGame.ZIndex",
                          .Field("zindex", &Tessaro::TrevikGame::ZIndex::zindex));
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::ZIndexParent, "Tessaro.TrevikGame.ZIndexParent");

}  // namespace Tessaro::TrevikGame
