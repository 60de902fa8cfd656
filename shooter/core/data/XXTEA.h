#pragma once
// XXTEA (Corrected Block TEA: 32-bit words, delta 0x9E3779B9, 6 + 52/n rounds for n words)
// under a 16-byte key taken as four little-endian words, in the usual byte-array form:
//
// - Encrypt packs the bytes into little-endian words (the last one zero-padded), appends one
//   word holding the byte count, enciphers the words and writes them out little-endian. So L
//   bytes become 4 * (ceil(L / 4) + 1) bytes; no bytes stay no bytes.
// - Decrypt reads whole words, deciphers them and takes the last one as the byte count m: with
//   W words the result is the first m bytes when 4(W - 1) - 3 <= m <= 4(W - 1), else nothing.
//   No bytes give no bytes; a text that is not whole words, or shorter than two, gives
//   nothing.
//
// The cipher has no random part: the same bytes under the same key always give the same
// result. It keeps casual eyes off values and frames; it proves nothing about who made them.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace XGame {

using Bytes = std::vector<std::uint8_t>;
using CipherKey = std::array<std::uint8_t, 16>;

class XXTEA {
 public:
  static Bytes Encrypt(std::span<const std::uint8_t> plain, const CipherKey& key);
  // The same, appended to `out` (a frame writes its header first).
  static void EncryptAppend(std::span<const std::uint8_t> plain, const CipherKey& key, Bytes& out);
  static std::optional<Bytes> Decrypt(std::span<const std::uint8_t> cipher, const CipherKey& key);
  // The same for a small cipher (at most kSmallCipher bytes), deciphered without the heap into
  // `plain`: the count of plain bytes at its start, or nothing where Decrypt gives nothing (or
  // the cipher is larger).
  static constexpr std::size_t kSmallCipher = 64;
  static std::optional<std::size_t> DecryptSmall(std::span<const std::uint8_t> cipher, const CipherKey& key,
                                                 std::array<std::uint8_t, kSmallCipher>& plain);

  // The block cipher itself, in place, on two or more words (fewer are left as they are).
  static void EncryptBlock(std::span<std::uint32_t> words, const CipherKey& key);
  static void DecryptBlock(std::span<std::uint32_t> words, const CipherKey& key);

  // The size of the enciphered form of `plainSize` bytes.
  static constexpr std::size_t CipherSize(std::size_t plainSize) {
    return plainSize == 0 ? 0 : 4 * ((plainSize + 3) / 4 + 1);
  }
};

}  // namespace XGame
