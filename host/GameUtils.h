#pragma once
// Colour packing (0xAARRGGBB, as avatar data stores colours) and hex dumps.

#include <cstdint>
#include <span>
#include <string>

#include <glm/glm.hpp>

class GameUtils {
 public:
  // r, g, b, a in 0..1 from the bytes of 0xAARRGGBB.
  static glm::vec4 ParseColor(uint32_t colorValue);
  // Each channel times 255, cut toward zero (0.5 gives 127), packed as 0xAARRGGBB.
  static uint32_t ColorToUint(const glm::vec4& color);
  // Two lower-case hex digits per byte, no separators.
  static std::string ByteArrayToString(std::span<const uint8_t> bytes);
};
