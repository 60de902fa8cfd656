/*
 * Moves the wheel panel and turns its disc. CardGame calls reset, then PlayInAni, then Step with
 * the time since the spin began; DisplayResult replaces all that when no time is left. When the
 * ball reports GAME_ANI_COMPLETE, HideWhell waits, slides the panel up and sends
 * GAME_HIDE_COMPLETE, on which CardGame lights the areas.
 */
#include "betting_a/roulette/Wheel.h"

#include <algorithm>

#include "betting_a/common/Data.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Heartbeat.h"
#include "betting_a/roulette/WheelBall.h"
#include "engine/ui/Root.h"
#include "engine/ui/UiTweens.h"

namespace qel::roulette {

namespace ui = engine::ui;
namespace fa = qel::betting_a;

Wheel::Wheel(fa::Game& game, const fa::UiClass* cls) : GenComponent(cls), game_(game), alive_(game.aliveToken()) {
  // Bound on reaching the stage, so a wheel that was never shown does not react to the ball's end.
  onAddedToStage().Add({this, "bind"}, [this] { game_.events().bind(fa::GameEvent::GAME_ANI_COMPLETE, this, &Wheel::HideWhell); });
}

Wheel::~Wheel() {
  // The panel can outlive the game; game_ must not be touched once the token has expired.
  if (alive_.expired()) return;
  game_.events().unbind(fa::GameEvent::GAME_ANI_COMPLETE, this);
  game_.heartbeat().Remove({this, "hide"});
}

ui::Node* Wheel::panel() const { return Get("n76"); }
ui::Node* Wheel::disc() const { return panel() ? fa::Field<ui::Node>(panel(), "n76") : nullptr; }
WheelBall* Wheel::ball() const { return disc() ? fa::Field<WheelBall>(disc(), "n87") : nullptr; }

void Wheel::reset() {
  ui::Node* p = panel();
  _complete = false;
  if (!p) return;
  // A slide still running from the last round would go on moving the panel after it is placed
  // here.
  ui::UiTweens::Kill(p);
  // Centres the panel and parks it above the screen: with a root 1000 high and a panel of 600, it
  // rests at y 200 and waits at -700.
  _wheelY = (ui::Root::Instance()->height() - p->height()) * 0.5f;
  p->SetXY(p->x(), -100 - p->height());
  p->SetRotation(0);
  SetVisible(true);
}

void Wheel::PlayInAni(std::function<void()> done) {
  // Drops a slide-out still waiting from an earlier round, which would otherwise take the new
  // wheel away mid-spin.
  game_.heartbeat().Remove({this, "hide"});
  ui::Node* p = panel();
  if (!p) return;
  ui::UiTweens::Move(p, {p->x(), _wheelY}, 1.0f)->SetEase(engine::Ease::OutQuad)->OnComplete(std::move(done));
}

void Wheel::Step(double elapsed) {
  if (_complete) return;
  // Clamping makes the disc end on exactly 360 degrees however late the last frame comes; with 6
  // s, a step at 3 s gives 180.
  if (elapsed >= _moveTime) {
    _complete = true;
    elapsed = _moveTime;
  }
  // Linear: change × time / duration + start.
  if (ui::Node* d = disc()) d->SetRotation(static_cast<float>(360.0 * elapsed / _moveTime + 0));
}

void Wheel::DisplayResult() {
  game_.log().log("[Wheel]", "DisplayResult");
  reset();
  WheelBall* b = ball();
  if (b) {
    b->reset();
    b->PlaceAt(b->getWinDegree(), b->_smallRadius);
  }
  const int64_t left = std::max<int64_t>(game_.Instance<fa::Data>().leftTime(), 0);
  game_.log().log("[WheelBall]", "DisplayResult", left);
  if (b) {
    if (left > 2) {
      b->PlayBezier();
    } else {
      b->MoveComplete();
    }
  }
  // The reset above parked the panel off screen; here it goes to its resting place without a
  // slide.
  if (ui::Node* p = panel()) p->SetXY(p->x(), _wheelY);
}

void Wheel::HideWhell(const std::any&) {
  fa::Game& g = game_;
  g.events().Dispatch(fa::GameEvent::PLAY_BET_AUDIO, fa::PLAY_BET_AUDIO{"wheel", 0, true});
  const int64_t left = g.Instance<fa::Data>().leftTime();
  g.log().log("[Wheel]", "HideWhell", left);
  // With less than 1000 ms left there is no room for the 1 s slide, so the panel stays and
  // GAME_HIDE_COMPLETE is not sent.
  if (left < 1000) return;
  // Times the slide to end with the phase: 4500 ms left gives a 3.5 s wait and then the 1 s slide.
  const float delay = static_cast<float>(left - 1000) / 1000.0f;
  g.log().log("[Wheel]", "HideWhell-1000", delay);
  // Both the wait and the slide can outlast the panel, so each callback locks the weak pointer
  // again.
  std::weak_ptr<ui::Node> weak = weak_from_this();
  g.heartbeat().Add(delay, 1, {this, "hide"}, [weak](const std::any&) {
    auto self = std::static_pointer_cast<Wheel>(weak.lock());
    ui::Node* p = self ? self->panel() : nullptr;
    if (!p) return;
    ui::UiTweens::Move(p, {p->x(), -100 - p->height()}, 1.0f)->SetEase(engine::Ease::OutQuad)->OnComplete([weak] {
      auto self = std::static_pointer_cast<Wheel>(weak.lock());
      if (!self) return;
      self->game_.log().log("[Wheel]", "HideWhellAni", "complete");
      self->SetVisible(false);
      self->game_.events().Dispatch(fa::GameEvent::GAME_HIDE_COMPLETE);
    });
  });
}

}  // namespace qel::roulette
