#pragma once
// The ball of the roulette wheel (the "Component168" component), a child of the turning disc,
// so that it turns with it. It runs its laps against the disc on the outer ring for 3 s, ending
// at the winning pocket's angle, then drops into the pocket in three straight legs.
//
// Angles are in degrees; a point at angle θ and distance r is (cx + r·cos θ, cy + r·sin θ)
// in the disc's coordinates (y down).

#include <memory>

#include <glm/vec2.hpp>

#include "betting_a/common/GenComponent.h"

namespace qel::betting_a {
class Game;
}

namespace qel::roulette {

class WheelBall : public betting_a::GenComponent {
 public:
  WheelBall(betting_a::Game& game, const betting_a::UiClass* cls) : GenComponent(cls), game_(game) {}

  double _centerX = 0, _centerY = 0;
  float _smallRadius = 160;
  float _ballRoundRadius = 0;
  float _perDegree = 360.0f / 37;
  int _winnerId = 0;
  double _preTime = 0;
  bool _isPlaybezier = false;
  float _maxRoundtime = 3.0f;
  float _moveMaxRoundDegree = 1080;
  float _moveDegree = 0;

  void reset();
  float getWinDegree() const;
  // One frame of the spin, `elapsed` seconds after it began.
  void Step(double elapsed);
  void PlayBezier();
  void MoveComplete();
  // The point at that angle and distance from the disc's centre.
  glm::vec2 Point(double degrees, double radius) const;
  void PlaceAt(double degrees, double radius);
  engine::ui::Node* disc() const { return parent(); }
  engine::ui::Node* textBox() const { return _wheelTextBox.lock().get(); }

 private:
  betting_a::Game& game_;
  std::weak_ptr<engine::ui::Node> _wheelTextBox;
};

}  // namespace qel::roulette
