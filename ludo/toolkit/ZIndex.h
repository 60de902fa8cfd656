#pragma once
// Explicit draw order among siblings. On the canvas later siblings are drawn over earlier ones;
// a child's `ZIndex` decides its place among its siblings, and the parent's `ZIndexParent`
// keeps the order.
//
//   ZIndex::SetZIndex(tip, 999);   // tip over its siblings at once
//
// Re-ordering walks the children in their current order: those without a ZIndex keep their
// order at the front, those with one follow, sorted by zindex ascending (equal values keep
// their current order among themselves). So a child without a z-index lies below every child
// that has one, negative values included. Setting a z-index re-orders at once when the object
// has a parent; on a parentless object the value waits for a parent to re-order. Every frame a
// ZIndexParent compares its child count with the one it last ordered and re-orders when they
// differ, so adding or removing a child re-orders in the next frame. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Tessaro::TrevikGame {

class ZIndex : public engine::Component {
 public:
  std::int32_t zindex = 0;

  // Takes obj's ZIndex (added when missing), sets its zindex, and re-orders obj's parent.
  // engine::MissingObjectError when obj is null or destroyed.
  static void SetZIndex(const engine::Ref<engine::GameObject>& obj, std::int32_t index);
};

class ZIndexParent : public engine::Component {
 public:
  // Re-orders the parent of comp's object (adding its ZIndexParent when missing), when there
  // is a parent and it has children; nothing for an object without a parent.
  static void UpdateZIndex(ZIndex& comp);

  // Re-orders the children now and records their count.
  void Reorder();
  // The per-frame check.
  void Update() override;

 private:
  std::int32_t childCount = 0;  // the children when last ordered
  std::vector<engine::GameObject*> order_;  // scratch of Reorder, kept to spare allocations
};

}  // namespace Tessaro::TrevikGame
