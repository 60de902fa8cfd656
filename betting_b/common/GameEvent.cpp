/*
 * Turns a game's event mask into a fixed array of signals indexed by enum value, leaving the slots
 * of absent events empty. Only the constructor fills slots, so a reference from signal() holds as
 * long as the catalogue does.
 */
#include "betting_b/common/GameEvent.h"

#include <stdexcept>

namespace betting_b {

const char* GameEventName(GameEventId id) {
  switch (id) {
    case GameEventId::COMPLETE_WHEEL_REWARD: return "COMPLETE_WHEEL_REWARD";
    case GameEventId::SHOW_RECHARGE: return "SHOW_RECHARGE";
    case GameEventId::HIDE_LOADING: return "HIDE_LOADING";
    case GameEventId::SHOW_LOADING: return "SHOW_LOADING";
    case GameEventId::TEST_RELEASE_GAME: return "TEST_RELEASE_GAME";
    case GameEventId::UPDATE_RANK: return "UPDATE_RANK";
    case GameEventId::SCREENSIZE_CHANGE: return "SCREENSIZE_CHANGE";
    case GameEventId::UPDATE_HUD_DIAMOND: return "UPDATE_HUD_DIAMOND";
    case GameEventId::UPDATE_COLLECT: return "UPDATE_COLLECT";
    case GameEventId::COLLECT_EFFECT: return "COLLECT_EFFECT";
    case GameEventId::SHOW_COLLECT_EFFECT_END: return "SHOW_COLLECT_EFFECT_END";
    case GameEventId::SHOW_MONSTER_END: return "SHOW_MONSTER_END";
    case GameEventId::MULTI_RATE_STOP: return "MULTI_RATE_STOP";
  }
  // Reached only by a value that matches no enumerator.
  return "?";
}

GameEvents::GameEvents(std::uint32_t bits) {
  for (int i = 0; i < kGameEventCount; ++i) {
    // Bit i stands for enum value i: a mask of 6 (binary 110) fills slots 1 and 2, SHOW_RECHARGE
    // and HIDE_LOADING. Bits from 13 up are ignored.
    if ((bits >> i) & 1u) signals_[static_cast<std::size_t>(i)] = std::make_unique<Signal>();
  }
}

Signal& GameEvents::signal(GameEventId id) {
  const auto& signal = signals_[Index(id)];
  // An empty slot throws here instead of being dereferenced below.
  if (!signal) throw std::out_of_range(std::string("this game has no signal ") + GameEventName(id));
  return *signal;
}

std::vector<std::string> GameEvents::names() const {
  std::vector<std::string> out;
  for (int i = 0; i < kGameEventCount; ++i) {
    if (signals_[static_cast<std::size_t>(i)]) out.push_back(GameEventName(static_cast<GameEventId>(i)));
  }
  return out;
}

}  // namespace betting_b
