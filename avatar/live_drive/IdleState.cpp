/*
 * Times random idle variations: entering the state draws a threshold, and each update compares the
 * state's normalised time with it, drawing a new one whenever a variation starts.
 */
#include "avatar/live_drive/IdleState.h"

#include "engine/core/Random.h"

namespace Lumo {

void IdleState::OnStateEnter(engine::AnimationMachine&, const engine::StateInfo&, int) {
  m_RandomIdleTime = engine::Random::Shared().Range(RandomIntervalMin, RandomIntervalMax);
}

void IdleState::OnStateUpdate(engine::AnimationMachine& machine, const engine::StateInfo& state, int) {
  const bool leaving = machine.IsInTransition(0);
  // The hash test limits the reset to a transition whose current state is this listener's own.
  if (leaving && machine.GetCurrentStateInfo(0).fullPathHash == state.fullPathHash) {
    machine.SetInteger(m_HashRandomIdle, 0);
  }
  if (state.normalizedTime > m_RandomIdleTime && !leaving) {
    m_RandomIdleTime = engine::Random::Shared().Range(RandomIntervalMin, RandomIntervalMax);
    // The integer Range leaves out its upper bound: a count of 3 gives 1, 2 or 3.
    machine.SetInteger(m_HashRandomIdle, engine::Random::Shared().Range(1, RandomIdleCount + 1));
  }
}

}  // namespace Lumo

TREVIK_REGISTER_STATE_LISTENER(Lumo::IdleState, "Lumo.IdleState",
                               .Field("RandomIdleCount", &Lumo::IdleState::RandomIdleCount)
                                   .Field("RandomIntervalMin", &Lumo::IdleState::RandomIntervalMin)
                                   .Field("RandomIntervalMax", &Lumo::IdleState::RandomIntervalMax));
