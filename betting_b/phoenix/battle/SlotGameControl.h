#pragma once
// The battle above the reels: the server alone knows the room monster's hit points, so the
// controller explains each change it reports, the player's own spin answers and a poll of the
// room's monster every 10 s, as the player's own damage and the others' damage, queues the
// reports, turns each into attack steps and plays them one at a time on the hero and the
// monster, brings in the next monster when one dies, and tells the spin logic
// (GameEvent.SHOW_MONSTER_END) when the battle part of a spin has been shown.
//
//   SlotGameControlOf<PhoenixGame>::Ins().init(mainView);    // last of the view set-up
//   control.messageWorkOut(answer);                          // before the answer is stored
//
// A 16 ms tick drives it; the units' callbacks move it on. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "betting_b/phoenix/battle/BattleUnits.h"
#include "betting_b/phoenix/model/LocalConfigModel.h"
#include "betting_b/phoenix/model/Records.h"
#include "betting_b/phoenix/view/SlotControls.h"

namespace betting_b::phoenix {

// A monster report: the answer and 1 for the player's own spin, 2 for the room's poll.
struct ServerMsg {
  GetSlotElementInfo data;
  std::int32_t type = 0;
};

class SlotGameControl {
 public:
  static constexpr std::int32_t S_DO_MESS = 0;
  static constexpr std::int32_t S_RUN_EVENT = 1;
  static constexpr std::int32_t S_DO_SELF_MESS = 3;
  static constexpr std::int32_t S_ONE_MESS = 6;
  static constexpr std::int32_t kPollMs = 10000;

  SlotGameControl(SlotViewParts parts, const SlotBtn& button) : p_(parts), button_(button) {}

  void init(const engine::ui::Ptr<engine::ui::Component>& mainView);
  void doLogic();
  void messageWorkOut(const GetSlotElementInfo& answer);
  void initMonster(const MonsterInfo& info);
  void createMonster(const MonsterInfo& info);

  void message();
  void onTypeChange();
  void timeoutFunc();
  void timeoutNoteFunc();

  // Told at each step of the player's own spin that the battle plays: the report taken up, the
  // attack started and ended (a new monster's entrance then takes 4 s more).
  std::function<void()> ownSpinStep;

  Hero* hero() const { return _hero.get(); }
  Enemy* enemy() const { return _enemy.get(); }
  std::int32_t status() const { return _status; }
  std::size_t reports() const { return _messageArray.size(); }
  const std::deque<HeroAttackInfo>& steps() const { return _messArray; }
  bool monsterDead() const { return isMonsterDead; }
  std::int64_t tickHandle() const { return _timeout; }

 private:
  void workOut();
  void oneMess(const HeroAttackInfo& step);
  void enemyAniBeginDone(BaseUnit& unit, UNIT_STATUS status);
  void enemyAniEndDone(BaseUnit& unit, UNIT_STATUS status);
  void heroAniEndDone(BaseUnit& unit, UNIT_STATUS status);
  // Gives the monster the chosen room's table and id; false (logged) for a room the table lacks.
  bool roomMonster();
  void later(std::int32_t ms, void (SlotGameControl::*then)());
  void showMonsterEnd();
  void stepped() const {
    if (ownSpinStep) ownSpinStep();
  }

  SlotViewParts p_;
  const SlotBtn& button_;
  engine::ui::Ptr<engine::ui::Component> _view;
  UnitData unitData_;
  std::unique_ptr<Hero> _hero;
  std::unique_ptr<Enemy> _enemy;
  ServerMsg _message;
  std::deque<ServerMsg> _messageArray;
  std::deque<HeroAttackInfo> _messArray;
  std::int64_t _timeout = 0;
  float _updateTime = 0.016f;
  std::int64_t _timeoutNote = 0;
  std::int32_t _status = S_DO_MESS;
  MonsterInfo _nextMonster;
  bool isMonsterDead = false;
  bool _listening = false;
  Lifetime life_;
};

template <class Game>
struct SlotGameControlOf {
  static SlotGameControl& Ins() {
    static SlotGameControl& c = *std::make_unique<SlotGameControl>(
        SlotViewParts{ContextOf<Game>(), UserModelOf<Game>::Ins(), UIEventOf<Game>::Ins(), SwfPlayerOf<Game>::caches()},
        SlotControlsOf<Game>::Ins().button).release();
    return c;
  }
};

}  // namespace betting_b::phoenix
