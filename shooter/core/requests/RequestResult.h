#pragma once
// What a main-server request routine ends with: one value of the answer and whether the
// answer arrived at all.
//
//   auto fight = XGame::MainClient::Ins()->IFight(false, 0);
//   auto result = co_await fight;           // RequestResult<Msg::StartFightA>
//   if (result.answered && result.value.rlt() == Msg::StartFightA::Success) ...
//
// The kinds: the answer message itself, one flag of it (bool), its result code (the answer's
// own Rlt enumeration), one number of it, or nothing (NoValue). Without an answer (a lost
// link, a body that did not decode, a later request of the same answer type) `answered` is
// false and `value` holds what an empty answer gives: the message at its defaults, false,
// the enumeration's 0, 0.

#include <cstdint>

#include "engine/routine/ValueRoutine.h"

namespace XGame {

struct NoValue {
  bool operator==(const NoValue&) const = default;
};

template <class V>
struct RequestResult {
  V value{};
  bool answered = false;
};

// A request routine ending with a value of kind V.
template <class V>
using RequestRoutine = engine::ValueRoutine<RequestResult<V>>;

}  // namespace XGame
