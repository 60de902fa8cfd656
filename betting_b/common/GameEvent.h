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

// One accessor per member, present only in the games that have the member.
#define TREVIK_FAMB_GAME_EVENT(NAME) \
  static Signal& NAME() requires(Has(GameEventId::NAME)) { return Get(GameEventId::NAME); }
  TREVIK_FAMB_GAME_EVENT(COMPLETE_WHEEL_REWARD)
  TREVIK_FAMB_GAME_EVENT(SHOW_RECHARGE)
  TREVIK_FAMB_GAME_EVENT(HIDE_LOADING)
  TREVIK_FAMB_GAME_EVENT(SHOW_LOADING)
  TREVIK_FAMB_GAME_EVENT(TEST_RELEASE_GAME)
  TREVIK_FAMB_GAME_EVENT(UPDATE_RANK)
  TREVIK_FAMB_GAME_EVENT(SCREENSIZE_CHANGE)
  TREVIK_FAMB_GAME_EVENT(UPDATE_HUD_DIAMOND)
  TREVIK_FAMB_GAME_EVENT(UPDATE_COLLECT)
  TREVIK_FAMB_GAME_EVENT(COLLECT_EFFECT)
  TREVIK_FAMB_GAME_EVENT(SHOW_COLLECT_EFFECT_END)
  TREVIK_FAMB_GAME_EVENT(SHOW_MONSTER_END)
  TREVIK_FAMB_GAME_EVENT(MULTI_RATE_STOP)
#undef TREVIK_FAMB_GAME_EVENT
};

}  // namespace betting_b
