/*
 * Drives the slot's fighters, a monster and a hero, as small state machines that play movies. A
 * message stores its data and changes the status; changeState builds the matching state and
 * executes it at once, and the state reports its beginning, calls the unit's action and, for timed
 * ones, reports the end after a delay. Those delays come from the animation tables that UnitData
 * fills, not from the movies' own last frames. Actions check the current status before playing, so
 * changeState sets it first. Delayed work checks a life token, so it does nothing once its unit is
 * gone.
 */
#include "betting_b/phoenix/battle/BattleUnits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "betting_b/common/Swf.h"
#include "betting_b/common/Timer.h"
#include "betting_b/phoenix/ui/PhoenixBinder.h"
#include "engine/core/Numbers.h"
#include "engine/ui/Widgets.h"

namespace betting_b::phoenix {

namespace ui = engine::ui;

namespace {

// Converts seconds to whole milliseconds for the timers, dropping the fraction: 0.0015 gives 1.
// The negated test sends NaN to 0 along with negative values, and large values stop at the int32
// maximum, so the cast stays in range.
std::int32_t Ms(double seconds) {
  const double ms = std::trunc(seconds * 1000);
  if (!(ms >= 0)) return 0;
  return ms > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                      : static_cast<std::int32_t>(ms);
}

// The anchor of that name in the player's movie, or none.
SwfSprite* Anchor(const std::shared_ptr<SwfPlayer>& player, const std::string& name) {
  return player && player->anim() ? player->anim()->getSprite(name) : nullptr;
}

// ----- the monster's states

struct EnemyState : BaseState {
  // Holds a plain pointer to the unit that owns the state. destroy() sets it to null, so Execute
  // must not be called after that.
  explicit EnemyState(Enemy& enemy) : BaseState(enemy.context()), _enemy(&enemy) {}
  void destroy() override { _enemy = nullptr; }
  Enemy* _enemy;
};

struct EnemyStandbyState : EnemyState {
  using EnemyState::EnemyState;
  void Execute() override { _enemy->standby(); }
};

// Begin, the action, and after the entry's time the end callback (and a following status).
struct EnemyTimedState : EnemyState {
  EnemyTimedState(Enemy& enemy, UNIT_STATUS status, const char* key, void (Enemy::*action)(), UNIT_STATUS next)
      : EnemyState(enemy), status_(status), key_(key), action_(action), next_(next) {}
  void Execute() override {
    Enemy& enemy = *_enemy;
    enemy.aniBeginDone();
    (enemy.*action_)();
    // Copied because the timer can fire after this state has been released; the lambda must not
    // reach for the state's members.
    const UNIT_STATUS status = status_, next = next_;
    // The delay belongs to the unit's life, not to this state. The end callback runs first and the
    // following status comes after it, so GOIN reports its end and then enters STANDBY. A missing
    // entry gives a delay of 0 rather than no end: the table built below has no "atk" entry, yet
    // ATK still reports its end and goes to END.
    enemy.after(enemy.entryMs(key_), [status, next](BaseUnit& unit) {
      unit.aniEndDone(status);
      if (next != UNIT_STATUS::NONE) unit.changeState(next, false);
    });
  }
  void destroy() override {
    stopTimer();
    EnemyState::destroy();
  }
  UNIT_STATUS status_;
  const char* key_;
  void (Enemy::*action_)();
  UNIT_STATUS next_;
};

struct EnemyMoveState : EnemyState {
  using EnemyState::EnemyState;
  void Execute() override {
    _enemy->aniBeginDone();
    _enemy->move();
  }
};

struct EnemyBeAtkState : EnemyState {
  using EnemyState::EnemyState;
  void Execute() override {
    Enemy& enemy = *_enemy;
    // The damage is taken off before the begin callback, so a listener already reads the reduced
    // HP.
    enemy.updataHP();
    enemy.aniBeginDone();
    // Leaves BEATK at once, without a timer. With END or DEAD as the new status, a later hit is
    // not dropped by changeState as a repeat of BEATK.
    enemy.changeState(enemy.getHP() < 1 ? UNIT_STATUS::DEAD : UNIT_STATUS::END, false);
  }
  void destroy() override {
    stopTimer();
    EnemyState::destroy();
  }
};

// ----- the hero's states

struct HeroState : BaseState {
  explicit HeroState(Hero& hero) : BaseState(hero.context()), _hero(&hero) {}
  void destroy() override { _hero = nullptr; }
  Hero* _hero;
};

struct HeroStandbyState : HeroState {
  using HeroState::HeroState;
  void Execute() override { _hero->standby(); }
};

struct HeroAtkState : HeroState {
  using HeroState::HeroState;
  void Execute() override {
    Hero& hero = *_hero;
    // The begin callback comes before the movie and its labels are made; the end callback comes
    // from the timer below, while the status is still ATK if nothing else has changed it.
    hero.aniBeginDone();
    hero.atk();
    // Entry 0's time, whichever entry was played.
    hero.after(hero.entryMs("atk", 0), [](BaseUnit& unit) {
      unit.aniEndDone(UNIT_STATUS::ATK);
      unit.changeState(UNIT_STATUS::END, false);
    });
  }
};

struct HeroMoveState : HeroState {
  using HeroState::HeroState;
  void Execute() override {
    _hero->aniBeginDone();
    _hero->move();
  }
};

// The hero's go-in, go-out, dead and being-attacked states: the controller never asks for
// them and the hero's table has no entries for them; they give the begin and the action.
struct HeroActionState : HeroState {
  HeroActionState(Hero& hero, void (Hero::*action)()) : HeroState(hero), action_(action) {}
  void Execute() override {
    _hero->aniBeginDone();
    (_hero->*action_)();
  }
  void destroy() override {
    stopTimer();
    HeroState::destroy();
  }
  void (Hero::*action_)();
};

}  // namespace

// ----- timers of states and units (nothing in the game starts them)

void BaseState::startTimer() {
  if (_timeout > 0) return;
  _timeout = TimerComponent::SetInterval(context_.timer(), [this](double t) { timeoutFunc(static_cast<float>(t)); },
                                         static_cast<std::int32_t>(std::floor(_updateTime * 1000)));
}

void BaseState::stopTimer() {
  if (_timeout <= 0) return;
  TimerComponent::ClearHandle(context_.timer(), _timeout);
  _timeout = 0;
}

// ----- the units

BaseUnit::~BaseUnit() { stopTimer(); }

// The data must be stored before the change, because the new state executes inside changeState and
// reads _message there: the monster for its damage, the hero for the attack to show. The data is
// replaced even if the status is a repeat and no state runs.
void BaseUnit::message(const StateInfo& info) {
  _message = info;
  changeState(info.state, false);
}

void BaseUnit::changeState(UNIT_STATUS status, bool force) {
  if (status == _status && !force) return;
  _status = status;
  // The old state is dropped without its destroy; it may be the one running this change,
  // so dropped states are released once the outermost change is over.
  if (_pirateStateMachine) retired_.push_back(std::move(_pirateStateMachine));
  // Counts nested changes. A fatal hit shows why: BEATK runs at depth 1 and asks for DEAD, which
  // moves the BEATK state to retired_ and runs at depth 2. Back at depth 1 the BEATK state is
  // still finishing its Execute, and only at 0 are the dropped states freed.
  ++changing_;
  const auto value = static_cast<std::int32_t>(status);
  // Other values only record the status and drop the old state. A status that passes this test but
  // that makeState does not know ends the same way, with no state.
  if (value >= 100 && value <= 700 && value % 100 == 0) {
    _pirateStateMachine = makeState(status);
    if (_pirateStateMachine) _pirateStateMachine->Execute();
  }
  if (--changing_ == 0) retired_.clear();
}

void BaseUnit::aniEndDone(UNIT_STATUS status) {
  if (callBack) {
    // Calls a copy, so a listener may replace callBack on the unit while it is being run.
    const UnitCallback cb = callBack;
    cb(*this, status);
  }
}

void BaseUnit::aniBeginDone() {
  if (callBackbegin) {
    const UnitCallback cb = callBackbegin;
    cb(*this, _status);
  }
}

void BaseUnit::startTimer() {
  if (_timeout != 0) return;
  _timeout = TimerComponent::SetInterval(context().timer(), [this, token = life_.token()](double t) {
    if (token.alive()) timeoutFunc(static_cast<float>(t));
  }, static_cast<std::int32_t>(std::floor(_updateTime * 1000)));
}

void BaseUnit::stopTimer() {
  if (_timeout <= 0) return;
  TimerComponent::ClearHandle(context().timer(), _timeout);
  _timeout = 0;
}

void BaseUnit::timeoutFunc(float) {
  if (_pirateStateMachine) _pirateStateMachine->Execute();
}

// A one-shot delay that may outlive the unit: the token is tested before the unit is touched.
// stopTimer() does not cancel it, as that handles only the repeating timer.
void BaseUnit::after(std::int32_t ms, std::function<void(BaseUnit&)> then) {
  TimerComponent::SetTimeout(context().timer(), [this, token = life_.token(), then = std::move(then)](double) {
    if (token.alive()) then(*this);
  }, ms);
}

// The result is not null even when the movie is missing; such a player is logged and stays idle,
// so callers test anim() or look for an anchor. The empty callback replaces any earlier one, and a
// run that does not loop empties the holder at its end. A caller wanting its own callback sets it
// afterwards, as Hero::atk does.
std::shared_ptr<SwfPlayer> BaseUnit::playEntry(const std::string& file, const std::string& mcname,
                                               const ui::Ptr<ui::Component>& holder, bool fit, bool loop) {
  auto player = SwfPlayer::getSwf(p_.swf, file, mcname);
  if (!player->anim()) context().log("[unit] no movie " + mcname + " in " + file, engine::LogType::Warning);
  player->attach(holder, false);
  if (fit) player->fitScreen();
  player->onStop(true, [] {});
  player->play(loop, 0);
  return player;
}

// ----- the monster

Enemy::Enemy(UnitParts parts, EnemyTable table, std::string monsterId) : BaseUnit(parts), _data(std::move(table)) {
  _monsterID = std::move(monsterId);
}

void Enemy::setData(EnemyTable table, std::string monsterId) {
  _data = std::move(table);
  _monsterID = std::move(monsterId);
}

// The pointer leads into _data and is valid until setData replaces the table.
const EnemySwfInfo* Enemy::entry(const std::string& key) const {
  auto it = _data.find(key);
  if (it == _data.end()) {
    context().log("[Enemy] no animation \"" + key + "\" for " + _monsterID, engine::LogType::Warning);
    return nullptr;
  }
  return &it->second;
}

std::int32_t Enemy::entryMs(const std::string& key) const {
  const EnemySwfInfo* e = entry(key);
  return e ? Ms(e->time) : 0;
}

// Decides what follows each timed status: GOIN goes on to STANDBY and ATK to END, while GOOUT and
// DEAD stay as they are after reporting their end. For a status without a state the result is
// null, which changeState accepts.
std::unique_ptr<BaseState> Enemy::makeState(UNIT_STATUS status) {
  switch (status) {
    case UNIT_STATUS::STANDBY: return std::make_unique<EnemyStandbyState>(*this);
    case UNIT_STATUS::GOIN:
      return std::make_unique<EnemyTimedState>(*this, status, "goin", &Enemy::goIn, UNIT_STATUS::STANDBY);
    case UNIT_STATUS::GOOUT:
      return std::make_unique<EnemyTimedState>(*this, status, "goout", &Enemy::goOut, UNIT_STATUS::NONE);
    case UNIT_STATUS::MOVE: return std::make_unique<EnemyMoveState>(*this);
    case UNIT_STATUS::DEAD:
      return std::make_unique<EnemyTimedState>(*this, status, "dead", &Enemy::dead, UNIT_STATUS::NONE);
    case UNIT_STATUS::ATK:
      return std::make_unique<EnemyTimedState>(*this, status, "atk", &Enemy::atk, UNIT_STATUS::END);
    case UNIT_STATUS::BEATK: return std::make_unique<EnemyBeAtkState>(*this);
    default: return nullptr;
  }
}

// The body movies in _AniChilds are handled only together with a main movie; without _Ani nothing
// is done. _Ani is moved out first, so the member is already empty while the stop handler runs.
void Enemy::stopAni() {
  if (!_Ani) return;
  for (const auto& child : _AniChilds) {
    child->stop(0, true);
    child->clear();
  }
  _AniChilds.clear();
  auto main = std::move(_Ani);
  main->stop(0, true);
  main->clear();
}

// The old movies are removed before the status is checked, so they go even when the new one is not
// played.
void Enemy::standby() {
  stopAni();
  if (_status != UNIT_STATUS::STANDBY) return;
  const EnemySwfInfo* e = entry("standby");
  if (!e) return;
  _Ani = playEntry(e->file, e->mcname, e->graph, true, true);
  // The anchor only decides whether the body is shown, and its placeholder children are removed.
  // The body itself plays in the holder named by its own entry: with the table below the frame
  // loops in "fenghuang" and the body in "fenghuangjinru".
  if (SwfSprite* anchor = Anchor(_Ani, "zhanwei")) {
    anchor->RemoveChildren();
    if (const EnemySwfInfo* body = entry("monster")) _AniChilds.push_back(playEntry(body->file, body->mcname, body->graph, false, true));
  }
}

// Plays both movies once. The change to STANDBY comes from the state's timer, using the "goin"
// entry's time, and standby() then swaps these movies for the looping ones.
void Enemy::goIn() {
  _aniing = true;
  stopAni();
  if (_status != UNIT_STATUS::GOIN) return;
  const EnemySwfInfo* e = entry("goin");
  if (!e) return;
  _Ani = playEntry(e->file, e->mcname, e->graph, true, false);
  if (SwfSprite* anchor = Anchor(_Ani, "zhanwei")) {
    anchor->RemoveChildren();
    if (const EnemySwfInfo* body = entry("monsterjin")) _AniChilds.push_back(playEntry(body->file, body->mcname, body->graph, false, false));
  }
}

void Enemy::goOut() {
  _aniing = true;
  stopAni();
  if (_status != UNIT_STATUS::GOOUT) return;
  const EnemySwfInfo* e = entry("goout");
  if (!e) return;
  _Ani = playEntry(e->file, e->mcname, e->graph, false, false);
  showHP(_Ani, "shu");
}

void Enemy::dead() {
  _aniing = true;
  if (_status != UNIT_STATUS::DEAD) return;
  // The old movie stays for another 100 ms. This delay starts just before the state's own one, so
  // with the table's 1.4 seconds the movie shows for about 1.3 before the end is reported. It
  // loops, and so goes on after that report until it is stopped. The cast holds because after()
  // passes back the Enemy it was called on.
  after(100, [](BaseUnit& unit) {
    auto& enemy = static_cast<Enemy&>(unit);
    enemy.stopAni();
    if (const EnemySwfInfo* e = enemy.entry("dead")) enemy._Ani = enemy.playEntry(e->file, e->mcname, e->graph, true, true);
  });
}

void Enemy::atk() {
  _aniing = true;
  if (_status != UNIT_STATUS::ATK) return;
  if (const EnemySwfInfo* e = entry("atk")) _Ani = playEntry(e->file, e->mcname, e->graph, false, false);
}

void Enemy::beingAtk() {
  _aniing = true;
  if (_status != UNIT_STATUS::BEATK) return;
  const EnemySwfInfo* e = entry("beatk");
  if (!e) return;
  _Ani = playEntry(e->file, e->mcname, e->graph, false, false);
  showHP(_Ani, "shu");
}

// Takes both the player's own damage and the others' from the HP in saturating 64-bit steps, then
// clamps, so huge amounts cannot wrap around. With HP 100 and hits of 30 and 80 the sum is 110,
// the difference -10 and the stored HP 0, which the BEATK state turns into DEAD.
void Enemy::updataHP() {
  const std::int64_t hp = engine::SaturatingSub<std::int64_t>(_HP, engine::SaturatingAdd(_message.data.myAtk, _message.data.otherAtk));
  _HP = static_cast<std::int32_t>(std::clamp<std::int64_t>(hp, 0, std::numeric_limits<std::int32_t>::max()));
}

// With the display off, the children of "shu" are still removed, so no placeholder text is left
// showing. Otherwise the label is a snapshot of _HP and _HPMax; later damage does not change its
// text.
void Enemy::showHP(const std::shared_ptr<SwfPlayer>& player, const std::string& name) {
  if (!_showHP) {
    if (SwfSprite* shu = Anchor(player, "shu")) shu->RemoveChildren();
    return;
  }
  SwfSprite* anchor = Anchor(player, name);
  if (!anchor) return;
  anchor->RemoveChildren();
  auto label = std::make_shared<ui::TextField>();
  label->SetName("labelTxt");
  label->SetWidth(180);
  ui::TextFormat format = label->textFormat();
  format.size = 20;
  format.color = ui::Color::White();
  label->SetTextFormat(format);
  label->SetAlign(ui::AlignType::Center);
  label->SetText(std::to_string(_HP) + "/" + std::to_string(_HPMax));
  anchor->AddChild(label);
}

void Enemy::destroy() {
  stopTimer();
  if (_Ani) {
    auto main = std::move(_Ani);
    main->stop(0, true);
    main->clear();
  }
  if (_pirateStateMachine) {
    _pirateStateMachine->destroy();
    _pirateStateMachine.reset();
  }
}

// ----- the hero

Hero::Hero(UnitParts parts, HeroTable table, std::string id) : BaseUnit(parts), _data(std::move(table)) {
  _monsterID = std::move(id);
}

// An unknown key or an index past the end gives 0 without a warning, so the end then follows with
// no delay.
std::int32_t Hero::entryMs(const std::string& key, std::size_t index) const {
  auto it = _data.find(key);
  return it != _data.end() && index < it->second.size() ? Ms(it->second[index].time) : 0;
}

std::unique_ptr<BaseState> Hero::makeState(UNIT_STATUS status) {
  switch (status) {
    case UNIT_STATUS::STANDBY: return std::make_unique<HeroStandbyState>(*this);
    case UNIT_STATUS::ATK: return std::make_unique<HeroAtkState>(*this);
    case UNIT_STATUS::MOVE: return std::make_unique<HeroMoveState>(*this);
    case UNIT_STATUS::GOIN: return std::make_unique<HeroActionState>(*this, &Hero::goIn);
    case UNIT_STATUS::GOOUT: return std::make_unique<HeroActionState>(*this, &Hero::goOut);
    case UNIT_STATUS::DEAD: return std::make_unique<HeroActionState>(*this, &Hero::dead);
    case UNIT_STATUS::BEATK: return std::make_unique<HeroActionState>(*this, &Hero::beingAtk);
    default: return nullptr;
  }
}

void Hero::playAction(const char* key, UNIT_STATUS status, bool fit) {
  _aniing = true;
  if (_status != status) return;
  auto it = _data.find(key);
  if (it == _data.end() || it->second.empty()) return;  // the hero's table has none of these
  const PirateSwfInfo& e = it->second.front();
  _Ani = playEntry(e.file, e.mcname, e.graph1, fit, false);
}

void Hero::goIn() { playAction("goin", UNIT_STATUS::GOIN, false); }
void Hero::goOut() { playAction("goout", UNIT_STATUS::GOOUT, false); }
void Hero::dead() { playAction("dead", UNIT_STATUS::DEAD, true); }

// The anchor must not be null. The amount is shown with a minus sign, 250 as "-250"; a component
// without a "tf_atk" field is still added, just without the amount.
void Hero::addLabel(SwfSprite* anchor, const char* component, std::int64_t amount) {
  auto label = CreateInstance<ui::Component>(component);
  if (!label) {
    context().log(std::string("[Hero] no component ") + component, engine::LogType::Warning);
    return;
  }
  if (auto text = Field<ui::TextField>(label.get(), "tf_atk")) {
    text->SetText("-" + std::to_string(amount));
    if (std::string(component) == "Com_my_atk") context().log("font : " + text->font());
  }
  anchor->AddChild(label);
}

void Hero::atk() {
  const HeroAttackInfo d = _message.data;
  std::size_t index = 0;
  // Only type 1 can choose a larger movie: entry 1 for a big win, entry 2 for a super win, and
  // entry 1 if both are set. So type 1 with isSuperWin alone plays "mc_laohujinewfh_da3" in
  // "zhandou", while any other type plays entry 0 in "zhandou2".
  if (d.type == 1 && (d.isBigWin || d.isSuperWin)) index = d.isBigWin ? 1 : 2;
  _aniing = true;
  auto it = _data.find("atk");
  if (it == _data.end() || index >= it->second.size()) {
    context().log("[Hero] no attack entry " + std::to_string(index), engine::LogType::Warning);
    return;
  }
  const PirateSwfInfo& e = it->second[index];
  auto player = playEntry(e.file, e.mcname, d.type == 1 ? e.graph1 : e.graph2, false, false);
  // Each attack keeps its own player until its movie ends.
  if (player->anim()) {
    // The movie's listener holds the player only weakly, so without this reference the player
    // would be gone when atk() returns and its stop handler would never run.
    attacks_.push_back(player);
    // Replaces the empty callback set by playEntry. The raw pointer is only compared, not
    // followed, and capturing the shared pointer instead would make the player own itself. Erasing
    // here is allowed because stopHandler keeps its own reference during the callback.
    player->onStop(true, [this, token = life_.token(), raw = player.get()] {
      if (!token.alive()) return;
      std::erase_if(attacks_, [raw](const auto& p) { return p.get() == raw; });
    });
  }
  if (d.type == 1) {
    if (SwfSprite* weizhi = Anchor(player, "weizhi")) {
      weizhi->RemoveChildren();
      if (d.myAtk > 0) addLabel(weizhi, "Com_my_atk", d.myAtk);
    }
  }
  // The others' damage is shown for every attack type, while the player's own appears above only
  // for type 1. An amount of 0 or less leaves the emptied anchor without a label.
  SwfSprite* zhanwei = Anchor(player, "zhanwei");
  if (!zhanwei) return;
  zhanwei->RemoveChildren();
  if (d.otherAtk >= 1) addLabel(zhanwei, "Com_other_atk", d.otherAtk);
}

// Affects the movie of playAction only; attacks in attacks_ run on and remove themselves at their
// end.
void Hero::clearAni() {
  if (_Ani) _Ani->clear();
  _Ani.reset();
}

void Hero::destroy() {
  stopTimer();
  clearAni();
  if (_pirateStateMachine) {
    _pirateStateMachine->destroy();
    _pirateStateMachine.reset();
  }
}

// ----- the animation tables

void UnitData::init(const ui::Ptr<ui::Component>& mainView) {
  _pirateData.clear();
  _enemyData.clear();
  const auto part = [&](const char* name) { return mainView ? Field<ui::Component>(mainView.get(), name) : nullptr; };
  const auto zhandou = part("zhandou"), zhandou2 = part("zhandou2");
  HeroTable hero;
  for (const char* mc : {"mc_laohujinewfh_da1", "mc_laohujinewfh_da2", "mc_laohujinewfh_da3"})
    hero["atk"].push_back(PirateSwfInfo{"laohujinew003fh", mc, zhandou, zhandou2, 1.3});
  _pirateData.push_back(std::move(hero));
  const auto fenghuang = part("fenghuang"), jinru = part("fenghuangjinru");
  EnemyTable enemy;
  enemy["goin"] = {"laohujinew004fh", "mc_laohujinewfh_da1", fenghuang, 1.7};
  enemy["goout"] = {"laohujinew004fh", "mc_laohujinewfh_chu", fenghuang, 1.4};
  enemy["standby"] = {"laohujinew004fh", "mc_laohujinewfh_daiji2", fenghuang, 1};
  enemy["dead"] = {"laohujinew004fh", "mc_laohujinewfh_daiji2", fenghuang, 1.4};
  enemy["monster"] = {"laohujinew002fh", "mc_laohujinewfh2_daiji", jinru, 1};
  enemy["monsterjin"] = {"laohujinew002fh", "mc_laohujinewfh2_jin", jinru, 1};
  enemy["monsterchu"] = {"laohujinew002fh", "mc_laohujinewfh2_chu", jinru, 1};
  _enemyData.push_back(std::move(enemy));
}

// One hero table is filled in, so level 0 finds it and higher levels get the shared empty one,
// with which attacks only log a warning.
const HeroTable& UnitData::getPirateDataByLevel(std::size_t level) const {
  static const HeroTable kNone;
  return level < _pirateData.size() ? _pirateData[level] : kNone;
}

// The level is ignored: the first monster table serves them all.
const EnemyTable& UnitData::getEnemyDataByLevel(std::size_t) const {
  static const EnemyTable kNone;
  return _enemyData.empty() ? kNone : _enemyData.front();
}

}  // namespace betting_b::phoenix
