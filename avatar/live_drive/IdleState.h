#pragma once
// Idle variations: a listener on the idle states of the avatar's state graph. After a random
// number of loops of the state it sets the integer parameter "RandomIdle" to a variation from
// 1 to RandomIdleCount (the graph's transitions play it), and back to 0 while the layer
// leaves the state. In a state of the graph document:
//
//   "listeners": [ { "type": "Lumo.IdleState",
//                    "fields": { "RandomIdleCount": 3, "RandomIntervalMin": 2, "RandomIntervalMax": 4 } } ]

#include "engine/anim/AnimationMachine.h"
#include "engine/anim/StateListener.h"

namespace Lumo {

class IdleState : public engine::StateListener {
 public:
  int m_HashRandomIdle = engine::StateGraph::Hash("RandomIdle");
  // The normalised state time at which the next variation starts.
  float m_RandomIdleTime = 0;
  int RandomIdleCount = 0;
  // The range of that time, in loops of the state.
  float RandomIntervalMin = 0;
  float RandomIntervalMax = 0;

  void OnStateEnter(engine::AnimationMachine& machine, const engine::StateInfo& state, int layer) override;
  void OnStateUpdate(engine::AnimationMachine& machine, const engine::StateInfo& state, int layer) override;
};

}  // namespace Lumo
