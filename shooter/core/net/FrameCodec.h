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
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "shooter/core/data/XXTEA.h"
#include "shooter/core/net/FramedLink.h"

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

  // Cuts a received byte stream into payloads (still enciphered), strictly one after another:
  // exactly eight header bytes, then exactly the payload the header announces. A header whose
  // check bytes do not match ("msg length err", no log line) or that announces more than
  // `maxPayloadBytes` (a warning) makes the stream unreadable; nothing is allocated for it.
  class Reader : public FramedLink::Cutter {
   public:
    explicit Reader(std::uint32_t maxPayloadBytes) : max_(maxPayloadBytes) {}
    bool Feed(std::span<const std::uint8_t> bytes, const std::function<void(Bytes)>& payload) override;
    std::size_t Pending() const override { return headerHave_ + payload_.size(); }
    // The received share of the payload coming in, 0 to 100; 0 between payloads.
    int Percent() const override { return percent_; }

   private:
    const std::uint32_t max_;
    std::uint8_t header_[kHeaderSize] = {};
    std::size_t headerHave_ = 0;
    bool inPayload_ = false;
    std::uint32_t length_ = 0;
    Bytes payload_;
    std::atomic<int> percent_{0};
  };
};

}  // namespace XGame
