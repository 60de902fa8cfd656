/*
 * Encodes bytes as padded Base64 and decodes them through one shared template that fills either a
 * byte vector or a string. The decoder reports problems as text: Base64Decode turns them into an
 * empty optional and refuses blanks, while DecodeBase64 skips blanks and throws.
 */
#include "engine/text/Base64.h"

#include <array>

namespace engine::text {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kBad = -1;
constexpr int kBlank = -2;
constexpr int kPad = -3;

// Maps each byte value to its six bits, 0 to 63, or to a negative class, so the decoder needs one
// lookup per character. It is evaluated at compile time.
constexpr std::array<int, 256> MakeTable() {
  std::array<int, 256> t{};
  for (int& v : t) v = kBad;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
  t[' '] = t['\t'] = t['\n'] = t['\r'] = kBlank;
  t['='] = kPad;
  return t;
}
constexpr std::array<int, 256> kTable = MakeTable();

// The one decoder: appends the bytes of `text` to `out` and answers "" or why the text is not
// Base64. Blanks are skipped only when `skipBlanks` is set.
template <class Out>
std::string Decode(std::string_view text, bool skipBlanks, Out& out) {
  out.reserve(text.size() / 4 * 3);
  std::uint32_t quartet = 0;
  int have = 0;     // characters of the current quartet, padding included
  int padding = 0;  // "=" seen so far; only more "=" (and blanks) may follow
  for (std::size_t i = 0; i < text.size(); ++i) {
    int v = kTable[static_cast<unsigned char>(text[i])];
    if (v == kBlank && skipBlanks) continue;
    if (v == kBad || v == kBlank) return "not a Base64 character at offset " + std::to_string(i);
    if (v == kPad) {
      // Padding can only be the third or fourth character of a quartet. After a complete "QQ=="
      // `have` is 0 again, so a further "=" is refused too.
      if (have < 2) return "padding at offset " + std::to_string(i);
      ++padding;
      v = 0;
    } else if (padding > 0) {
      return "data after padding at offset " + std::to_string(i);
    }
    // Padding shifts in zero bits. "QUI=" gives 16, 20, 8, 0, which is 0x414200; with one "=" only
    // the first two bytes, "AB", are written.
    quartet = (quartet << 6) | static_cast<std::uint32_t>(v);
    if (++have == 4) {
      // The casts keep the low eight bits, so the higher ones need no mask.
      out.push_back(static_cast<typename Out::value_type>(quartet >> 16));
      if (padding < 2) out.push_back(static_cast<typename Out::value_type>(quartet >> 8));
      if (padding < 1) out.push_back(static_cast<typename Out::value_type>(quartet));
      quartet = 0;
      have = 0;
    }
  }
  if (have != 0) return "length is not a multiple of four";
  return {};
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Four characters for every started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    // `n` has 24 bits, so the top index is below 64 without a mask.
    out += kAlphabet[n >> 18];
    out += kAlphabet[n >> 12 & 63];
    out += kAlphabet[n >> 6 & 63];
    out += kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Missing bytes count as zero: the single byte 0x41 gives 0x410000, indices 16 and 16, and so
    // "QQ==".
    const std::uint32_t n = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
    out += kAlphabet[n >> 18];
    out += kAlphabet[n >> 12 & 63];
    out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  // Bytes decoded before the error are dropped with `out`.
  if (!Decode(text, false, out).empty()) return std::nullopt;
  return out;
}

std::string DecodeBase64(std::string_view text) {
  std::string out;
  // Offsets in the message count positions in `text`, skipped blanks included.
  if (auto why = Decode(text, true, out); !why.empty()) throw Base64Error(why);
  return out;
}

}  // namespace engine::text
