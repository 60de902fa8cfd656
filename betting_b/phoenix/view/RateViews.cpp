/*
 * Both displays follow taskRate in the user model: signals only tell them when to look, and the
 * handlers read the rate afresh. Calling init again swaps the view without registering twice,
 * because _listening guards the signals.
 */
#include "betting_b/phoenix/view/RateViews.h"

#include "engine/ui/Widgets.h"

namespace betting_b::phoenix {

namespace ui = engine::ui;

void RateBar::doLogic() {
  if (!_listening) {
    _listening = true;
    p_.events.BET.add(SignalListener(this, &RateBar::update), 0, life_.token());
    p_.events.SLOT_COMPLETE.add(SignalListener(this, &RateBar::update), 0, life_.token());
  }
  update();
}

void RateBar::update() {
  auto panel = _slot ? Field<ui::Component>(_slot.get(), "n223") : nullptr;
  if (!panel) return;
  const std::int32_t rate = p_.user.taskRate;
  panel->SetVisible(rate > 1);
  if (auto text = Field<ui::TextField>(panel.get(), "n191")) text->SetText(std::to_string(rate));
  if (auto text = Field<ui::TextField>(panel.get(), "n194")) text->SetText("1");
}

ui::Ptr<ui::Component> RateScreenEffect::holder() const {
  return _slot ? Field<ui::Component>(_slot.get(), "chushuzi02") : nullptr;
}

void RateScreenEffect::doLogic() {
  if (!_listening) {
    _listening = true;
    p_.events.BET.add(SignalListener(this, &RateScreenEffect::onTypeChange), 0, life_.token());
    p_.events.MULTI_RATE_START.add(SignalListener(this, &RateScreenEffect::onStart), 0, life_.token());
    p_.events.MULTI_RATE_STOP.add(SignalListener(this, &RateScreenEffect::onStop), 0, life_.token());
  }
  // Players from an earlier init are let go first. The frame then starts at once if the rate is
  // already raised, without waiting for the next signal.
  _animation.reset();
  running_.clear();
  if (p_.user.taskRate > 1) onStart();
}

// Checks the rate itself, since MULTI_RATE_START calls it directly while onTypeChange has already
// checked.
void RateScreenEffect::onStart() {
  if (p_.user.taskRate <= 1) return;
  auto graph = holder();
  auto player = SwfPlayer::getSwf(p_.swf, "beilv", "mc_beilv_kuang");
  player->attach(graph, false).fitScreen().onStop(false, nullptr).play(true, 0);
  // This copy must come before the move below, which leaves player empty. _animation is the newest
  // frame; running_ also keeps the earlier ones alive.
  _animation = player;
  running_.push_back(std::move(player));
  if (graph) graph->SetVisible(true);
}

void RateScreenEffect::onTypeChange() {
  if (p_.user.taskRate > 1) {
    onStart();
  } else {
    onStop();
  }
}

void RateScreenEffect::onStop() {
  if (_animation) _animation->stop(0, true);
  // The stop empties the holder of every frame; their players go back to being idle.
  running_.clear();
  if (auto graph = holder()) graph->SetVisible(false);
}

}  // namespace betting_b::phoenix
