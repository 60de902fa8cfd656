#pragma once
// The frame of the main server and the gate, both directions:
//
//   [c0][c1][payload length, u32 little-endian][c2][c3] payload
//
// The payload is the plaintext enciphered under the program key (XXTEA.h); an empty plaintext
// is an empty payload. The four check bytes are a 2-bit transpose of the four length bytes:
// check byte j (at header positions 0, 1, 6, 7) holds in its bits 2i+1..2i the bits 2j+1..2j
// of length byte i. There is no other framing.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "shooter/core/data/XXTEA.h"

namespace XGame {

class FrameCodec {
 public:
  static constexpr std::size_t kHeaderSize = 8;

  static std::array<std::uint8_t, 4> CheckBytes(std::uint32_t length);
  static std::array<std::uint8_t, kHeaderSize> Header(std::uint32_t length);
  // The payload length a header announces; nothing when its check bytes do not match.
  static std::optional<std::uint32_t> ReadHeader(std::span<const std::uint8_t, kHeaderSize> header);

  // Header and enciphered plaintext in one array. Throws std::length_error for a plaintext
  // whose payload would not fit the length field.
  static Bytes Build(std::span<const std::uint8_t> plain, const CipherKey& key);
};

}  // namespace XGame
