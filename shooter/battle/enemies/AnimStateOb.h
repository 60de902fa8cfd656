#pragma once
// A state listener on one boss's two attack states that turns them into the lightning beam's
// events: "FireRight" (or "FireLeft") fires at 38 % of the state, the beam ends at 80 %, and
// entering "Idle" ends it too. Nothing happens while that boss's beam control does not exist.

#include <cstdint>

#include "engine/anim/StateListener.h"

namespace XGame {

class AnimStateOb : public engine::StateListener {
 public:
  // 0 waiting to fire, 1 fired, 2 ended.
  std::int32_t needCheck = 0;

  void OnStateEnter(engine::AnimationMachine& machine, const engine::StateInfo& state, int layer) override;
  void OnStateUpdate(engine::AnimationMachine& machine, const engine::StateInfo& state, int layer) override;
};

}  // namespace XGame
