#include "betting_b/horse/race/BaseLayer.h"

#include <cmath>
#include <cstdlib>

#include "betting_b/common/Easing.h"

namespace betting_b::horse {

void BaseLayer::initPosition(std::int64_t currTime) {
  if (currTime < 1) {
    SetX(0);
    return;
  }
  // A move that takes no time is over at once (the curve has no value there).
  if (_moveTime <= 0) {
    SetX(static_cast<float>(_moveDis));
    return;
  }
  SetX(Easing::getPosX(currTime, _moveTime, _moveDis, _easingFun));
}

void BaseLayer::update(std::int64_t time) {
  if (!_canMove) return;
  const float next = Easing::getPosX(time, _moveTime, _moveDis, _easingFun);
  if (_moveTime <= time || std::fabs(next) >= std::abs(static_cast<float>(_moveDis))) {
    moveComplete(time);
    SetX(static_cast<float>(_moveDis));
  } else {
    SetX(next);
  }
  onPosChange();
}

void BaseLayer::moveComplete(std::int64_t) { _canMove = false; }

}  // namespace betting_b::horse
