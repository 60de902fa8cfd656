/*
 * Shows the room's progress and plays the collect movies. SlotCollect copies HP and collect counts
 * from the user model to the widgets whenever a signal reports a change. CollectEffect works as a
 * queue: playTo gathers the cells, next starts one movie and schedules itself again, and each
 * movie that ends or can't start is counted off in onStopCollectStep, which sends the end event.
 * Timer and movie callbacks test a lifetime token before they touch the object.
 */
#include "betting_b/phoenix/view/SlotCollect.h"

#include <cmath>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/Timer.h"
#include "betting_b/phoenix/ui/PhoenixBinder.h"
#include "engine/ui/Widgets.h"

namespace betting_b::phoenix {

namespace ui = engine::ui;

// ----- the collect meter

void SlotCollect::init(const ui::Ptr<ui::Component>& mainView) {
  _slot = mainView;
  doLogic();
}

void SlotCollect::doLogic() {
  if (!_listening) {
    _listening = true;
    p_.events.UPDATE_MONSTER_HP.add(SignalListener(this, &SlotCollect::updateValue2), 0, life_.token());
    p_.context.events().signal(GameEventId::UPDATE_COLLECT).add(SignalListener(this, &SlotCollect::updateCollect), 0,
                                                               life_.token());
    p_.events.BET.add(SignalListener(this, &SlotCollect::onTypeChange), 0, life_.token());
  }
  // Found again on each init, as the view may be a new one, and before load(), which writes to it.
  // Without a bar the counter and the hint are still refreshed.
  _progressBar = _slot ? Field<ui::ProgressBar>(_slot.get(), "n229") : nullptr;
  if (!_progressBar) p_.context.log("[SlotCollect] no bar n229", engine::LogType::Warning);
  load();
}

void SlotCollect::load() {
  _value = p_.user.monsterInfo.currentHP;
  _maxValue = p_.user.monsterInfo.totalHP;
  setProgressValue(_value, _maxValue);
  updateElement();
}

// _progress is the value now on the bar and the starting point for setParameter, so it stays
// unchanged when there is no bar.
void SlotCollect::setProgressValue(std::int32_t value, std::int32_t max) {
  if (!_progressBar) return;
  _progress = value;
  _progressBar->SetValue(value);
  _progressBar->SetMax(max);
}

void SlotCollect::updateValue2(std::int32_t value, std::int32_t max) {
  _value = value;
  // A maximum below 1 keeps the previous one: after 500, an update of 120 and 0 shows 120 of 500.
  if (max >= 1) _maxValue = max;
  setProgressValue(value, _maxValue);
}

void SlotCollect::updateElement() {
  const std::int32_t amount = LocalConfigModel(p_.user).getPoint001();
  if (auto text = _slot ? Path<ui::TextField>(_slot.get(), {"n235", "n236"}) : nullptr)
    text->SetText(std::to_string(p_.user.collectUnit) + "/" + std::to_string(amount));
  playTishi(p_.user.room001.rewardRate > 1);
}

void SlotCollect::playTishi(bool show) {
  auto guang = _slot ? Path<ui::Component>(_slot.get(), {"n235", "guang"}) : nullptr;
  if (!guang) return;
  guang->SetVisible(show);
  // The looping movie is made on the first call that finds guang, even when show is false. Later
  // calls end here, having only switched the visibility.
  if (_ani) return;
  _ani = SwfPlayer::getSwf(p_.swf, "laohujinew004fh", "mc_laohujinewfh_tishi");
  _ani->attach(guang, false).onStop(false, [] {}).play(true, 0);
  auto button = Field<ui::Node>(_slot.get(), "n235");
  // Puts the movie's origin at the middle of the button: 100, 40 for a button of 200 by 80.
  if (_ani->anim() && button) _ani->anim()->SetXY(button->width() / 2, button->height() / 2);
}

void SlotCollect::onTypeChange() {
  load();
  if (p_.user.taskRate > 1) {
    p_.events.SLOT_COST.dispatch();
    p_.events.SLOT_FREE_TIMES.dispatch();
  }
}

void SlotCollect::setParameter(std::int32_t duration, std::int32_t value) {
  _scrollerTime = duration;
  _value = value;
  _frameRate = static_cast<std::int32_t>(std::ceil(duration / 0.016));
  // Integer division drops the fraction, so a short way gives 0 and the bar would never move; the
  // next line then forces a step of one in the right direction. With duration 1 there are
  // ceil(62.5) = 63 steps: from 0 to 630 each adds 10, from 0 to 20 the quotient is 0 and becomes
  // 1, and from 20 to 0 it becomes -1.
  _frameValue = _frameRate > 0 ? (value - _progress) / _frameRate : 0;
  if (_frameValue == 0) _frameValue = value < _progress ? -1 : 1;
}

void SlotCollect::start() {
  // A positive handle means the interval is running, so a second start does nothing. It keeps
  // ticking after the target is reached, until stop() clears it.
  if (_timeout > 0) return;
  _timeout = TimerComponent::SetInterval(p_.context.timer(), [this, token = life_.token()](double) {
    if (token.alive()) timeoutFunc();
  }, 1000);
}

void SlotCollect::stop() {
  if (_timeout <= 0) return;
  TimerComponent::ClearHandle(p_.context.timer(), _timeout);
  _timeout = 0;
}

void SlotCollect::timeoutFunc() {
  _progress += _frameValue;
  // Stops an overshoot in either direction: at 95 with a step of 10 and a target of 100, 105 is
  // cut back to 100, and later ticks stay there.
  if ((_frameValue > 0 && _progress > _value) || (_frameValue < 0 && _progress < _value)) _progress = _value;
  if (_progressBar) _progressBar->SetValue(_progress);
}

// ----- the collect effect

void CollectEffect::init(const ui::Ptr<ui::Component>& mainView) {
  _slot = mainView;
  doLogic();
}

void CollectEffect::doLogic() {
  if (_listening) return;
  _listening = true;
  p_.context.events().signal(GameEventId::COLLECT_EFFECT).add(SignalListener(this, &CollectEffect::playTo), 0,
                                                             life_.token());
}

void CollectEffect::playTo() {
  resultArray.clear();
  p_.user.oldCollectUnit = p_.user.collectUnit;
  std::vector<CollectUnitInfo> cells = wheel_.getUnitIndex("unit008");
  p_.context.log("collect unit count : " + std::to_string(cells.size()));
  if (!cells.empty()) resultArray.push_back(UnitCells{"unit008", std::move(cells)});
  // With no matching cell no movie would ever report its end, so the end event goes out right
  // here.
  if (resultArray.empty()) {
    p_.context.events().signal(GameEventId::SHOW_COLLECT_EFFECT_END).dispatch();
    return;
  }
  // An empty result with i at 0 makes next() skip its movie branch and load the first entry of
  // resultArray.
  _unitIndex = 0;
  result.clear();
  i = 0;
  swfName = "beilv";
  unitName.clear();
  guijiType = "a";
  next();
}

// For cells with idx 3 and 12, the first call loads the entry and calls itself, which plays
// "mc_beilv_jiangli03a". The timer then brings "mc_beilv_jiangli12a", and a last call finds
// nothing left and ends the chain.
void CollectEffect::next() {
  if (i < result.size()) {
    const std::int32_t n = result[i++].idx;
    const std::string two = n < 10 ? "0" + std::to_string(n) : std::to_string(n);
    const std::string movie = "mc_" + swfName + "_jiangli" + two + guijiType;
    // Counted before anything is created, because the failure paths call onStopCollectStep at once
    // and that takes one off.
    ++_animNum;
    auto holder = CreateInstance<ui::Component>("ComSwfMovieClip");
    if (holder) {
      p_.context.log("unit effect idx : " + std::to_string(n) + " x : " + std::to_string(holder->x()) +
                     " y : " + std::to_string(holder->y()) + " mcName : " + movie);
      if (auto layer = _slot ? Field<ui::Component>(_slot.get(), "n181") : nullptr) layer->AddChild(holder);
      play("guiji", movie, holder);
    } else {
      p_.context.log("[CollectEffect] no ComSwfMovieClip for " + movie, engine::LogType::Warning);
      onStopCollectStep();
    }
    TimerComponent::SetTimeout(p_.context.timer(), [this, token = life_.token()](double) {
      if (token.alive()) next();
    }, 100);
    return;
  }
  if (_unitIndex < resultArray.size()) {
    const UnitCells& entry = resultArray[_unitIndex++];
    result = entry.result;
    unitName = entry.unit;
    guijiType = getHuijiType(unitName);
    i = 0;
    next();
  }
}

void CollectEffect::play(const std::string& sheet, const std::string& movie, const ui::Ptr<ui::Component>& holder) {
  auto player = SwfPlayer::getSwf(p_.swf, sheet, movie);
  if (!player->anim()) {
    // Its end would never come: it counts as ended at once.
    p_.context.log("[CollectEffect] no movie " + movie + " in " + sheet, engine::LogType::Warning);
    holder->RemoveFromParent();
    onStopCollectStep();
    return;
  }
  std::weak_ptr<ui::Component> weakHolder = holder;
  players_.push_back(player);
  player->attach(holder, false);
  // The holder is captured weakly, so the callback doesn't keep it alive. The raw pointer serves
  // only to find the entry in players_; a shared one would make the player own itself.
  player->onStop(true, [this, token = life_.token(), weakHolder, raw = player.get()] {
    if (!token.alive()) return;
    if (auto h = weakHolder.lock()) {
      h->RemoveChildren();
      h->RemoveFromParent();
    }
    std::erase_if(players_, [raw](const auto& p) { return p.get() == raw; });
    onStopCollectStep();
  });
  player->play(false, 0);
  if (SwfSprite* icon = player->anim()->getSprite("icon")) {
    auto loader = std::make_shared<ui::Loader>();
    loader->SetUrl("ui://Phoenix/" + unitName);
    loader->SetXY(-60, -60);
    icon->AddChild(loader);
  }
}

void CollectEffect::onStopCollectStep() {
  --_animNum;
  if (_animNum > 0) return;
  _animNum = 0;
  p_.context.events().signal(GameEventId::SHOW_COLLECT_EFFECT_END).dispatch();
}

}  // namespace betting_b::phoenix
