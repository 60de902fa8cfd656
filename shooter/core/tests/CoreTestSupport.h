#pragma once
// What the core's tests share: the test key (never the built-in one), hex texts and the
// reference cipher of tests/peers (npm xxtea-node).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "shooter/core/data/ProgramKey.h"
#include "tests/support/Peers.h"

namespace XGame::testing {

inline constexpr CipherKey kTestKey = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                       0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
inline constexpr const char* kTestKeyHex = "00112233445566778899aabbccddeeff";

inline std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

inline Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Bytes 0..n-1 of a fixed pattern.
inline Bytes Pattern(std::size_t n, std::uint8_t seed = 0) {
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(seed + 151 * i + (i >> 8));
  return out;
}

// A mono WAV file of `seconds` at 1,000 bytes a second, as text.
inline std::string Wav(double seconds) {
  auto u32 = [](std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
  };
  const auto bytes = static_cast<std::uint32_t>(seconds * 1000);
  return "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + std::string("\x01\x00\x01\x00", 4) + u32(500) + u32(1000) +
         std::string("\x02\x00\x10\x00", 4) + "data" + u32(bytes) + std::string(bytes, '\0');
}

// Runs a batch of operations through tests/peers/shooter_cipher.js (see there); "key"
// defaults to the test key.
inline nlohmann::json ReferenceCipher(nlohmann::json ops) {
  for (auto& op : ops) {
    if (!op.contains("key")) op["key"] = kTestKeyHex;
  }
  return trevik::test::RunPeer("shooter_cipher.js", ops);
}

// Uses the test key while it lives.
class TestKeyScope {
 public:
  TestKeyScope() { ProgramKey::Set(kTestKey); }
  ~TestKeyScope() { ProgramKey::Reset(); }
};

}  // namespace XGame::testing
