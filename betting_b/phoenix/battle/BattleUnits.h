#pragma once
// The two battle units above the reels: `Enemy`, the room's monster, and `Hero`, the players'
// attack on it. A unit draws nothing itself: each status runs a state object that reports its
// begin, asks the unit to play the status's movie in a placeholder of the main view and
// reports its end after the animation entry's time. Damage labels go into the movie's
// anchors "weizhi" (the player's own damage) and "zhanwei" (the others'), the HP label into
// "shu".
//
//   Enemy enemy(parts, table, "monster001");
//   enemy.setAniEndDoneCallBack([](BaseUnit&, UNIT_STATUS s) { ... });
//   enemy.message(StateInfo{UNIT_STATUS::BEATK, attack});   // HP lowered, DEAD at 0
//
// Completions already scheduled still run after their state was replaced; none runs after
// its unit is gone. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/phoenix/anim/SwfPlayer.h"
#include "engine/ui/Component.h"

namespace betting_b::phoenix {

enum class UNIT_STATUS : std::int32_t {
  NONE = 0,  // before the first state change
  STANDBY = 100,
  GOIN = 200,
  GOOUT = 300,
  MOVE = 400,
  DEAD = 500,
  ATK = 600,
  BEATK = 700,
  BEATK_OTHER = 701,
  BEATK_ONE = 702,
  END = 800,
};

// One attack step: the player's own damage, the others' damage, 1 for the player's own spin
// or 2 for the room's poll, and the spin's win flags.
struct HeroAttackInfo {
  std::int64_t myAtk = 0;
  std::int64_t otherAtk = 0;
  std::int32_t type = 0;
  bool isBigWin = false;
  bool isSuperWin = false;
};

// A message to a unit.
struct StateInfo {
  UNIT_STATUS state = UNIT_STATUS::NONE;
  HeroAttackInfo data;
};

// An animation entry of the hero: played in graph1 for the player's own attack, graph2 for
// the others'.
struct PirateSwfInfo {
  std::string file;
  std::string mcname;
  engine::ui::Ptr<engine::ui::Component> graph1, graph2;
  double time = 0;
};

// An animation entry of the monster.
struct EnemySwfInfo {
  std::string file;
  std::string mcname;
  engine::ui::Ptr<engine::ui::Component> graph;
  double time = 0;
};

using HeroTable = std::map<std::string, std::vector<PirateSwfInfo>>;  // "atk": normal, big, super
using EnemyTable = std::map<std::string, EnemySwfInfo>;

// What a unit needs of its game.
struct UnitParts {
  GameContext& context;
  SwfPlayerCaches& swf;
};

// The fields every unit has.
class UnitMode {
 public:
  UNIT_STATUS _status = UNIT_STATUS::NONE;
  std::int32_t _nextStatus = 0;
  bool _isDead = false;
  std::int32_t _HP = 0;
  std::int32_t _HPMax = 0;
  std::int32_t _exp = 0, _expMax = 0;
  bool _isCrit = false;
  std::int32_t _turn = 0, _potential = 0, _atkPotential = 0, _critPotential = 0, _turnPotential = 0;
  engine::ui::Ptr<engine::ui::Component> _graph;
  StateInfo _message;
  std::vector<StateInfo> _messageArray;
};

class BaseUnit;
class SlotGameControl;
using UnitCallback = std::function<void(BaseUnit& unit, UNIT_STATUS status)>;

class BaseState {
 public:
  static constexpr float kUpdateTime = 0.016f;
  explicit BaseState(GameContext& context) : context_(context) {}
  virtual ~BaseState() { stopTimer(); }
  virtual void Execute() {}
  virtual void destroy() {}
  virtual void timeoutFunc(float) {}
  void startTimer();
  void stopTimer();

 protected:
  GameContext& context_;
  std::int64_t _timeout = 0;
  float _updateTime = kUpdateTime;
};

class BaseUnit : public UnitMode {
 public:
  explicit BaseUnit(UnitParts parts) : p_(parts) {}
  virtual ~BaseUnit();

  virtual void update() {}
  virtual void goIn() {}
  virtual void goOut() {}
  virtual void dead() {}
  virtual void atk() {}
  virtual void beingAtk() {}
  virtual void move() {}
  virtual void destroy() {}
  virtual void standby() {}
  virtual void message(const StateInfo& info);

  void changeState(UNIT_STATUS status, bool force);
  void setAniEndDoneCallBack(UnitCallback cb) { callBack = std::move(cb); }
  void setAniBeginCallBack(UnitCallback cb) { callBackbegin = std::move(cb); }
  void aniEndDone(UNIT_STATUS status);
  void aniBeginDone();

  void setHP(std::int32_t hp) { _HP = hp; }
  std::int32_t getHP() const { return _HP; }
  void setMaxHP(std::int32_t hp) { _HPMax = hp; }
  void setDead(bool dead) { _isDead = dead; }
  void setShowHp(bool show) { _showHP = show; }
  const StateInfo& getMessage() const { return _message; }
  BaseState* state() const { return _pirateStateMachine.get(); }

