#pragma once
// The facade's named ease numbers (values of ease_function::Type) and its two ease makers.

#include <cstdint>

namespace Tessaro::TrevikGame::cc {

struct EaseType {
  static constexpr std::int32_t In = 17;       // ease_in_expo
  static constexpr std::int32_t BackOut = 27;  // ease_out_back
  static constexpr std::int32_t BackIn = 26;   // ease_in_back
};

// The exponential ease-in (EaseType::In), not the back ease-in.
constexpr std::int32_t easeBackIn() { return EaseType::In; }
// The back ease-out.
constexpr std::int32_t easeBackOut() { return EaseType::BackOut; }

}  // namespace Tessaro::TrevikGame::cc
