/*
 * Runs one chip flight as an interpolation routine: the step callback places, turns and shows the
 * chip, and the end callback lowers the flight count raised at the start, re-arms the sound and
 * notifies the caller.
 */
#include "betting_a/common/Bet.h"

#include "betting_a/common/Anims.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Utils.h"

namespace qel::betting_a {

void Bet::UpdateBetPosition(glm::vec2 startP, glm::vec2 endP, bool isRemove, float delay, std::function<void()> call,
                            bool /*ispatchRemove*/) {
  SetXY(startP.x, startP.y);
  SetVisible(isRemove);
  const float endRotation = static_cast<float>(Utils::randInt(0, 360));
  SetRotation(0);
  // The callbacks hold the chip weakly, so a flight does not keep it alive; the caller's callback
  // still runs if the chip is gone.
  std::weak_ptr<Node> weak = weak_from_this();
  Game* game = &game_;
  ++flying_;
  auto update = [weak, game, startP, endP, endRotation, delay](float p) {
    auto self = std::static_pointer_cast<Bet>(weak.lock());
    if (!self) return;
    // Halfway from (100, 0) to (300, 80), p is 0.5 and the chip stands at (200, 40).
    glm::vec2 at = startP + (endP - startP) * p;
    self->SetXY(at.x, at.y);
    self->SetRotation(endRotation * p);
    self->SetVisible(true);
    if (!self->_isPlayEffect) {
      self->_isPlayEffect = true;
      game->events().Dispatch(GameEvent::PLAY_BET_AUDIO, PLAY_BET_AUDIO{"drop_card", delay});
    }
  };
  auto done = [weak, isRemove, call = std::move(call)] {
    if (auto self = std::static_pointer_cast<Bet>(weak.lock())) {
      self->_isPlayEffect = false;
      --self->flying_;
      if (isRemove) self->SetVisible(false);
    }
    if (call) call();
  };
  engine::StartRoutine(Anims::interp(game_, 0.6f, delay, Anims::Modes::EaseOut, update, {}, done));
}

}  // namespace qel::betting_a
