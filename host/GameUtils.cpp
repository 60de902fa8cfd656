/*
 * Converts colours between four floats and one packed 32-bit word, and turns bytes into hex text.
 */
#include "host/GameUtils.h"

#include <algorithm>

namespace {
uint32_t Channel(float v) {
  // Channels are expected in 0..1; values outside are clamped so the packing stays a byte.
  float scaled = std::clamp(v, 0.0f, 1.0f) * 255.0f;
  // The cast drops the fraction: 0.999 scales to 254.745 and is stored as 254.
  return static_cast<uint32_t>(scaled);
}
}  // namespace

glm::vec4 GameUtils::ParseColor(uint32_t c) {
  return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
          ((c >> 24) & 0xFF) / 255.0f};
}

uint32_t GameUtils::ColorToUint(const glm::vec4& color) {
  return Channel(color.a) << 24 | Channel(color.r) << 16 | Channel(color.g) << 8 | Channel(color.b);
}

std::string GameUtils::ByteArrayToString(std::span<const uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // The high nibble goes first, so the byte 0x3C becomes "3c".
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}
