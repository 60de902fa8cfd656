#pragma once
// A UI component that moves along x from 0 to `_moveDis` over `_moveTime` ms on the curve
// named `_easingFun` (Easing.h); the horses and the scrolling race field are such movers.
// A subclass sets the move's fields (and `_canMove`) and then calls `update` once per frame
// with the race clock; the move completes once, after which `update` does nothing until the
// fields are set again.

#include <cstdint>
#include <optional>
#include <string>

#include "betting_b/common/DynValue.h"
#include "engine/ui/Component.h"

namespace betting_b::horse {

class BaseLayer : public engine::ui::Component {
 public:
  BaseLayer() = default;

  // Puts the mover where its curve has it at `currTime` ms (at 0 before the first ms; at the
  // full distance when the move takes no time).
  void initPosition(std::int64_t currTime);
  // Advances the mover to `time` ms: at or past `_moveTime`, or once the curve reaches the
  // full distance, the move completes (`moveComplete`, then x = `_moveDis`); `onPosChange`
  // follows every step, the completing one too.
  void update(std::int64_t time);

  virtual void onPosChange() {}
  virtual void moveComplete(std::int64_t time);

  DynValue _moveData;
  bool _canMove = true;
  std::int32_t _moveDis = 0;
  std::int64_t _moveTime = 0;
  std::optional<std::string> _easingFun;
};

}  // namespace betting_b::horse
