/*
 * Compresses and inflates zlib streams in memory and prints bytes as hex. Both directions work
 * alike: the output grows by a step, zlib fills the new tail, and the unused part is cut off again
 * until the end mark is reached. Compress throws when it fails, while Uncompress gives nothing and
 * puts the reason in `error`.
 */
#include "shooter/live/net/XNetHelper.h"

#include <zlib.h>

#include <limits>
#include <stdexcept>

namespace XGame {
namespace {

constexpr std::size_t kStep = 1024;  // output is collected in steps of this size

}  // namespace

Bytes XNetHelper::Compress(std::span<const std::uint8_t> data) {
  // zlib counts input in uInt, which can be narrower than size_t; a larger size would be cut short
  // by the cast below.
  if (data.size() > std::numeric_limits<uInt>::max()) throw std::length_error("too much data to compress at once");
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("zlib: deflateInit failed");
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  Bytes out;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    const std::size_t have = out.size();
    out.resize(have + kStep);
    z.next_out = out.data() + have;
    z.avail_out = static_cast<uInt>(kStep);
    rc = deflate(&z, Z_FINISH);
    // Keeps only what was written: a full first step gives 1024 bytes, and a second with 724 bytes
    // unused gives 1324.
    out.resize(have + kStep - z.avail_out);
    // Z_BUF_ERROR only means that no progress was possible with this room, so the loop offers
    // another step.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      deflateEnd(&z);
      throw std::runtime_error("zlib: deflate failed");
    }
  }
  deflateEnd(&z);
  return out;
}

std::optional<Bytes> XNetHelper::Uncompress(std::span<const std::uint8_t> stream, std::string& error,
                                            std::size_t limit) {
  if (stream.size() > std::numeric_limits<uInt>::max()) {
    error = "the stream is too long";
    return std::nullopt;
  }
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    error = "zlib: inflateInit failed";
    return std::nullopt;
  }
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  Bytes out;
  for (;;) {
    if (out.size() >= limit + 1) {  // one byte past the limit shows it is exceeded
      error = "it inflates to more than " + std::to_string(limit) + " bytes";
      break;
    }
    const std::size_t have = out.size();
    // Never makes room past one byte over the limit, however far the stream would inflate. With a
    // limit of 100 the first step is 101 bytes: 100 are accepted, 101 refused.
    const std::size_t step = std::min(kStep * 64, limit + 1 - have);
    out.resize(have + step);
    z.next_out = out.data() + have;
    z.avail_out = static_cast<uInt>(step);
    const int rc = inflate(&z, Z_NO_FLUSH);
    out.resize(have + step - z.avail_out);
    if (rc == Z_STREAM_END) {
      // The end mark can arrive together with that one extra byte, so the limit is tested here as
      // well.
      if (out.size() > limit) {
        error = "it inflates to more than " + std::to_string(limit) + " bytes";
        break;
      }
      inflateEnd(&z);
      return out;
    }
    // No progress and no input left means the stream was cut off; looping on would never finish.
    if (rc == Z_BUF_ERROR && z.avail_in == 0) {
      error = "the stream ends before its end mark";
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      error = std::string("the stream is broken (") + (z.msg ? z.msg : "zlib error " + std::to_string(rc)) + ")";
      break;
    }
  }
  inflateEnd(&z);
  return std::nullopt;
}

std::string XNetHelper::showHex(std::span<const std::uint8_t> data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // Three characters a byte, the last one a space: 0x1f and 0xa0 give "1f a0 " with the space at
  // the end.
  out.reserve(data.size() * 3);
  for (const std::uint8_t b : data) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
    out += ' ';
  }
  return out;
}

}  // namespace XGame
