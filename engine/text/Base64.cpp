#include "engine/text/Base64.h"

#include <array>
#include <cstdint>

namespace engine::text {
namespace {

constexpr int kSkip = -2;
constexpr int kPad = -3;
constexpr int kBad = -1;

constexpr std::array<int, 256> MakeTable() {
  std::array<int, 256> t{};
  for (int& v : t) v = kBad;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
  t[' '] = t['\t'] = t['\n'] = t['\r'] = kSkip;
  t['='] = kPad;
  return t;
}
constexpr std::array<int, 256> kTable = MakeTable();

}  // namespace

std::string DecodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t quartet = 0;
  int have = 0;     // characters of the current quartet, padding included
  int padding = 0;  // "=" seen so far; only more "=" (and white space) may follow
  for (std::size_t i = 0; i < text.size(); ++i) {
    int v = kTable[static_cast<unsigned char>(text[i])];
    if (v == kSkip) continue;
    if (v == kBad) throw Base64Error("not a Base64 character at offset " + std::to_string(i));
    if (v == kPad) {
      if (have < 2) throw Base64Error("padding at offset " + std::to_string(i));
      ++padding;
      v = 0;
    } else if (padding > 0) {
      throw Base64Error("data after padding at offset " + std::to_string(i));
    }
    quartet = (quartet << 6) | static_cast<std::uint32_t>(v);
    if (++have == 4) {
      out.push_back(static_cast<char>(quartet >> 16));
      if (padding < 2) out.push_back(static_cast<char>(quartet >> 8));
      if (padding < 1) out.push_back(static_cast<char>(quartet));
      quartet = 0;
      have = 0;
    }
  }
  if (have != 0) throw Base64Error("length is not a multiple of four");
  return out;
}

}  // namespace engine::text
