/*
 * Puts an eight-byte header before an enciphered payload and cuts a received byte stream back into
 * such payloads. CheckBytes serves both directions: Header writes its result, ReadHeader
 * recomputes it from the length it read and compares. Reader switches between a header and a
 * payload state and keeps both across Feed calls, so a frame may arrive in pieces of any size. A
 * refused header stays in place, so a later non-empty Feed is refused too.
 */
#include "shooter/core/net/FrameCodec.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"

namespace XGame {

std::array<std::uint8_t, 4> FrameCodec::CheckBytes(std::uint32_t length) {
  std::array<std::uint8_t, 4> check{};
  for (unsigned j = 0; j < 4; ++j) {
    unsigned c = 0;
    // Length 300 has the bytes 2C 01 00 00, which gives the check bytes 04 03 02 00.
    for (unsigned i = 0; i < 4; ++i) c |= ((length >> (8 * i + 2 * j)) & 3u) << (2 * i);
    check[j] = static_cast<std::uint8_t>(c);
  }
  return check;
}

std::array<std::uint8_t, FrameCodec::kHeaderSize> FrameCodec::Header(std::uint32_t length) {
  const auto c = CheckBytes(length);
  return {c[0],
          c[1],
          static_cast<std::uint8_t>(length),
          static_cast<std::uint8_t>(length >> 8),
          static_cast<std::uint8_t>(length >> 16),
          static_cast<std::uint8_t>(length >> 24),
          c[2],
          c[3]};
}

std::optional<std::uint32_t> FrameCodec::ReadHeader(std::span<const std::uint8_t, kHeaderSize> header) {
  // Only the top byte needs the cast: shifted by 24 as a promoted int it could reach the sign bit.
  const std::uint32_t length = header[2] | header[3] << 8 | header[4] << 16 | static_cast<std::uint32_t>(header[5]) << 24;
  const auto c = CheckBytes(length);
  if (header[0] != c[0] || header[1] != c[1] || header[6] != c[2] || header[7] != c[3]) return std::nullopt;
  return length;
}

Bytes FrameCodec::Build(std::span<const std::uint8_t> plain, const CipherKey& key) {
  const std::size_t size = XXTEA::CipherSize(plain.size());
  if (size > 0xFFFFFFFFu) throw std::length_error("frame payload above 4 GiB");
  Bytes frame;
  frame.reserve(kHeaderSize + size);
  const auto header = Header(static_cast<std::uint32_t>(size));
  frame.assign(header.begin(), header.end());
  XXTEA::EncryptAppend(plain, key, frame);
  return frame;
}

bool FrameCodec::Reader::Feed(std::span<const std::uint8_t> bytes, const std::function<void(Bytes)>& payload) {
  while (!bytes.empty()) {
    if (!inPayload_) {
      const std::size_t take = std::min(kHeaderSize - headerHave_, bytes.size());
      std::copy_n(bytes.begin(), take, header_ + headerHave_);
      headerHave_ += take;
      bytes = bytes.subspan(take);
      if (headerHave_ < kHeaderSize) return true;
      const auto length = ReadHeader(std::span<const std::uint8_t, kHeaderSize>(header_));
      if (!length) return false;
      if (*length > max_) {
        engine::Log::Warning("<socket> a frame announces " + std::to_string(*length) + " bytes, above the limit of " +
                             std::to_string(max_));
        return false;
      }
      payload_ = Bytes();
      payload_.reserve(*length);
      length_ = *length;
      inPayload_ = true;
    }
    // A zero length takes nothing and falls through to the callback with an empty payload, which
    // also keeps the division below from seeing zero.
    const std::size_t take = std::min<std::size_t>(length_ - payload_.size(), bytes.size());
    payload_.insert(payload_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
    bytes = bytes.subspan(take);
    if (payload_.size() < length_) {
      // The product is taken in 64 bits because 32 would overflow above about 42.9 million bytes.
      percent_ = static_cast<int>(static_cast<std::uint64_t>(payload_.size()) * 100 / length_);
      return true;
    }
    percent_ = 0;
    headerHave_ = 0;
    inPayload_ = false;
    payload(std::move(payload_));
    payload_ = Bytes();
  }
  return true;
}

}  // namespace XGame
