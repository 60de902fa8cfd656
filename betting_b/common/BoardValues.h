#pragma once
// How the boards of the greedy wheel and the horse race read the server's records leniently:
// a member that is absent or of another kind is the empty text or 0; amounts are 64-bit and
// never below 0 (DynValue::AsAmount: a negative one is 0 too).
//
//   board::AmountOf(winner, "rewardCoin");   // 0 without one
//   board::TextOf(winner.Get("username"));    // "" without one

#include <cstdint>
#include <string>

#include "betting_b/common/DynValue.h"

namespace betting_b::board {

// Texts as they are, integers in decimal, anything else empty.
inline std::string TextOf(const DynValue& v) {
  try {
    return v.IsNull() ? std::string() : v.AsText();
  } catch (const DynValueError&) {
    return {};
  }
}

// The amount member `key` of `v`; 0 when absent, not an integer or below 0.
inline std::int64_t AmountOf(const DynValue& v, const char* key) {
  if (!v.IsObject() || !v.Has(key)) return 0;
  try {
    return v.Get(key).AsAmount();
  } catch (const DynValueError&) {
    return 0;
  }
}

}  // namespace betting_b::board