  void startTimer();
  void stopTimer();
  void timeoutFunc(float);

  // Runs `then` on this unit `ms` from now, unless the unit is gone by then.
  void after(std::int32_t ms, std::function<void(BaseUnit&)> then);
  // Plays an entry in `holder`: fitted to the screen when asked, cleared on its end.
  std::shared_ptr<SwfPlayer> playEntry(const std::string& file, const std::string& mcname,
                                       const engine::ui::Ptr<engine::ui::Component>& holder, bool fit, bool loop);
  GameContext& context() const { return p_.context; }

  UnitCallback callBack;
  UnitCallback callBackbegin;

 protected:
  virtual std::unique_ptr<BaseState> makeState(UNIT_STATUS status) = 0;

  UnitParts p_;
  std::vector<std::function<void()>> _funtion;
  std::int32_t _funIdx = 0;
  std::shared_ptr<SwfPlayer> _Ani;
  bool _isDoMessage = false;
  std::int64_t _timeout = 0;
  float _updateTime = BaseState::kUpdateTime;
  std::unique_ptr<BaseState> _pirateStateMachine;
  bool _aniing = false;
  bool _showHP = false;
  std::string _monsterID;
  std::vector<std::unique_ptr<BaseState>> retired_;  // states dropped during a change
  int changing_ = 0;
  Lifetime life_;
};

class Enemy : public BaseUnit {
 public:
  Enemy(UnitParts parts, EnemyTable table, std::string monsterId);

  void update() override {}
  void goIn() override;
  void goOut() override;
  void dead() override;
  void atk() override;
  void beingAtk() override;
  void move() override {}
  void destroy() override;
  void standby() override;
  void message(const StateInfo& info) override { BaseUnit::message(info); }

  void stopAni();
  void updataHP();
  void showHP(const std::shared_ptr<SwfPlayer>& player, const std::string& name);
  void showCurHP() { showHP(_Ani, "shu"); }
  void goInDone() {}

  std::int32_t getMaxHP() const { return _HPMax; }
  void setIndex(std::int32_t index) { _index = index; }
  std::int32_t getIndex() const { return _index; }
  void setData(EnemyTable table, std::string monsterId);
  const EnemyTable& getData() const { return _data; }
  const std::string& monsterId() const { return _monsterID; }
  void setState(UNIT_STATUS status) { _status = status; }
  // The entry's time in whole milliseconds (0 for an entry the table lacks).
  std::int32_t entryMs(const std::string& key) const;

  const std::shared_ptr<SwfPlayer>& mainPlayer() const { return _Ani; }
  const std::vector<std::shared_ptr<SwfPlayer>>& childPlayers() const { return _AniChilds; }

 protected:
  std::unique_ptr<BaseState> makeState(UNIT_STATUS status) override;

 private:
  // The entry of `key`, or none with one log line.
  const EnemySwfInfo* entry(const std::string& key) const;

  std::vector<std::shared_ptr<SwfPlayer>> _AniChilds;
  EnemyTable _data;
  std::int32_t _index = 0;
};

class Hero : public BaseUnit {
 public:
  Hero(UnitParts parts, HeroTable table, std::string id);

  void update() override {}
  void goIn() override;
  void goOut() override;
  void dead() override;
  void atk() override;
  void beingAtk() override {}
  void move() override {}
  void destroy() override;
  void standby() override {}
  void message(const StateInfo& info) override { BaseUnit::message(info); }

  void clearAni();
  void setSlotGameControl(SlotGameControl* control) { _SlotGameControl = control; }
  const HeroTable& getData() const { return _data; }
  // The time of entry `index` of `key` in whole milliseconds (0 when missing).
  std::int32_t entryMs(const std::string& key, std::size_t index) const;
  // The attack players started, while their movies play.
  const std::vector<std::shared_ptr<SwfPlayer>>& attackPlayers() const { return attacks_; }

 protected:
  std::unique_ptr<BaseState> makeState(UNIT_STATUS status) override;

 private:
  // Plays a one-entry action of the table once as the main player while `status` holds.
  void playAction(const char* key, UNIT_STATUS status, bool fit);
  void addLabel(SwfSprite* anchor, const char* component, std::int64_t amount);

  HeroTable _data;
  std::vector<std::shared_ptr<SwfPlayer>> attacks_;
  SlotGameControl* _SlotGameControl = nullptr;
};

// The animation tables of the units, bound to the main view's placeholders.
class UnitData {
 public:
  void init(const engine::ui::Ptr<engine::ui::Component>& mainView);
  const HeroTable& getPirateDataByLevel(std::size_t level) const;
  const EnemyTable& getEnemyDataByLevel(std::size_t level) const;

 private:
  std::vector<HeroTable> _pirateData;
  std::vector<EnemyTable> _enemyData;
};

}  // namespace betting_b::phoenix
