/*
 * Turns monster reports into attack animations through a queue of reports and a queue of attack
 * steps. Own-spin answers and poll answers land in _messageArray; the tick takes one while _status
 * is S_DO_MESS, workOut splits it into steps, and S_ONE_MESS plays these on hero and enemy. Two
 * queued steps mean a change of monster: S_RUN_EVENT then holds the tick until the new one has
 * entered. messageWorkOut has to run before the matching own report is taken up, because workOut
 * reads the damages it left in the user model.
 */
#include "betting_b/phoenix/battle/SlotGameControl.h"

#include <algorithm>
#include <cmath>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/Timer.h"
#include "engine/core/Numbers.h"

namespace betting_b::phoenix {

namespace ui = engine::ui;

void SlotGameControl::init(const ui::Ptr<ui::Component>& mainView) {
  _view = mainView;
  unitData_.init(mainView);
  doLogic();
}

void SlotGameControl::doLogic() {
  if (_enemy) _enemy->destroy();
  if (_hero) _hero->destroy();
  _enemy.reset();
  _hero.reset();
  // Nothing of an earlier launch runs in this one.
  _messageArray.clear();
  _messArray.clear();
  _status = S_DO_MESS;
  isMonsterDead = false;
  // Done once per controller: doLogic may run again for a new launch, while the listeners stay
  // bound to this same object.
  if (!_listening) {
    _listening = true;
    p_.events.SLOT_MESSAGE.add(SignalListener(this, &SlotGameControl::message), 0, life_.token());
    p_.events.BET.add(SignalListener(this, &SlotGameControl::onTypeChange), 0, life_.token());
  }
  initMonster(p_.user.monsterInfo);
  _hero = std::make_unique<Hero>(UnitParts{p_.context, p_.swf}, unitData_.getPirateDataByLevel(0), "");
  _hero->callBack = [this](BaseUnit& unit, UNIT_STATUS status) { heroAniEndDone(unit, status); };
  _hero->callBackbegin = [](BaseUnit&, UNIT_STATUS) {};
  _hero->changeState(UNIT_STATUS::STANDBY, false);
  _hero->setSlotGameControl(this);
  TimerState& timer = p_.context.timer();
  // Without this a second launch would leave the earlier intervals running beside the new ones,
  // and both would drive timeoutFunc.
  if (_timeout > 0) TimerComponent::ClearHandle(timer, _timeout);
  if (_timeoutNote > 0) TimerComponent::ClearHandle(timer, _timeoutNote);
  const auto tick = static_cast<std::int32_t>(std::floor(_updateTime * 1000));
  _timeout = TimerComponent::SetInterval(timer, [this, token = life_.token()](double) {
    if (token.alive()) timeoutFunc();
  }, tick);
  _timeoutNote = TimerComponent::SetInterval(timer, [this, token = life_.token()](double) {
    if (token.alive()) timeoutNoteFunc();
  }, kPollMs);
}

// Needs an existing _enemy. After false, initMonster leaves the hit points alone too, while
// createMonster still sets them.
bool SlotGameControl::roomMonster() {
  const RoomInfo* room = LocalConfigModel(p_.user).getMonsterByMonsterID(p_.user.changeRoomId);
  if (!room) {
    p_.context.log("[SlotGameControl] no monster for room " + std::to_string(p_.user.changeRoomId) +
                       ", the monster stays",
                   engine::LogType::Warning);
    return false;
  }
  // The room's monster level from 1 (a type below names the first).
  _enemy->setData(unitData_.getEnemyDataByLevel(room->type > 1 ? static_cast<std::size_t>(room->type) - 1 : 0), room->key);
  return true;
}

void SlotGameControl::initMonster(const MonsterInfo& info) {
  // Built on the first call after doLogic; later calls, such as a bet change, reuse the unit and
  // replace its data without a state change.
  if (!_enemy) {
    _enemy = std::make_unique<Enemy>(UnitParts{p_.context, p_.swf}, unitData_.getEnemyDataByLevel(0), "monster001");
    _enemy->callBack = [this](BaseUnit& unit, UNIT_STATUS status) { enemyAniEndDone(unit, status); };
    _enemy->callBackbegin = [this](BaseUnit& unit, UNIT_STATUS status) { enemyAniBeginDone(unit, status); };
    _enemy->changeState(UNIT_STATUS::STANDBY, true);
  }
  if (!roomMonster()) return;
  _enemy->setHP(info.currentHP);
  _enemy->setMaxHP(info.totalHP);
  _enemy->setIndex(info.index);
}

// The monster enters with totalHP, not currentHP, so that damage a poll found on it can play as a
// step after the entrance: at 850 of 1000 it comes in with 1000 and a step of 150 follows. Hit
// points are set before GOIN because the begin callback broadcasts them.
void SlotGameControl::createMonster(const MonsterInfo& info) {
  if (!_enemy) return;
  roomMonster();  // a room the table lacks keeps the table; the new monster still comes in
  _enemy->setHP(info.totalHP);
  _enemy->setMaxHP(info.totalHP);
  _enemy->setIndex(info.index);
  _enemy->changeState(UNIT_STATUS::GOIN, true);
}

void SlotGameControl::onTypeChange() { initMonster(p_.user.monsterInfo); }

void SlotGameControl::message() {
  if (p_.user.slotResponse) _messageArray.push_back(ServerMsg{*p_.user.slotResponse, 1});
}

void SlotGameControl::timeoutNoteFunc() {
  p_.context.log("-------->timeoutNoteFunc");
  // A skipped round is not made up for; the next interval asks again.
  if (_status == S_RUN_EVENT || button_.running()) return;
  p_.user.queryMonster([this, token = life_.token()](const Value* answer) {
    if (!token.alive() || !answer) return;
    p_.context.log("finish queryMonster");
    p_.context.log("---->result:" + MaskedLogText(*answer));
    auto info = ReadRecord<GetSlotElementInfo>(*answer, &p_.context);
    if (info) _messageArray.push_back(ServerMsg{std::move(*info), 2});
  });
}

void SlotGameControl::messageWorkOut(const GetSlotElementInfo& answer) {
  const std::int64_t myAtk = answer.slotResult.rewardDiamond;
  const MonsterInfo& m = answer.monsterInfo;
  // Whatever the player did not deal is the others' damage: shown 1000, reported 700, own 100
  // gives 200. For a new monster, the old one's remaining points and the new one's loss both
  // count: shown 300, new one at 900 of 1000, own 100 gives 300 - 900 + 1000 - 100 = 300.
  std::int64_t otherAtk = static_cast<std::int64_t>(_enemy ? _enemy->getHP() : 0) - m.currentHP;
  if (_enemy && m.index != _enemy->getIndex()) otherAtk += m.totalHP;
  otherAtk = engine::SaturatingSub(otherAtk, myAtk);
  p_.user.myAtk = myAtk;
  p_.user.otherAtk = otherAtk;
  p_.context.log("=========model.UserModel.Ins.myAtk:" + std::to_string(myAtk));
  p_.context.log("=========model.UserModel.Ins.otherAtk:" + std::to_string(otherAtk));
}

void SlotGameControl::timeoutFunc() {
  switch (_status) {
    case S_DO_MESS:
      if (_messageArray.empty()) return;
      _message = std::move(_messageArray.front());
      _messageArray.pop_front();
      workOut();
      return;
    case S_DO_SELF_MESS:
      stepped();
      // No attack plays here, so a fixed second stands in for it; the status returns at once and
      // the tick goes on taking reports meanwhile.
      later(1000, &SlotGameControl::showMonsterEnd);
      _status = S_DO_MESS;
      return;
    case S_ONE_MESS: {
      if (_messArray.empty()) {
        _status = S_DO_MESS;
        return;
      }
      // Another step waits behind this one, meant for the next monster. The tick pauses until
      // enemyAniEndDone sets S_ONE_MESS again, 500 ms after the entrance ends.
      if (_messArray.size() > 1) _status = S_RUN_EVENT;
      const HeroAttackInfo step = _messArray.front();
      _messArray.pop_front();
      oneMess(step);
      return;
    }
    default: return;
  }
}

void SlotGameControl::workOut() {
  if (!_enemy || !_hero) return;
  const MonsterInfo& m = _message.data.monsterInfo;
  const std::int64_t hp = _enemy->getHP();
  const std::int32_t type = _message.type;
  const bool big = _message.data.slotResult.isBigWin, super = _message.data.slotResult.isSuperWin;
  if (m.currentHP == m.totalHP) p_.context.log("rebirth");
  const bool changed = m.index != _enemy->getIndex();
  if (changed) {
    // Kept for enemyAniEndDone, which brings it in 1 s after DEAD ends.
    _nextMonster = m;
  } else if (hp == m.currentHP) {
    // An own spin that changed no hit points must still get its SHOW_MONSTER_END; a poll needs
    // nothing.
    if (type == 1) _status = S_DO_SELF_MESS;
    p_.context.log("HP == currHp");
    return;
  }
  if (type == 1) {
    stepped();
    const std::int64_t my = p_.user.myAtk, other = p_.user.otherAtk;
    _messArray.push_back(HeroAttackInfo{my, other, 1, big, super});
    // Shown 300 with 100 own and 200 other damage leaves 0, which counts as dead.
    isMonsterDead = engine::SaturatingSub(hp, engine::SaturatingAdd(my, other)) < 1;
    p_.user.myAtk = 0;
    p_.user.otherAtk = 0;
  } else if (type == 2) {
    // Damage of an own answer worked out but not yet taken up. It is subtracted so that the poll
    // does not show it as the others': shown 1000, reported 600, pending 300 leaves d = 100.
    const std::int64_t pending = engine::SaturatingAdd(p_.user.myAtk, p_.user.otherAtk);
    if (!changed) {
      const std::int64_t d = engine::SaturatingSub<std::int64_t>(hp - m.currentHP, pending);
      if (d == 0) return;
      _messArray.push_back(HeroAttackInfo{0, d, 2, big, super});
    } else {
      // The first step takes all the old monster has left, the second is the new one's loss, at
      // least 0: shown 300, new one at 850 of 1000, nothing pending gives 300, then 150.
      _messArray.push_back(HeroAttackInfo{0, hp, 2, big, super});
      _messArray.push_back(HeroAttackInfo{
          0, std::max<std::int64_t>(0, engine::SaturatingSub<std::int64_t>(engine::SaturatingSub<std::int64_t>(m.totalHP, pending), m.currentHP)), 2, big, super});
    }
  }
  _status = S_ONE_MESS;
}

void SlotGameControl::oneMess(const HeroAttackInfo& step) {
  // With no attack there is no hero callback to end the spin, so an own step signals the end
  // itself.
  if (engine::SaturatingAdd(step.myAtk, step.otherAtk) < 1) {
    if (step.type == 1) {
      p_.context.log("SHOW_MONSTER_END no attack");
      showMonsterEnd();
    }
    return;
  }
  if (step.type == 1) stepped();
  _hero->message(StateInfo{UNIT_STATUS::ATK, step});
  _enemy->message(StateInfo{UNIT_STATUS::BEATK, step});
}

void SlotGameControl::enemyAniBeginDone(BaseUnit& unit, UNIT_STATUS status) {
  p_.context.log("-----++++>enemyAniBeginDone");
  if (status == UNIT_STATUS::BEATK || status == UNIT_STATUS::GOIN)
    p_.events.UPDATE_MONSTER_HP.dispatch(unit.getHP(), static_cast<Enemy&>(unit).getMaxHP());
}

void SlotGameControl::enemyAniEndDone(BaseUnit&, UNIT_STATUS status) {
  if (status == UNIT_STATUS::GOIN) {
    p_.context.log("-----++++>enemyAniEndDone:GOIN");
    // If no step is left by then, S_ONE_MESS falls back to S_DO_MESS on the next tick.
    TimerComponent::SetTimeout(p_.context.timer(), [this, token = life_.token()](double) {
      if (token.alive()) _status = S_ONE_MESS;
    }, 500);
  } else if (status == UNIT_STATUS::DEAD) {
    p_.context.log("-----++++>enemyAniEndDone:DEAD");
    p_.events.SLOT_STOP_AUTO.dispatch();
    TimerComponent::SetTimeout(p_.context.timer(), [this, token = life_.token()](double) {
      if (token.alive()) createMonster(_nextMonster);
    }, 1000);
  }
}

void SlotGameControl::heroAniEndDone(BaseUnit& unit, UNIT_STATUS status) {
  p_.context.log("-----++++>pirateAniEndDone");
  // Just the player's own attack closes a spin; the end of an attack from a poll is ignored.
  if (status != UNIT_STATUS::ATK || unit.getMessage().data.type != 1 || _status == S_RUN_EVENT) return;
  p_.context.log("SHOW_MONSTER_END pirateAniEndDone");
  stepped();
  if (isMonsterDead) {
    later(4000, &SlotGameControl::showMonsterEnd);
  } else {
    showMonsterEnd();
  }
}

// The token is copied into the callback and tested before `this` is used, so a call due after the
// controller's end is dropped.
void SlotGameControl::later(std::int32_t ms, void (SlotGameControl::*then)()) {
  TimerComponent::SetTimeout(p_.context.timer(), [this, then, token = life_.token()](double) {
    if (token.alive()) (this->*then)();
  }, ms);
}

void SlotGameControl::showMonsterEnd() { p_.context.events().signal(GameEventId::SHOW_MONSTER_END).dispatch(); }

}  // namespace betting_b::phoenix
