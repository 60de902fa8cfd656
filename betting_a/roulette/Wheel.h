#pragma once
// The roulette wheel panel (the "Popup_jieguo" component of the table): it slides down to the
// middle of the screen, its disc turns once in 6 s while the ball runs and drops, the winning
// number shows in its text box, and it slides up again during the last second of the phase.

#include <any>
#include <functional>
#include <memory>

#include "betting_a/common/GenComponent.h"

namespace qel::betting_a {
class Game;
}

namespace qel::roulette {

class WheelBall;

class Wheel : public betting_a::GenComponent {
 public:
  Wheel(betting_a::Game& game, const betting_a::UiClass* cls);
  ~Wheel() override;

  bool _complete = false;
  float _moveTime = 6.0f;
  float _wheelY = 0;

  // The panel (n76), its disc (n76 inside it) and the ball on the disc.
  engine::ui::Node* panel() const;
  engine::ui::Node* disc() const;
  WheelBall* ball() const;

  void reset();
  void PlayInAni(std::function<void()> done);
  // One frame of the disc's turn, `elapsed` seconds after the spin began.
  void Step(double elapsed);
  void DisplayResult();
  void HideWhell(const std::any& = {});

 private:
  betting_a::Game& game_;
  std::weak_ptr<void> alive_;
};

}  // namespace qel::roulette
