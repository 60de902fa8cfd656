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
// the enumeration's 0, 0. Succeeded(result) reads whether the server reported success.

#include <concepts>
#include <cstdint>
#include <type_traits>

#include <google/protobuf/generated_enum_reflection.h>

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

// The server reports success in an answer that arrived: an answer message by its result code
// `rlt` (Success) or its flag `ok` (an answer with neither counts once it arrived); a result
// code by Success in its own enumeration (an enumeration without one never succeeds); a flag
// by being true; a number or nothing by arriving.
template <class V>
bool Succeeded(const RequestResult<V>& result) {
  if (!result.answered) return false;
  if constexpr (requires { result.value.rlt(); V::Success; }) {
    return result.value.rlt() == V::Success;
  } else if constexpr (requires { { result.value.ok() } -> std::same_as<bool>; }) {
    return result.value.ok();
  } else if constexpr (std::is_same_v<V, bool>) {
    return result.value;
  } else if constexpr (std::is_enum_v<V>) {
    const auto* success = google::protobuf::GetEnumDescriptor<V>()->FindValueByName("Success");
    return success && static_cast<int>(result.value) == success->number();
  } else {
    return true;
  }
}

// A request routine ending with a value of kind V.
template <class V>
using RequestRoutine = engine::ValueRoutine<RequestResult<V>>;

}  // namespace XGame
