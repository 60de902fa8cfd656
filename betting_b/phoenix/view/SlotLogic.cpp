/*
 * Carries a spin from its request to its completion. SLOT sends the request, onAnswer stores the
 * result and dispatches SLOT_RESULT, and the end of the line presentation starts the collect
 * effect. The flags spinning_ and ending_ tell which ends still count, and check completes the
 * spin when both end flags are set. Each step played restarts the guard timer, which completes the
 * spin if the next step does not come.
 */
#include "betting_b/phoenix/view/SlotLogic.h"

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/Timer.h"

namespace betting_b::phoenix {

void SlotLogic::doLogic() {
  if (_listening) return;
  _listening = true;
  const LifeToken token = life_.token();
  p_.events.BET.add(SignalListener(this, &SlotLogic::onBetChanged), 0, token);
  p_.events.SLOT.add(SignalListener(this, &SlotLogic::onSlot), 0, token);
  p_.events.SLOT_LINE_REWARD_END.add(SignalListener(this, &SlotLogic::onSlotComplete), 0, token);
  p_.events.SLOT_WHEEL_END.add(SignalListener(this, &SlotLogic::onWheelEnd), 0, token);
  p_.events.SLOT_RESULT_POPUP_END.add(SignalListener::Keyed(this, [this] {
    if (spinning_) watch();  // the win is shown; the lines follow
  }), 0, token);
  p_.events.SLOT_COMPLETE.add(SignalListener(this, &SlotLogic::onCompleted), 0, token);
  GameEvents& game = p_.context.events();
  game.signal(GameEventId::SHOW_COLLECT_EFFECT_END).add(SignalListener(this, &SlotLogic::onCollectEffectEnd), 0, token);
  game.signal(GameEventId::SHOW_MONSTER_END).add(SignalListener(this, &SlotLogic::onMonsterEnd), 0, token);
  // The battle's steps restart the guard only while the spin waits for its ends.
  control_.ownSpinStep = [this, token] {
    if (token.alive() && ending_) watch();
  };
}

// The room id doubles as the bet: room 1000 means a bet of 1000 per line.
void SlotLogic::onBetChanged() { bet = p_.user.changeRoomId; }

void SlotLogic::onSlot() {
  p_.context.log("enter function onSlot");
  spinning_ = true;
  ending_ = false;
  _collectEffectPlayEnd = false;
  _monsterPlayEnd = false;
  // No guard runs while the request is out; the answer or the reels' stop starts it.
  unwatch();
  p_.user.getSlotElement(bet, [this, token = life_.token()](const Value* answer) {
    if (token.alive()) onAnswer(answer);
  });
}

void SlotLogic::onAnswer(const Value* answer) {
  p_.context.log("finish getSlotElement");
  std::optional<GetSlotElementInfo> info;
  if (answer) {
    info = ReadRecord<GetSlotElementInfo>(*answer, &p_.context);
    // A readable answer is not enough: monsterInfo must also be an object, otherwise the enemy's
    // current values stand in, or the stored monster when there is no enemy.
    const auto monster = answer->find("monsterInfo");
    if (info && (monster == answer->end() || !monster->is_object())) {
      // Without the monster the battle cannot tell what changed: it shows nothing happened.
      p_.context.log("[SlotLogic] a spin answer without monsterInfo", engine::LogType::Warning);
      if (Enemy* enemy = control_.enemy()) {
        info->monsterInfo.index = enemy->getIndex();
        info->monsterInfo.currentHP = enemy->getHP();
        info->monsterInfo.totalHP = enemy->getMaxHP();
      } else {
        info->monsterInfo = p_.user.monsterInfo;
      }
    }
  }
  if (info) {
    // The control gets the answer after monsterInfo has been filled in and before the user model's
    // monster and room are overwritten.
    control_.messageWorkOut(*info);
    p_.user.slotResponse = info;
    response = info;
    // Dereferencing is valid here because info is only set when answer is not null.
    p_.user.applyUser(*answer);
    p_.user.monsterInfo = info->monsterInfo;
    p_.user.updateRoomInfo(info->roomInfo);
  } else {
    // SLOT_RESULT is still dispatched after a failure, and listeners then find slotResponse empty.
    p_.user.slotResponse.reset();
  }
  // An answer that arrives after the guard has completed its spin does not start the guard again
  // here.
  if (spinning_) watch();
  p_.events.SLOT_RESULT.dispatch();
}

void SlotLogic::onWheelEnd() {
  if (spinning_) watch();  // the reels stopped, on the answer or by themselves
}

// The time counts from the latest step: an answer at 1 s and a reel stop at 3 s put the guard at
// 11 s, not at 9 s.
void SlotLogic::watch() {
  unwatch();
  watch_ = TimerComponent::SetTimeout(p_.context.timer(), [this, token = life_.token()](double) {
    if (!token.alive()) return;
    // The timer has fired, so its handle is forgotten before complete calls unwatch.
    watch_ = -1;
    if (!spinning_) {
      ending_ = false;  // a late presentation that did not end either
      return;
    }
    p_.context.log("[SlotLogic] the spin did not end; it completes now", engine::LogType::Warning);
    complete();
  }, kStuckSpinMs);
}

void SlotLogic::unwatch() {
  if (watch_ >= 0) TimerComponent::ClearHandle(p_.context.timer(), watch_);
  watch_ = -1;
}

bool SlotLogic::awaited(const char* end) const {
  if (ending_) return true;
  p_.context.log(std::string("[SlotLogic] ") + end + " outside a spin's end is ignored", engine::LogType::Warning);
  return false;
}

void SlotLogic::onSlotComplete() {
  // The flags and the guard are set before the dispatches, because a listener may report its end
  // during them: awaited would ignore that end while ending_ is false, and a guard started
  // afterwards would outlive a completed spin.
  ending_ = true;
  _collectEffectPlayEnd = false;
  _monsterPlayEnd = false;
  watch();
  GameEvents& game = p_.context.events();
  game.signal(GameEventId::COLLECT_EFFECT).dispatch();
  game.signal(GameEventId::UPDATE_COLLECT).dispatch();
}

void SlotLogic::onCollectEffectEnd() {
  if (!awaited("a collect effect's end") || _collectEffectPlayEnd) return;
  _collectEffectPlayEnd = true;
  // Restarted before check, since check may complete the spin and must then be able to stop the
  // guard.
  watch();
  check();
  if (p_.user.taskRate >= 2) {
    p_.events.MULTI_RATE_START.dispatch();
  } else {
    p_.events.MULTI_RATE_STOP.dispatch();
  }
  p_.context.log("-----++++>onCollectEffectEnd");
  // check may just have completed the spin and cleared slotResponse, so the kept answer is put
  // back before SLOT_MESSAGE goes out.
  p_.user.slotResponse = response;
  p_.events.SLOT_MESSAGE.dispatch();
}

void SlotLogic::onMonsterEnd() {
  p_.context.log("-----++++>onMonsterEnd");
  if (!awaited("a battle's end")) return;
  _monsterPlayEnd = true;
  check();
}

// The two ends may come in either order; the first one returns here and the second goes on.
void SlotLogic::check() {
  if (!ending_ || !_collectEffectPlayEnd || !_monsterPlayEnd) return;
  if (spinning_) {
    complete();
    return;
  }
  // The presentation of a late answer, whose spin the guard had completed already.
  p_.context.log("[SlotLogic] a completed spin's late presentation ended", engine::LogType::Warning);
  ending_ = false;
  _collectEffectPlayEnd = false;
  _monsterPlayEnd = false;
  unwatch();
  p_.user.slotResponse.reset();
}

void SlotLogic::complete() {
  // All spin state is cleared before the dispatch, so a listener that starts the next spin during
  // SLOT_COMPLETE does not have its new state wiped.
  spinning_ = false;
  ending_ = false;
  _collectEffectPlayEnd = false;
  _monsterPlayEnd = false;
  unwatch();
  p_.user.slotResponse.reset();
  completing_ = true;
  p_.events.SLOT_COMPLETE.dispatch();
  completing_ = false;
}

void SlotLogic::onCompleted() {
  // Skips the event this object is dispatching itself; only a SLOT_COMPLETE from elsewhere goes on
  // to end the spin here.
  if (completing_) return;
  // The reel set ended a spin without an answer itself: nothing more of it comes.
  if (spinning_ && !ending_) {
    spinning_ = false;
    unwatch();
  }
}

}  // namespace betting_b::phoenix
