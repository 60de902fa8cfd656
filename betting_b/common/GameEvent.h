#pragma once
// Each family-B game's catalogue of game-wide signals, dispatched without arguments: the
// login flow shows and hides the loading indicator through it, the error table asks for the
// wallet, the game component announces a new screen size, and so on.
//
//   using GameEvent = betting_b::GameEventOf<betting_b::GreedyGame>;   // qel::greedy::game
//   GameEvent::SHOW_LOADING().add(SignalListener(&main, &ModuleMain::showLoading), 0, main.life.token());
//   GameEvent::SHOW_LOADING().dispatch();
//
// The catalogue is held in the game's context: its signals are made on first use, in the
// order the game declares them, and live for the rest of the process (a launch's tear-down
// empties some of them; none is ever made again). A game names only its own members: asking
// the horse race for COMPLETE_WHEEL_REWARD does not compile. Main thread only.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameProfile.h"
#include "betting_b/common/Signal.h"

namespace betting_b {

const char* GameEventName(GameEventId id);

class GameEvents {
 public:
  // The signals of the members in `bits` (GameEventBits).
  explicit GameEvents(std::uint32_t bits);

  bool has(GameEventId id) const { return static_cast<bool>(signals_[Index(id)]); }
  // The member's signal; std::out_of_range for a signal the game does not have.
  Signal& signal(GameEventId id);
  // The members' names, in declaration order.
  std::vector<std::string> names() const;

 private:
  static std::size_t Index(GameEventId id) { return static_cast<std::size_t>(id); }
  std::array<std::unique_ptr<Signal>, kGameEventCount> signals_;
};

template <class Game>
class GameEventOf {
  static constexpr bool Has(GameEventId id) {
    return (Game::profile.gameEvents >> static_cast<unsigned>(id)) & 1u;
  }
  static Signal& Get(GameEventId id) { return ContextOf<Game>().events().signal(id); }

 public:
  GameEventOf() = delete;

  static Signal& COMPLETE_WHEEL_REWARD() requires(Has(GameEventId::COMPLETE_WHEEL_REWARD)) {
    return Get(GameEventId::COMPLETE_WHEEL_REWARD);
  }
  static Signal& SHOW_RECHARGE() requires(Has(GameEventId::SHOW_RECHARGE)) { return Get(GameEventId::SHOW_RECHARGE); }
  static Signal& HIDE_LOADING() requires(Has(GameEventId::HIDE_LOADING)) { return Get(GameEventId::HIDE_LOADING); }
  static Signal& SHOW_LOADING() requires(Has(GameEventId::SHOW_LOADING)) { return Get(GameEventId::SHOW_LOADING); }
  static Signal& TEST_RELEASE_GAME() requires(Has(GameEventId::TEST_RELEASE_GAME)) {
    return Get(GameEventId::TEST_RELEASE_GAME);
  }
  static Signal& UPDATE_RANK() requires(Has(GameEventId::UPDATE_RANK)) { return Get(GameEventId::UPDATE_RANK); }
  static Signal& SCREENSIZE_CHANGE() requires(Has(GameEventId::SCREENSIZE_CHANGE)) {
    return Get(GameEventId::SCREENSIZE_CHANGE);
  }
  static Signal& UPDATE_HUD_DIAMOND() requires(Has(GameEventId::UPDATE_HUD_DIAMOND)) {
    return Get(GameEventId::UPDATE_HUD_DIAMOND);
  }
  static Signal& UPDATE_COLLECT() requires(Has(GameEventId::UPDATE_COLLECT)) {
    return Get(GameEventId::UPDATE_COLLECT);
  }
  static Signal& COLLECT_EFFECT() requires(Has(GameEventId::COLLECT_EFFECT)) {
    return Get(GameEventId::COLLECT_EFFECT);
  }
  static Signal& SHOW_COLLECT_EFFECT_END() requires(Has(GameEventId::SHOW_COLLECT_EFFECT_END)) {
    return Get(GameEventId::SHOW_COLLECT_EFFECT_END);
  }
  static Signal& SHOW_MONSTER_END() requires(Has(GameEventId::SHOW_MONSTER_END)) {
    return Get(GameEventId::SHOW_MONSTER_END);
  }
  static Signal& MULTI_RATE_STOP() requires(Has(GameEventId::MULTI_RATE_STOP)) {
    return Get(GameEventId::MULTI_RATE_STOP);
  }
};

}  // namespace betting_b
