/*
 * Drives a boss's beam from animation progress, with needCheck letting each beam event through
 * once per entry into a state other than "Idle".
 */
#include "shooter/battle/enemies/AnimStateOb.h"

#include "engine/anim/AnimationMachine.h"
#include "shooter/battle/components/SceneComponents.h"

namespace XGame {

void AnimStateOb::OnStateEnter(engine::AnimationMachine&, const engine::StateInfo& state, int) {
  if (state.IsName("Idle")) {
    if (Boss14AnimControl* beam = Boss14AnimControl::Ins()) beam->EndFire();
  } else {
    needCheck = 0;
  }
}

void AnimStateOb::OnStateUpdate(engine::AnimationMachine&, const engine::StateInfo& state, int) {
  Boss14AnimControl* beam = Boss14AnimControl::Ins();
  if (!beam) return;
  const double t = state.normalizedTime;
  if (needCheck == 0 && t >= 0.38) {
    needCheck = 1;
    if (state.IsName("FireRight")) {
      beam->RightFire();
    } else if (state.IsName("FireLeft")) {
      beam->LeftFire();
    }
  }
  // Tested after the firing step on purpose: an update that jumps from 0.30 to 0.85 fires and ends
  // the beam in the same call.
  if (needCheck == 1 && t >= 0.8) {
    needCheck = 2;
    beam->EndFire();
  }
}

TREVIK_REGISTER_STATE_LISTENER(AnimStateOb, "XGame.AnimStateOb");

}  // namespace XGame
