/*
 * Runs a spin from the room choice to the win movie through four views that talk by signals.
 * SlotBet stores the chosen room in the user model and sends BET, on which SlotBtn and SlotCost
 * recompute the bet. SlotBtn sends SLOT and stays locked until SLOT_COMPLETE. SlotResult grades
 * the win on SLOT_RESULT, shows it on SLOT_WHEEL_END and reports SLOT_RESULT_POPUP_END.
 * SlotBet::init sends a first BET, so SlotBtn and SlotCost must be initialised earlier to receive
 * it.
 */
#include "betting_b/phoenix/view/SlotControls.h"

#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/Timer.h"
#include "betting_b/phoenix/model/Records.h"

namespace betting_b::phoenix {

namespace ui = engine::ui;

// ----- the spin button

ui::Ptr<ui::Component> SlotBtn::part(const char* name) const {
  return _slot ? Path<ui::Component>(_slot.get(), {"n9", name}) : nullptr;
}

void SlotBtn::init(const ui::Ptr<ui::Component>& mainView) {
  _slot = mainView;
  doLogic();
}

void SlotBtn::doLogic() {
  if (!_listening) {
    _listening = true;
    p_.events.SLOT_COMPLETE.add(SignalListener(this, &SlotBtn::onSlotComplete), 0, life_.token());
    p_.events.SLOT_STOP_AUTO.add(SignalListener(this, &SlotBtn::stopAuto), 0, life_.token());
    p_.events.BET.add(SignalListener(this, &SlotBtn::onBet), 0, life_.token());
  }
  auto button = _slot ? Field<ui::Component>(_slot.get(), "n9") : nullptr;
  if (button) {
    button->onTouchBegin().Set([this] { touchBegin(); });
    button->onTouchEnd().Set([this] { touchEnd(); });
  }
  if (auto start = part("n12")) start->onClick().Set([this] { onStartClick(); });
  if (auto stop = part("n13")) stop->onClick().Set([this] { onStopClick(); });
  _running = false;
  arrow_ = SwfPlayer::getSwf(p_.swf, "laohujinew004ty", "mc_laohujinew001_jiantou");
  arrow_->attach(part("jiantou"), false)
      .onStop(true, [] {})
      .play(true, 0);
  setAuto(false);
}

// Keeps the flag and the button's c1 page in step: page 1 while automatic, page 0 otherwise.
// Turning auto mode off also clears the count of paid spins, so the next automatic run starts with
// the full allowance.
void SlotBtn::setAuto(bool v) {
  _isAuto = v;
  if (!v) _payedAutoLimit = 0;
  if (_slot) {
    if (ui::Controller* c = CtrlOf(Field<ui::Node>(_slot.get(), "n9").get(), "c1")) c->SetSelectedIndex(v ? 1 : 0);
  }
}

// Holding the button for LONG_PRESS_TIME_IN_MS turns auto mode on and starts its first spin. The
// id stays set after the timer fires, and stopAuto acts only while it is not -1.
void SlotBtn::touchBegin() {
  if (_isAuto) return;
  _timeoutId = TimerComponent::SetTimeout(p_.context.timer(), [this, token = life_.token()](double) {
    if (!token.alive()) return;
    setAuto(true);
    onRun();
  }, LONG_PRESS_TIME_IN_MS);
}

// An early release cancels the long press, leaving the click to start a single spin. After a long
// press _isAuto is already true, so neither this nor onStartClick does anything more.
void SlotBtn::touchEnd() {
  if (_isAuto) return;
  if (_timeoutId > 0) {
    TimerComponent::ClearHandle(p_.context.timer(), _timeoutId);
    _timeoutId = -1;
  }
}

void SlotBtn::onStartClick() {
  if (!_isAuto) onRun();
}

void SlotBtn::onRun() {
  p_.context.log("enter function onRun");
  // Both refusals come before _running is set. Otherwise the button would stay locked, waiting for
  // a SLOT_COMPLETE from a spin that never began.
  if (_running) {
    p_.context.log("[SlotBtn] running, can not start");
    return;
  }
  const std::int32_t rate = p_.user.taskRate;
  if (!p_.user.isEnough(_singleBet)) return;
  // Only automatic spins at the normal rate use up the allowance: with 3 counted, a spin at rate 2
  // leaves 3 and one at rate 1 makes it 4.
  if (rate <= 1 && _isAuto) ++_payedAutoLimit;
  // Set before the dispatch, so that the button already counts as running while the listeners of
  // SLOT do their work.
  _running = true;
  p_.context.log("UIEvent.SLOT dispatch");
  p_.events.SLOT.dispatch();
  if (auto touch = part("dianji")) {
    touch->SetVisible(true);
    // The callback holds the widget weakly, so a movie still playing doesn't keep a closed view
    // alive.
    std::weak_ptr<ui::Component> weak = touch;
    touch_ = SwfPlayer::getSwf(p_.swf, "laohujinew003ty", "mc_laohujinew001_dianji");
    touch_->attach(touch, false)
        .onStop(true, [weak] {
          if (auto t = weak.lock()) t->SetVisible(false);
        })
        .play(false, 0);
  }
  if (auto arrow = part("jiantou")) arrow->SetVisible(false);
}

void SlotBtn::onSlotComplete() {
  // Must be cleared before the next automatic spin, since onRun refuses while it is set.
  _running = false;
  if (auto arrow = part("jiantou")) arrow->SetVisible(true);
  if (!_isAuto) return;
  // At the limit setAuto(false) changes _isAuto, which is why the flag is tested again below: no
  // further spin is then scheduled.
  if (_payedAutoLimit >= PAYED_AUTO_LIMIT) setAuto(false);
  if (!_isAuto) return;
  _autoRunTimeoutId = TimerComponent::SetTimeout(p_.context.timer(), [this, token = life_.token()](double) {
    if (!token.alive()) return;
    if (_autoRunTimeoutId > 0) TimerComponent::ClearHandle(p_.context.timer(), _autoRunTimeoutId);
    _autoRunTimeoutId = -1;
    onRun();
  }, kAutoPauseMs);
}

void SlotBtn::onStopClick() {
  if (_timeoutId == -1) {
    if (_autoRunTimeoutId > 0) {
      TimerComponent::ClearHandle(p_.context.timer(), _autoRunTimeoutId);
      _autoRunTimeoutId = -1;
    }
    if (_isAuto) setAuto(false);
    return;
  }
  TimerComponent::ClearHandle(p_.context.timer(), _timeoutId);
  _timeoutId = -1;
  if (_isAuto) setAuto(false);
}

void SlotBtn::stopAuto() {
  if (_timeoutId == -1) return;
  TimerComponent::ClearHandle(p_.context.timer(), _timeoutId);
  _timeoutId = -1;
  if (_isAuto) setAuto(false);
}

void SlotBtn::onBet() {
  _bet = p_.user.changeRoomId;
  // The room id is also the bet per line: room 100 with 5 lines would cost 500. It is widened to
  // 64 bits before the multiplication, so the product can't overflow 32 bits.
  _singleBet = static_cast<std::int64_t>(_bet) * _line;
}

// ----- the room selector

void SlotBet::init(const ui::Ptr<ui::Component>& mainView) {
  _slot = mainView;
  ui::Controller* c = _slot ? CtrlOf(_slot.get(), "c1") : nullptr;
  if (!c) {
    p_.context.log("[SlotBet] the main view has no room controller", engine::LogType::Error);
    return;
  }
  // Taking over the current page first makes the next call find nothing changed, so no monster is
  // queried at start. The first BET below uses the room already in room001 instead.
  _type = c->selectedIndex();
  onTypeChange();
  c->onChanged().Set([this, token = life_.token()](ui::Controller&) {
    if (token.alive()) onTypeChange();
  });
  p_.user.changeRoomId = p_.user.room001.roomId;
  p_.events.BET.dispatch();
}

void SlotBet::onTypeChange() {
  ui::Controller* c = _slot ? CtrlOf(_slot.get(), "c1") : nullptr;
  if (!c) return;
  if (button_.running()) {
    p_.context.log("[SlotBtn] running, can not change room");
    // Puts the old page back silently; a normal change would call this handler again.
    c->SetSelectedIndexSilently(_type);
    return;
  }
  const int page = c->selectedIndex();
  if (page == _type) return;
  // A page without an entry in betArr is ignored before _type changes, so _type stays a valid
  // index for the lookups below.
  if (page < 0 || page >= static_cast<int>(betArr.size())) return;
  _type = page;
  const std::int32_t asked = betArr[static_cast<std::size_t>(_type)];
  p_.user.changeRoomId = asked;
  p_.user.queryMonster([this, asked, token = life_.token()](const Value* answer) {
    if (!token.alive()) return;
    p_.context.log("finish queryMonster");
    // The answer belongs to the room it was asked for: once the player chose another, it is late.
    if (p_.user.changeRoomId != asked) {
      p_.context.log("[SlotBet] the monster of room " + std::to_string(asked) + " came after another room was chosen",
                     engine::LogType::Warning);
      return;
    }
    if (!answer) return;
    auto info = ReadRecord<QueryMonsterInfo>(*answer, &p_.context);
    if (!info) return;
    // The model is filled before BET goes out, because listeners read it in their handlers:
    // SlotCollect takes the HP from monsterInfo, SlotBtn and SlotCost the bet from changeRoomId.
    p_.user.monsterInfo = info->monsterInfo;
    p_.user.updateRoomInfo(info->roomInfo);
    p_.user.oldCollectUnit = p_.user.collectUnit;
    p_.user.changeRoomId = betArr[static_cast<std::size_t>(_type)];
    p_.events.BET.dispatch();
  });
}

// ----- the cost label

void SlotCost::init(const ui::Ptr<ui::Component>& mainView) {
  _slot = mainView;
  if (!_listening) {
    _listening = true;
    p_.events.BET.add(SignalListener(this, &SlotCost::onBet), 0, life_.token());
    // These three only write the label again; the bet behind it is read anew on BET alone.
    for (Signal* s : {&p_.events.SLOT_FREE_TIMES, &p_.events.SLOT_RESULT, &p_.events.SLOT_COST})
      s->add(SignalListener(this, &SlotCost::updateCost), 0, life_.token());
  }
}

void SlotCost::onBet() {
  _bet = p_.user.changeRoomId;
  updateCost();
}

void SlotCost::updateCost() {
  auto label = _slot ? Field<ui::TextField>(_slot.get(), "n135") : nullptr;
  if (!label) return;
  const std::array<DynValue, 1> cost{DynValue(_bet * _line)};
  label->SetText(FillNumbered(p_.context.locale().getString("phoenix_cost"), cost));
}

// ----- the win presentation

void SlotResult::init(const ui::Ptr<ui::Component>& mainView) {
  _slot = mainView;
  _numberScroller = _slot ? Field<SlotNumberScroller>(_slot.get(), "slot_number_scroller") : nullptr;
  if (!_listening) {
    _listening = true;
    p_.events.SLOT_RESULT.add(SignalListener(this, &SlotResult::onSlotResult), 0, life_.token());
    p_.events.SLOT_WHEEL_END.add(SignalListener(this, &SlotResult::onSlotWheelEnd), 0, life_.token());
  }
}

void SlotResult::onSlotResult() {
  if (!p_.user.slotResponse) return;
  const SlotResponseInfo& result = p_.user.slotResponse->slotResult;
  _reward = result.rewardDiamond;
  // The super win flag outranks the big win flag, and a reward of 1 or more counts as a big win
  // even without a flag. Only a reward below 1 with neither flag gives ANI_NO_WIN.
  _showResultPopup = result.isSuperWin                          ? ANI_SUPER_WIN
                     : result.isBigWin || result.rewardDiamond >= 1 ? ANI_BIG_WIN
                                                                  : ANI_NO_WIN;
  p_.context.log("[SlotResult]弹窗:" + std::to_string(_showResultPopup) + " reward : " + std::to_string(_reward));
}

void SlotResult::onSlotWheelEnd() {
  // Without a win there is no movie to wait for, so the end is reported at once and the sequence
  // can go on.
  if (_showResultPopup == ANI_NO_WIN || _showResultPopup == ERROR) {
    p_.events.SLOT_RESULT_POPUP_END.dispatch();
    return;
  }
  p_.events.SLOT_SHOW_RESULT.dispatch();
  if (_numberScroller) _numberScroller->target(_reward);
  bigWin();
}

void SlotResult::bigWin() {
  auto holder = _slot ? Field<ui::Component>(_slot.get(), "chushuzi03") : nullptr;
  win_ = SwfPlayer::getSwf(p_.swf, "laohujinew003ty", "mc_laohujinew001_win05");
  if (!win_->anim()) {
    // Without the movie the presentation would never end: the lines follow at once.
    p_.context.log("[SlotResult] no win movie", engine::LogType::Warning);
    p_.events.SLOT_RESULT_POPUP_END.dispatch();
    return;
  }
  // Held weakly for the callback: if the counter is gone when the movie ends, only the end event
  // is sent. Otherwise its text is emptied first.
  std::weak_ptr<SlotNumberScroller> counter = _numberScroller;
  win_->attach(holder, false)
      .fitScreen()
      .onStop(false, [this, counter, token = life_.token()] {
        if (!token.alive()) return;
        if (auto c = counter.lock()) {
          if (c->textField()) c->textField()->SetText("");
        }
        p_.events.SLOT_RESULT_POPUP_END.dispatch();
      })
      .play(false, 0);
}

}  // namespace betting_b::phoenix
