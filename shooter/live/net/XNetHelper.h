#pragma once
// The live room's zlib streams, hex dumps and big-endian numbers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "shooter/core/data/XXTEA.h"  // Bytes

namespace XGame {

class XNetHelper {
 public:
  // Outgoing payloads are compressed when that makes them shorter.
  static inline bool enableCompress = true;
  // Kept with the settings; nothing on the live-room link is enciphered.
  static inline bool enableCrypt = true;

  // Inflated payloads larger than this are refused.
  static constexpr std::size_t kMaxInflatedBytes = 4u << 20;

  // A zlib stream (RFC 1950) of the input at level 9, default window, memory level and
  // strategy: the bytes every zlib of those settings writes.
  static Bytes Compress(std::span<const std::uint8_t> data);
  // Inflates a zlib stream up to its end; bytes after the end are ignored. Nothing (and the
  // reason in `error`) when the stream is broken, ends early or would inflate to more than
  // `limit` bytes.
  static std::optional<Bytes> Uncompress(std::span<const std::uint8_t> stream, std::string& error,
                                         std::size_t limit = kMaxInflatedBytes);
  // Each byte as two lower-case hex digits and a blank: 0A FF gives "0a ff ".
  static std::string showHex(std::span<const std::uint8_t> data);
  // Appends the low `bytes` bytes of `value`, most significant first.
  static void PutBigEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
};

}  // namespace XGame
