/*
 * Runs the ball round the disc and drops it into the winning pocket. The reset reads the winning
 * number and works out the whole path beforehand; Step then follows it by elapsed time until
 * PlayBezier takes over with three tweens. MoveComplete shows the number and sends
 * GAME_ANI_COMPLETE, which starts the wheel's slide-out. Positions are in the disc's own
 * coordinates, so the ball keeps its pocket while the disc turns.
 */
#include "betting_a/roulette/WheelBall.h"

#include <cmath>

#include "betting_a/common/Data.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Utils.h"
#include "engine/ui/UiTweens.h"

namespace qel::roulette {

namespace ui = engine::ui;
namespace fa = qel::betting_a;

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Angle 0 lies to the right of the centre, at the given radius.
glm::vec2 WheelBall::Point(double degrees, double radius) const {
  const double a = degrees * kPi / 180.0;
  return {static_cast<float>(_centerX + radius * std::cos(a)), static_cast<float>(_centerY + radius * std::sin(a))};
}

void WheelBall::PlaceAt(double degrees, double radius) {
  glm::vec2 p = Point(degrees, radius);
  SetXY(p.x, p.y);
}

void WheelBall::reset() {
  ui::Node* d = disc();
  if (!d) return;
  ui::Node* panel = d->parent();
  ui::Node* box = panel ? fa::Field<ui::Node>(panel, "n78") : nullptr;
  _wheelTextBox = box ? box->weak_from_this() : std::weak_ptr<ui::Node>();
  if (box) {
    box->SetVisible(false);
    if (auto* text = fa::Field<ui::TextField>(box, "n79")) text->SetText("");
  }
  _centerX = d->width() * 0.5;
  _centerY = d->height() * 0.5;
  _ballRoundRadius = d->width() * 0.5f - 44;
  // The circle is split into 37 equal pockets of about 9.73 degrees.
  _perDegree = 360.0f / 37;
  fa::Data& data = game_.Instance<fa::Data>();
  // Without data for the current phase the winner is -1.
  _winnerId = data.hasPhaseData(data.phase) ? data.phaseData[data.phase].rewardNumber : -1;
  // A drop still running from the last round must end before the ball is placed, or it would pull
  // the ball away again.
  ui::UiTweens::Kill(this);
  PlaceAt(0, _smallRadius);
  _isPlaybezier = false;
  _preTime = 0;
  // Needs _winnerId and _perDegree from above. Pocket index 10 lies at about 95.3 degrees, so a is
  // 264.7; as Step counts down from 360, the run ends at 95.3 less _moveMaxRoundDegree.
  const float w = getWinDegree();
  float a = 360 - w;
  // Index 0 lies at -2 degrees, which gives 362; this brings it back to 2 and saves an extra
  // round.
  if (a >= 360) a -= 360;  // no catch-up: an angle
  _moveDegree = _moveMaxRoundDegree + a;
}

float WheelBall::getWinDegree() const {
  const fa::WheelItem* pocket = game_.Instance<fa::Data>().Pocket(_winnerId);
  // A number without a pocket falls back to index 0.
  const int index = pocket ? pocket->index : 0;
  return _perDegree * static_cast<float>(index) - 2;
}

void WheelBall::Step(double elapsed) {
  if (_isPlaybezier) return;
  if (!visible()) SetVisible(true);
  // Both times must be past the limit, so the first late frame still puts the ball at the exact
  // end of its run and the drop begins one frame later.
  if (elapsed > _maxRoundtime && _preTime > _maxRoundtime) {
    _isPlaybezier = true;
    PlayBezier();
    return;
  }
  _preTime = elapsed;
  // The clamp holds the ball at the end of the run, while _preTime keeps the unclamped time for
  // the test above.
  const double t = std::min<double>(elapsed, _maxRoundtime);
  const double e = _moveDegree * t / _maxRoundtime;
  PlaceAt(360 - e, _ballRoundRadius);
}

void WheelBall::PlayBezier() {
  game_.log().log("[WheelBall]", "PlayBezier");
  const double w = getWinDegree();
  const glm::vec2 pocket = Point(w, _smallRadius);
  const glm::vec2 first = Point(w - 50, _smallRadius + 95);
  // Only the middle point's radius is random; the last point is always the winning pocket.
  const glm::vec2 second = Point(w - 30, fa::Utils::randInt(static_cast<int32_t>(_smallRadius - 95),
                                                            static_cast<int32_t>(_smallRadius - 45)));
  ui::UiTweens::Kill(this);
  std::weak_ptr<ui::Node> weak = weak_from_this();
  // The three moves take 0.2, 0.8 and 1.0 s, 2 s in all. Each callback locks the weak pointer, as
  // the ball may be gone by then.
  ui::UiTweens::Move(this, first, 0.2f)->SetEase(engine::Ease::Linear)->OnComplete([weak, second, pocket] {
    auto self = weak.lock();
    if (!self) return;
    ui::UiTweens::Move(self.get(), second, 0.8f)->SetEase(engine::Ease::Linear)->OnComplete([weak, pocket] {
      auto self = weak.lock();
      if (!self) return;
      ui::UiTweens::Move(self.get(), pocket, 1.0f)->SetEase(engine::Ease::Linear)->OnComplete([weak] {
        if (auto self = std::static_pointer_cast<WheelBall>(weak.lock())) self->MoveComplete();
      });
    });
  });
}

// Reached after the drop, or directly from the wheel's DisplayResult when there is no time for
// one.
void WheelBall::MoveComplete() {
  game_.log().log("[WheelBall]", "MoveComplete");
  if (ui::Node* box = textBox()) {
    box->SetVisible(true);
    if (auto* text = fa::Field<ui::TextField>(box, "n79")) text->SetText(std::to_string(_winnerId));
  }
  ui::Node* panel = disc() ? disc()->parent() : nullptr;
  if (auto* t0 = fa::TransOf(panel, "t0")) t0->Play();
  game_.events().Dispatch(fa::GameEvent::GAME_ANI_COMPLETE);
}

}  // namespace qel::roulette
